#pragma once

// tav::Sound, the sound file an object carries, and tav::SoundManager, the holder of the audio
// output that plays the objects' sounds. Audio output is not built yet: playing plays nothing.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"

#include <string>
#include <utility>

namespace tav {

class Sound {
public:
    explicit Sound(std::string fileName) : fileName(std::move(fileName)) {}
    virtual ~Sound() = default;

    std::string fileName; // UTF-8 path of the sound file
};

class SoundManager : public Singleton<SoundManager> {
    friend class Singleton<SoundManager>;

public:
    // Plays the sound an object carries; nothing for an empty handle.
    void playObjectSound(const Shared<Sound>& sound);

private:
    SoundManager() = default;
};

} // namespace tav
