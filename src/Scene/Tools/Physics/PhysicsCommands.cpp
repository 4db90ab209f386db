/*
 * Carries out undoable changes to physics objects by exchange: a value command holds whichever
 * value is not in force, and swapValues trades it with the object's own, so one function applies,
 * undoes and redoes. The concrete value commands call it in their constructors, so an edit is in
 * force before the command reaches the history. Property exchanges end by rebuilding the engine
 * body and a constraint's start exchange by rebuilding its joint, while the other start exchanges
 * touch stored matrices alone. The two membership commands hold no value and take the engine
 * object out in one direction each.
 */
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <memory>
#include <utility>

namespace tav {

// ---- rigid-body properties -----------------------------------------------------------------------

template <class T>
RigidBodyValueCommand<T>::RigidBodyValueCommand(int32_t commandKind, RigidBody* body, T RigidBody::*property, T value)
    : ValueCommand(commandKind, true), body(body), property(property), value(value)
{
}

template <class T>
void RigidBodyValueCommand<T>::swapValues()
{
    // With mass 1 and a command made for 2, the body has 2 and the command 1 after construction;
    // undo trades them back, redo trades them again. The rebuild comes after the exchange so that
    // it works from the new value.
    std::swap(body->*property, value);
    body->rebuildBody();
}

template <class T>
bool RigidBodyValueCommand<T>::sameTarget(Command* other)
{
    // The cast is unchecked, so the caller must already know that both commands are of the same
    // kind.
    const auto* o = static_cast<const RigidBodyValueCommand<T>*>(other);
    // The kind alone is not enough: the five material values share one, and a friction edit must
    // not merge into a restitution edit.
    return o->body == body && o->property == property;
}

// The members are defined in this source file, so other sources can link only against the value
// types instantiated here.
template class RigidBodyValueCommand<int32_t>;
template class RigidBodyValueCommand<float>;

CommandRigidBodySetType::CommandRigidBodySetType(RigidBody* target, int32_t isStatic)
    : RigidBodyValueCommand(Kind, target, &RigidBody::isStatic, isStatic)
{
    swapValues();
}

std::string CommandRigidBodySetType::name() const { return "RB Type"; }

CommandRigidBodySetMass::CommandRigidBodySetMass(RigidBody* target, float mass)
    : RigidBodyValueCommand(Kind, target, &RigidBody::mass, mass)
{
    swapValues();
}

std::string CommandRigidBodySetMass::name() const { return "RB Mass"; }

namespace {

// Runs parallel to MATERIAL_COMMAND_NAMES and in the order of RigidBody::materialValue: index 2
// picks rollingFriction here and "RB Rolling Friction" there. The index must lie in 0 to 4.
float RigidBody::*const MATERIAL_PROPERTIES[] = {&RigidBody::restitution, &RigidBody::friction,
                                                 &RigidBody::rollingFriction, &RigidBody::linearDamping,
                                                 &RigidBody::angularDamping};
const char* const MATERIAL_COMMAND_NAMES[] = {"RB Restitution", "RB Friction", "RB Rolling Friction",
                                              "RB Linear Damping", "RB Angular Damping"};

} // namespace

CommandRigidBodySetMaterial::CommandRigidBodySetMaterial(RigidBody* target, int propertyIndex, float newValue)
    : RigidBodyValueCommand(Kind, target, MATERIAL_PROPERTIES[propertyIndex], newValue), propertyIndex(propertyIndex)
{
    swapValues();
}

std::string CommandRigidBodySetMaterial::name() const { return MATERIAL_COMMAND_NAMES[propertyIndex]; }

CommandRigidBodySetDimensions::CommandRigidBodySetDimensions(RigidBody* body, const vec3& dimensions, float radius)
    : ValueCommand(Kind, true), body(body), dimensions(dimensions), radius(radius)
{
    swapValues();
}

void CommandRigidBodySetDimensions::swapValues()
{
    // Both exchanges precede the single rebuild, so no engine shape is made from new dimensions
    // and an old radius.
    std::swap(body->dimensions, dimensions);
    std::swap(body->radius, radius);
    body->rebuildBody();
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

// ---- start placements ------------------------------------------------------------------------------

StartTransformCommand::StartTransformCommand(int32_t commandKind, Tool* tool, PhysObj* physics)
    : ValueCommand(commandKind, true), tool(tool), physics(physics), transform(tool->transform), pivot(tool->pivot)
{
}

void StartTransformCommand::swapValues()
{
    // The tool's own placement and startUnset stay as they are; just the two stored matrices
    // change hands.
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
    // The object is already of this class here, so the override runs and the joint is rebuilt;
    // called from the base constructor, only the base exchange would run.
    swapValues();
}

void CommandConstraintSetStartTransform::swapValues()
{
    StartTransformCommand::swapValues();
    static_cast<Constraint*>(tool)->rebuildJoint();
}

std::string CommandConstraintSetStartTransform::name() const { return "Constraint Set Start"; }

CommandPhysObjectSetStartPivot::CommandPhysObjectSetStartPivot(PhysObj* physics, const mat34& startPivot)
    : ValueCommand(Kind, false), physics(physics), startPivot(startPivot)
{
    swapValues();
}

void CommandPhysObjectSetStartPivot::swapValues() { std::swap(physics->startPivot, startPivot); }

std::string CommandPhysObjectSetStartPivot::name() const { return "Set Start Pivot"; }

void recordStartPivotChange(const Tool& tool, PhysObj& physics, const mat34& newPivot)
{
    // An all-zero start pivot means never taken. Composed with newPivot it could gain a
    // translation and then pass for a start that was taken.
    if (isAllZero(physics.startPivot))
        return;
    // Needs tool.pivot to be still the old one, so call this before the pivot changes. For pure
    // translations along x, a start pivot at 3, an old pivot at 1 and a new one at 4 give 3 - 1 +
    // 4 = 6.
    const mat34 carried =
        composeTransforms(composeTransforms(physics.startPivot, mat34InverseOrIdentity(tool.pivot)), newPivot);
    History::instance().pushCommand(std::make_unique<CommandPhysObjectSetStartPivot>(&physics, carried));
}

// ---- membership in the world ---------------------------------------------------------------------

CommandAddObjectToPhysicsWorld::CommandAddObjectToPhysicsWorld(PhysObj* physics) : Command(Kind), physics(physics) {}

void CommandAddObjectToPhysicsWorld::undo()
{
    physics->removeFromWorld();
    Command::undo();
}

std::string CommandAddObjectToPhysicsWorld::name() const { return "Add Object To Physics World"; }

CommandRemoveObjectFromPhysicsWorld::CommandRemoveObjectFromPhysicsWorld(PhysObj* physics)
    : Command(Kind), physics(physics)
{
}

void CommandRemoveObjectFromPhysicsWorld::redo()
{
    // The first removal happens before this command is pushed, so the constructor does none and
    // only redo repeats it.
    physics->removeFromWorld();
    Command::redo();
}

std::string CommandRemoveObjectFromPhysicsWorld::name() const { return "Remove Object From Physics World"; }

} // namespace tav
