#pragma once

// tav::Animation: the program-wide camera keyframe list and its playback, advanced once a frame
// before the main view renders. The list travels with the scene file (the record in
// Scene/File/Records/AnimationRecord.cpp).

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Singleton.h"

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

namespace tav {

class FileInput;

// One key: the camera's place, turn and scale (a key read back is a free camera) and how long the
// key lasts.
struct AnimationKey {
    dvec3 position;
    dmat3 orientation;
    double scale = 1.0;
    double duration = 1.0;
    int32_t transition = 2; // 0 cut, 1 linear, 2 cubic
    std::vector<vec4> mouseVectors;
};

class Animation : public Singleton<Animation> {
    friend class Singleton<Animation>;

public:
    // Advances playback by dt seconds; with no keys there is no camera to move.
    void advance(double dt);
    // Erases key `index` (nothing outside the list). A key before the current one moves the
    // current key back with it and restarts its time; the current index then stays within the list
    // (-1 when it is empty).
    void removeKey(int32_t index);

    // ---- scene-file record (Scene/File/Records/AnimationRecord.cpp) ----------------------------
    // The playback state, then every key.
    void write(std::ostream& out) const;
    // Replaces the list (append: extends it) and takes the stored playback state. A record cut
    // short keeps the keys read before the cut; a stored current index outside the list is
    // clamped into it.
    void read(FileInput& in, bool append);

    std::deque<AnimationKey> keys;
    int32_t current = -1;
    double timeInKey = 0.0;
    bool playing = false;
    bool looping = false;

private:
    Animation() = default;
};

} // namespace tav
