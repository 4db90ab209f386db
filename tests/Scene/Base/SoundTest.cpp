// Sounds played through the mixer on SDL's dummy output (no audio device needed): the output opens
// with the first play and says so once, a file that cannot be loaded fails every time, a sound
// still playing is left alone and one that ended starts again, a failed output start is reported
// at every attempt, a dialog's pause touches only an open output, and sounds let go of their
// samples before the output closes.

#include "Scene/Base/Sound.h"
#include "Communicate.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// A mono 16-bit PCM file of a tone lasting the given seconds.
void writeToneWav(const std::string& path, double seconds)
{
    constexpr uint32_t RATE = 22050;
    const uint32_t frames = uint32_t(seconds * RATE);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / RATE));
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        manager.shutdown();
        Communicate::instance().takeQuiet();
    }
    void TearDown() override
    {
        manager.shutdown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string tone(const char* name, double seconds)
    {
        const std::string path = folder.filePath(name).toStdString();
        writeToneWav(path, seconds);
        return path;
    }

    // The logged texts since the spy was made.
    static std::vector<std::string> texts(const QSignalSpy& log)
    {
        std::vector<std::string> lines;
        for (const QList<QVariant>& arguments : log)
            lines.push_back(arguments.at(0).toString().toStdString());
        return lines;
    }

    QTemporaryDir folder;
    SoundManager& manager = SoundManager::instance();
};

TEST_F(SoundTest, TwoSoundsOpenTheOutputOnceAndSayItOnce)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    const Shared<Sound> a(new Sound(tone("a.wav", 0.2)));
    const Shared<Sound> b(new Sound(tone("b.wav", 0.2)));
    manager.playObjectSound(a);
    manager.playObjectSound(b);
    EXPECT_EQ(texts(log), std::vector<std::string>{"Sound OK"});
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Information));
    EXPECT_TRUE(manager.engineStarted);
    EXPECT_TRUE(a.object->isPlaying());
    EXPECT_TRUE(b.object->isPlaying());
    manager.playObjectSound(Shared<Sound>());
    EXPECT_EQ(log.count(), 1) << "an empty handle plays nothing";

    manager.shutdown();
    Communicate::instance().setQuiet();
    Sound quiet(tone("c.wav", 0.1));
    EXPECT_EQ(quiet.play(), 0);
    EXPECT_EQ(log.count(), 1) << "the quiet flag takes the message";
    EXPECT_FALSE(Communicate::instance().takeQuiet()) << "and is cleared";
}

TEST_F(SoundTest, AFileThatCannotBeLoadedFailsEveryTime)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    const Shared<Sound> missing(new Sound(folder.filePath("missing.wav").toStdString()));
    EXPECT_EQ(missing.object->play(), -1);
    EXPECT_EQ(missing.object->play(), -1);
    EXPECT_FALSE(missing.object->loaded);
    manager.playObjectSound(missing);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"Sound OK", "Play ERROR"}));
}

TEST_F(SoundTest, ASoundStillPlayingIsLeftAloneAndOneThatEndedPlaysAgain)
{
    Sound sound(tone("short.wav", 0.25));
    ASSERT_EQ(sound.play(), 0);
    const int channel = sound.channel;
    ASSERT_TRUE(sound.isPlaying());
    EXPECT_EQ(sound.play(), 0);
    EXPECT_EQ(sound.channel, channel);
    EXPECT_EQ(Mix_Playing(-1), 1) << "not a second voice";

    QElapsedTimer clock;
    clock.start();
    while (sound.isPlaying() && clock.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_FALSE(sound.isPlaying()) << "the dummy output plays in real time";
    EXPECT_EQ(sound.play(), 0);
    EXPECT_TRUE(sound.isPlaying()) << "again from its start";
}

TEST_F(SoundTest, AnOutputThatCannotOpenIsReportedAtEveryAttempt)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    const Shared<Sound> sound(new Sound(tone("a.wav", 0.1)));
    manager.playObjectSound(sound);
    EXPECT_EQ(sound.object->play(), -1);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"Sound ERROR", "Sound ERROR"}));
    EXPECT_FALSE(manager.engineStarted);
    EXPECT_FALSE(manager.engineUsable);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(sound.object->play(), 0) << "the next attempt opens it";
}

// The sound dialog pauses the output while it is open: an output that never opened stays closed
// and unusable, so the next play opens it; an open one pauses and resumes its sounds.
TEST_F(SoundTest, PausingTouchesOnlyAnOpenOutputAndKeepsItsFlags)
{
    manager.pauseEngine();
    manager.resumeEngine();
    EXPECT_FALSE(manager.engineStarted);
    EXPECT_FALSE(manager.engineUsable) << "nothing to use yet";

    Sound sound(tone("long.wav", 2.0));
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    ASSERT_EQ(sound.play(), 0);
    EXPECT_EQ(texts(log), std::vector<std::string>{"Sound OK"}) << "opened by the play, as usual";
    manager.pauseEngine();
    EXPECT_EQ(Mix_Paused(sound.channel), 1);
    EXPECT_TRUE(manager.engineUsable);
    manager.resumeEngine();
    EXPECT_EQ(Mix_Paused(sound.channel), 0);
    EXPECT_TRUE(sound.isPlaying());
}

TEST_F(SoundTest, ADestroyedSoundStopsAndSoundsLetGoBeforeTheOutputCloses)
{
    auto* playing = new Sound(tone("long.wav", 2.0));
    ASSERT_EQ(playing->play(), 0);
    const int channel = playing->channel;
    delete playing;
    EXPECT_EQ(Mix_Playing(channel), 0);

    Sound kept(tone("kept.wav", 2.0));
    ASSERT_EQ(kept.play(), 0);
    manager.shutdown();
    EXPECT_FALSE(kept.loaded);
    EXPECT_EQ(kept.samples, nullptr);
    EXPECT_FALSE(manager.engineStarted);
    EXPECT_EQ(kept.play(), 0) << "loaded again on an output opened again";
}

} // namespace
} // namespace tav::test
