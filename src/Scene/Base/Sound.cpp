/*
 * Plays sound files through SDL_mixer, opening the output and loading samples only when something
 * is played. A sound that loads its samples enters itself in the manager's loadedSounds. Through
 * that set, shutdown unloads the sounds before it closes the mixer.
 */
#include "Scene/Base/Sound.h"

#include "Communicate.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

namespace tav {

namespace {

constexpr int OUTPUT_CHANNELS = 2;
constexpr int OUTPUT_CHUNK_FRAMES = 1024;

// SDL keeps its hints and error texts until it is quit as a whole; the audio is all we start.
void closeAudioSystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL as a whole is quit only when no other subsystem is still running.
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

} // namespace

Sound::~Sound() { unload(); }

int Sound::play()
{
    SoundManager& manager = SoundManager::instance();
    if (!loaded) {
        if (!manager.startEngine())
            return -1;
        samples = Mix_LoadWAV(fileName.c_str());
        if (!samples)
            return -1;
        loaded = true;
        manager.loadedSounds.insert(this);
    }
    if (isPlaying())
        return 0;
    // Channel -1 lets the mixer pick a free channel, and 0 means no repeats.
    const int started = Mix_PlayChannel(-1, samples, 0);
    if (started < 0)
        return started;
    channel = started;
    return 0;
}

bool Sound::isPlaying() const
{
    // The mixer may reuse the channel once this sound has ended, so the chunk playing there must
    // also be this one.
    return loaded && channel >= 0 && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == samples;
}

void Sound::stop()
{
    if (isPlaying())
        Mix_HaltChannel(channel);
}

void Sound::unload()
{
    if (!loaded)
        return;
    // Halting comes first, because isPlaying needs samples and channel as they were.
    stop();
    Mix_FreeChunk(samples);
    samples = nullptr;
    channel = -1;
    loaded = false;
    SoundManager::instance().loadedSounds.erase(this);
}

SoundManager::~SoundManager() { shutdown(); }

bool SoundManager::startEngine()
{
    if (engineStarted)
        return engineUsable;
    const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0
        && Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, OUTPUT_CHUNK_FRAMES) == 0;
    if (!opened)
        closeAudioSystem();
    // A failed opening leaves engineStarted false, so the next call tries again.
    engineStarted = engineUsable = opened;
    Communicate::instance().log(opened ? "Sound OK" : "Sound ERROR", Communicate::Information);
    return opened;
}

void SoundManager::pauseEngine()
{
    if (engineStarted)
        Mix_Pause(-1);
}

void SoundManager::resumeEngine()
{
    if (engineStarted)
        Mix_Resume(-1);
}

void SoundManager::shutdown()
{
    // Samples belong to the open output: they go first.
    const std::vector<Sound*> sounds(loadedSounds.begin(), loadedSounds.end());
    // unload erases the sound from loadedSounds, so the loop walks a copy; erasing from the set
    // while iterating it would invalidate the iterator.
    for (Sound* sound : sounds)
        sound->unload();
    if (!engineStarted)
        return;
    Mix_CloseAudio();
    closeAudioSystem();
    engineStarted = engineUsable = false;
}

void SoundManager::playObjectSound(const Shared<Sound>& sound)
{
    if (!sound.object || !startEngine())
        return;
    if (sound.object->play() != 0)
        Communicate::instance().log("Play ERROR", Communicate::Information);
}

} // namespace tav
