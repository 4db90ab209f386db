#pragma once

// tav::Animation: the program-wide camera keyframe list and its playback, advanced once a frame
// before the main view renders. The operations take the camera they read or move (the main view's);
// the list travels with the scene file (the record in Scene/File/Records/AnimationRecord.cpp).

#include "Math/Vector.h"
#include "Memory/Singleton.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

namespace tav {

class FileInput;

// How the camera moves from a key to the next one.
enum AnimationTransition : int32_t { TransitionCut = 0, TransitionLinear = 1, TransitionCubic = 2 };

// One key: the whole camera (a key read back is a free camera without yaw and pitch), how long the
// key lasts and the mouse vectors of the moment it was made, which travel with it unchanged.
struct AnimationKey {
    double duration = 1.0;
    int32_t transition = TransitionCubic;
    ViewCamera camera;
    std::vector<vec4> mouseVectors;
};

class Animation : public Singleton<Animation> {
    friend class Singleton<Animation>;

public:
    // A new key of the camera and the render settings' mouse vectors, inserted after the current
    // one (insertKey).
    void addKey(ViewCamera& camera);
    // The key goes right after the current one (first when nothing is current) and becomes current
    // from its start; the camera takes its pose.
    void insertKey(const AnimationKey& key, ViewCamera& camera);
    // The current key takes the camera and the mouse vectors, keeping its duration and transition;
    // into an empty list the key is added.
    void setKeyFromCamera(ViewCamera& camera);
    // Key `index` becomes current from its start and the camera becomes its camera, mode included;
    // -1 (or any index outside the list) selects nothing and leaves the camera.
    void selectKey(int32_t index, ViewCamera& camera);
    // The first or the last key, or nothing when there is none.
    void selectFirstKey(ViewCamera& camera);
    void selectLastKey(ViewCamera& camera);
    // No keys, nothing current, stopped.
    void clear();
    // Erases key `index` (nothing outside the list). A key before the current one moves the
    // current key back with it and restarts its time; the current index then stays within the list
    // (-1 when it is empty).
    void removeKey(int32_t index);

    // One playback step of dt seconds: finished keys are passed (at most one lap of the list a
    // step), then the camera takes the pose between the current key and the next one. Playback
    // stops at the last key unless looping, and with no keys; a Cut key moves nothing. Without a
    // current key, or with a time below 0 or not a number, the current key starts from its start.
    void advance(double dt, ViewCamera& camera);

    // ---- scene-file record (Scene/File/Records/AnimationRecord.cpp) ----------------------------
    // The playback state, then every key.
    void write(std::ostream& out) const;
    // Replaces the list (append: extends it) and takes the stored playback state. A record whose
    // counts the bytes cannot hold keeps the keys read before the damage, with a warning; a stored
    // current index outside the list is clamped into it.
    void read(FileInput& in, bool append);

    std::deque<AnimationKey> keys;
    int32_t current = -1;
    double timeInKey = 0.0;
    bool playing = false;
    bool looping = false;

private:
    Animation() = default;

    AnimationKey keyOfCamera(const ViewCamera& camera) const;
    // Sets the camera between keys a and b, or along the four-key window, u in 0..1.
    void interpolate(int32_t a, double u, ViewCamera& camera) const;
};

} // namespace tav
