#pragma once

// The rigid-body panel's edits that reach further than one setter: the Ctrl coupling of a shape's
// sizes, the mask of the sizes an edit changed, the sizes applied to the body and its linked bodies
// as one "RB Dimensions" step, a surface value applied likewise, and the cloth-collider switch.

#include "Math/Vector.h"

#include <array>
#include <cstdint>
#include <string>

namespace tav {

class RigidBody;

// The four sizes as the panel edits them: x, y, z and the radius r.
using BodySizes = std::array<float, 4>;
using BodySizeMask = std::array<uint8_t, 4>;

// The sizes after component `edited` took its new value in `sizes` while Ctrl was held: a capsule
// keeps R + H (x + y of `stored`), as does a two-sphere shape with R0 and H; each coupled size at
// least 0.0001. Other shapes and components keep `sizes` as they are.
BodySizes coupledBodySizes(int32_t shape, const BodySizes& stored, BodySizes sizes, int edited);

// 1 for each component that differs.
BodySizeMask bodySizeMask(const BodySizes& stored, const BodySizes& edited);

// The group "RB Dimensions" (also for one body): the target's mask command, then the masked sizes
// on the target alone, or with modifyLinked on each selectable linked rigid body, with the mask
// for one of the target's shape and the radius alone for another shape.
void applyBodySizes(RigidBody& target, const BodySizes& edited, const BodySizeMask& mask, bool modifyLinked);

// One of the five surface values (0 restitution, 1 friction, 2 rolling friction, 3 linear and
// 4 angular damping) through its setter: with modifyLinked on each selectable linked rigid body in
// the group named for it (also for one body), else the target alone without a group.
void applyBodySurfaceValue(RigidBody& target, int property, float value, bool modifyLinked);
// The group name of a surface value: "RB Restitution" ...
const char* bodySurfaceGroupName(int property);

// The body joins (on) or leaves the rigid bodies simulated cloth collides with; not recorded.
void setBodyAffectsCloth(RigidBody& body, bool on);

} // namespace tav
