#pragma once

// tav::Sound, the sound file an object carries, and tav::SoundManager, the holder of the audio
// output that plays the objects' sounds. The output is the opened mixer; it opens with the first
// sound that plays and closes with the viewport. A sound is loaded by its first play and plays on
// one mixer channel at a time.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"

#include <string>
#include <unordered_set>
#include <utility>

struct Mix_Chunk;

namespace tav {

class Sound {
public:
    explicit Sound(std::string fileName) : fileName(std::move(fileName)) {}
    // Stops the sound if it plays and releases what it loaded.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // 0 when the sound plays: started now, or still playing from before (then unchanged); one that
    // has ended starts again from its beginning. -1 when the output cannot be opened or the file
    // cannot be loaded (tried again at the next play), else the mixer's negative result.
    int play();
    bool isPlaying() const;
    void stop();
    // Releases the loaded samples; the next play loads them again.
    void unload();

    std::string fileName; // UTF-8 path of the sound file
    Mix_Chunk* samples = nullptr;
    int channel = -1; // the mixer channel of the last play
    bool loaded = false;
};

class SoundManager : public Singleton<SoundManager> {
    friend class Singleton<SoundManager>;

public:
    ~SoundManager() override;

    // Opens the output unless it is open: engineStarted and engineUsable take the outcome, which
    // is logged ("Sound OK" or "Sound ERROR", unless the quiet flag takes the message). True when
    // the output is open.
    bool startEngine();
    // Pauses and resumes the output while a dialog is open; nothing when it never opened. The
    // flags stay as the start left them.
    void pauseEngine();
    void resumeEngine();
    // Releases every loaded sound, then closes the output; the next play opens it again.
    void shutdown();

    // Plays the sound an object carries; nothing for an empty handle. A failed play is logged
    // ("Play ERROR").
    void playObjectSound(const Shared<Sound>& sound);

    // The sound files added through the sound manager window, as UTF-8 paths.
    std::unordered_set<std::string> soundTable;
    bool engineStarted = false;
    bool engineUsable = false;

private:
    friend class Sound;
    SoundManager() = default;

    // The sounds that hold samples of the open output.
    std::unordered_set<Sound*> loadedSounds;
};

} // namespace tav
