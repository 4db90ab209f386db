#pragma once

// The parts the physics demo scenes are built from: rigid bodies placed in the world, joints of two
// ends at one world frame, motors, collision exclusions within a mechanism, and the
// world's options each scene saves with itself.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <cstdint>
#include <vector>

namespace tav {
class Constraint;
class RigidBody;
class Tool;
} // namespace tav

namespace tav::demo {

// The gravity and the motors' force the physics scenes share.
inline constexpr vec3 EARTH_GRAVITY(0.0f, -10.0f, 0.0f);
inline constexpr float MOTOR_FORCE = 1000.0f;
// The grey of the floor, which the mechanisms' frames share.
inline constexpr vec4 FLOOR(0.45f, 0.47f, 0.50f, 1.0f);

// The simulation speed 1, the gravity and the ground plane; the scene file stores them.
void setPhysicsOptions(const vec3& gravity, bool groundEnabled, float groundHeight);

// A plain group without element under parent, at the identity.
Tool* addGroup(Tool* parent);

// A rigid body under parent whose world placement is `world` (rotation and position, no scale), of
// the shape's dimensions (RigidBody.h), in the colour.
RigidBody* addBody(Tool* parent, int32_t shape, bool isStatic, float mass, const vec3& dimensions, const mat34& world,
                   const vec4& colour);

// A static floor box under parent whose top face lies at y = 0.
RigidBody* addFloor(Tool* parent, float halfWidth, float halfDepth);

// A joint of the kind whose frame is `frame` in the world: the reference end under a (a rigid
// body), the other under b (a rigid body, or any other tool to anchor a to the world there).
// Answers the reference end, which holds the joint's parameters.
Constraint* addJoint(int32_t kind, Tool* a, Tool* b, const mat34& frame);

// The joint's motor that hinges and sliders use: on, at the velocity (radians or lengths per
// second) with the force.
void setJointMotor(Constraint* reference, float velocity, float force);

// No two of the bodies collide: the parts of one mechanism overlap where they are joined.
void excludeCollisionsBetween(const std::vector<RigidBody*>& bodies);

// A frame at the position whose z axis is the given direction (the axis of hinges and sliders).
mat34 frameAlong(const dvec3& axis, const dvec3& position);

} // namespace tav::demo
