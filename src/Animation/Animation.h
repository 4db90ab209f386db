#pragma once

// tav::Animation: the program-wide camera keyframe playback, advanced once a frame before the main
// view renders.

#include "Memory/Singleton.h"

namespace tav {

class Animation : public Singleton<Animation> {
    friend class Singleton<Animation>;

public:
    // Advances playback by dt seconds; with no keys there is no camera to move.
    void advance(double dt);

    bool playing = false;

private:
    Animation() = default;
};

} // namespace tav
