// The property setters of tav::RigidBody: each change is one undo step that rebuilds the engine
// body; an unchanged value (compared exactly, so a NaN always counts as a change) records nothing.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <memory>

namespace tav {

namespace {

// The order is the index that materialValue() and the material command take, and it matches the
// order in which the file record names the same values; reordering it would make a setter change
// another property.
enum MaterialProperty { Restitution, Friction, RollingFriction, LinearDamping, AngularDamping };

// The constant true lets a setter chain this after its comparison with &&, so the command is built
// only when the value differs.
bool record(std::unique_ptr<Command> command)
{
    History::instance().pushCommand(std::move(command));
    return true;
}

bool setMaterial(RigidBody& body, int property, float value)
{
    if (value == body.materialValue(property))
        return false;
    return record(std::make_unique<CommandRigidBodySetMaterial>(&body, property, value));
}

} // namespace

bool RigidBody::setMass(float value)
{
    return value != mass && record(std::make_unique<CommandRigidBodySetMass>(this, value));
}

bool RigidBody::setRestitution(float value) { return setMaterial(*this, Restitution, value); }

bool RigidBody::setFriction(float value) { return setMaterial(*this, Friction, value); }

bool RigidBody::setRollingFriction(float value) { return setMaterial(*this, RollingFriction, value); }

bool RigidBody::setLinearDamping(float value) { return setMaterial(*this, LinearDamping, value); }

bool RigidBody::setAngularDamping(float value) { return setMaterial(*this, AngularDamping, value); }

bool RigidBody::setDynamic(bool dynamic)
{
    // With isStatic 1, dynamic true gives true != false and records type 0; with isStatic 0 it
    // gives true != true and records nothing.
    return dynamic != (isStatic == 0) && record(std::make_unique<CommandRigidBodySetType>(this, dynamic ? 0 : 1));
}

bool RigidBody::setDimensions(const vec3& newDimensions, float newRadius)
{
    if (newDimensions.x == dimensions.x && newDimensions.y == dimensions.y && newDimensions.z == dimensions.z
        && newRadius == radius)
        return false;
    return record(std::make_unique<CommandRigidBodySetDimensions>(this, newDimensions, newRadius));
}

void RigidBody::saveStartTransform()
{
    // read() sets startUnset when the stored start is all zero. Otherwise nothing is compared
    // here, so a repeated call records another step.
    if (!startUnset)
        record(std::make_unique<CommandRigidBodySetStartTransform>(this));
}

// The mask bytes stand for x, y, z and the radius; a zero byte keeps the body's own value. Size
// (5, 2, 5) with mask {0, 1, 0, 0} on a body of (1, 1, 1) gives (1, 2, 1) and leaves the radius.
bool setRigidBodyDimensionsMasked(RigidBody* body, const vec3& dimensions, float radius,
                                  const std::array<uint8_t, 4>& mask)
{
    // Without this return, a body holding a NaN size would differ from itself in setDimensions()
    // and record a step.
    if (mask == std::array<uint8_t, 4>{0, 0, 0, 0})
        return false;
    vec3 size = dimensions;
    float rounding = radius;
    if (mask != std::array<uint8_t, 4>{1, 1, 1, 1}) {
        if (!mask[0])
            size.x = body->dimensions.x;
        if (!mask[1])
            size.y = body->dimensions.y;
        if (!mask[2])
            size.z = body->dimensions.z;
        if (!mask[3])
            rounding = body->radius;
    }
    return body->setDimensions(size, rounding);
}

} // namespace tav
