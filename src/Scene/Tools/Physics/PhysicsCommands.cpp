#include "Scene/Tools/Physics/PhysicsCommands.h"

#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <utility>

namespace tav {

StartTransformCommand::StartTransformCommand(int32_t commandKind, Tool* tool, PhysObj* physics)
    : ValueCommand(commandKind, true), tool(tool), physics(physics), transform(tool->transform), pivot(tool->pivot)
{
}

void StartTransformCommand::swapValues()
{
    std::swap(physics->startTransform, transform);
    std::swap(physics->startPivot, pivot);
}

bool StartTransformCommand::sameTarget(Command* other)
{
    return static_cast<const StartTransformCommand*>(other)->tool == tool;
}

CommandRigidBodySetStartTransform::CommandRigidBodySetStartTransform(RigidBody* body)
    : StartTransformCommand(Kind, body, body)
{
    swapValues();
}

std::string CommandRigidBodySetStartTransform::name() const { return "RB Set Start"; }

CommandConstraintSetStartTransform::CommandConstraintSetStartTransform(Constraint* end)
    : StartTransformCommand(Kind, end, end)
{
    swapValues();
}

void CommandConstraintSetStartTransform::swapValues()
{
    StartTransformCommand::swapValues();
    physics->remove();
}

std::string CommandConstraintSetStartTransform::name() const { return "Constraint Set Start"; }

CommandRigidBodySetDimensions::CommandRigidBodySetDimensions(RigidBody* body, const vec3& dimensions, float radius)
    : ValueCommand(Kind, true), body(body), dimensions(dimensions), radius(radius)
{
    swapValues();
}

void CommandRigidBodySetDimensions::swapValues()
{
    std::swap(body->dimensions, dimensions);
    std::swap(body->radius, radius);
}

bool CommandRigidBodySetDimensions::sameTarget(Command* other)
{
    return static_cast<const CommandRigidBodySetDimensions*>(other)->body == body;
}

std::string CommandRigidBodySetDimensions::name() const { return "RB Dimensions"; }

CommandRigidBodySetDimensionsMask::CommandRigidBodySetDimensionsMask(RigidBody* body,
                                                                     const std::array<uint8_t, 4>& mask)
    : Command(Kind, true), body(body), mask(mask)
{
}

bool CommandRigidBodySetDimensionsMask::sameTarget(Command* other)
{
    const auto* o = static_cast<const CommandRigidBodySetDimensionsMask*>(other);
    return o->body == body && o->mask == mask;
}

std::string CommandRigidBodySetDimensionsMask::name() const { return "RB Dimensions Mask"; }

} // namespace tav
