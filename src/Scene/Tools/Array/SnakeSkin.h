#pragma once

// The snake's bending, shared by its drawing (the same steps run in the snake vertex programs) and
// its bake and explode: the instance layout derived from the axis and the placement mode, and the
// skinning of one point by the axis's point frames (the bones).

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Scene/Elements/Curve/CurveRecords.h"

#include <cstdint>
#include <deque>

namespace tav {

class Curve;

// Instances beyond this in a stored count are refused on load.
constexpr int32_t MAX_SNAKE_INSTANCES = 65536;

struct SnakeInstances {
    int32_t count = 1;       // the instances before a ring's extra one; at least 1
    int32_t drawn = 1;       // count, plus one on a closed axis
    float multiplier = 1.0f; // bone intervals per instance slot
    int32_t lastBone = 0;    // the highest bone index: F - 1 open, F closed (wraps)
    float detail = 1.0f;     // a u-curve's detail widens the section
    bool closed = false;
};

// Placement mode 0 stretches one instance over the axis, 1 puts one on every bone interval; any
// other mode keeps storedCount. F is the axis's point count (its bone count).
SnakeInstances snakeInstances(const Curve& axis, uint8_t placementMode, int32_t storedCount);

// Everything the skinning of one point needs. Item matrix 1 is used on odd instances.
struct SnakeSkin {
    mat34f itemMatrices[2];
    SnakeInstances instances;
    const std::deque<CurvePointFrame>* bones = nullptr;
};

// The item point P of instance i bent along the bones (single precision): the item's Z from -0.5
// to 0.5 fills the instance's slot along the axis, its X and Y follow the bones' X and Y rows,
// scaled by the multiplier and the detail.
vec3 skinSnakePoint(const SnakeSkin& skin, const vec3& P, int instance);

} // namespace tav
