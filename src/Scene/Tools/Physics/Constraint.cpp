// The tool side of tav::Constraint: construction and destruction, copies, the shared parameters,
// its moves in the tree and the matrices it answers while the joint exists.

#include "Scene/Tools/Physics/Constraint.h"

#include "Scene/History/RecordingPause.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <memory>

namespace tav {

// The placement is assigned in the body because transform is an inherited member, which an
// initializer list cannot name.
Constraint::Constraint(int32_t kind, const mat34& placement) : kind(kind) { transform = placement; }

Constraint::Constraint(FileInput& in) { readDefaultVersion(in); }

Constraint::~Constraint()
{
    // The base would leave the tree only after this part is gone; nothing of it is recorded.
    RecordingPause pause;
    if (ScenePhysics* physics = ScenePhysics::existing()) {
        // The engine constraint goes while Parent is still set. The base detach is then called
        // directly, as the override would repeat the removal.
        if (Parent) {
            removeFromWorld();
            Tool::detachFromParent();
        }
        if (constraint)
            physics->removeConstraint(constraint);
        // prepareStep enters this end in stepEnds, so its pointer must not stay there after
        // destruction.
        physics->stepEnds.erase(this);
    }
}

int32_t Constraint::type() const { return TypeConstraint; }

Tool* Constraint::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    auto* result = new Constraint(kind, newTransform);
    result->pivot = newPivot;
    result->material = material;
    result->primary = primary;
    // The record is copied, not the handle: a shared one would let a change to the clone alter the
    // original joint.
    if (parameters)
        result->parameters = Shared<ConstraintParams>(new ConstraintParams(*parameters));
    copyAttributesTo(select, *result, true);
    return result;
}

Constraint* Constraint::partner() const
{
    // The target may be another kind of tool, so the cast depends on the isConstraint check.
    return target && target->isConstraint() ? static_cast<Constraint*>(target) : nullptr;
}

btTypedConstraint* Constraint::partnerConstraint() const
{
    const Constraint* other = partner();
    return other ? other->constraint : nullptr;
}

bool Constraint::isOrdered() const
{
    const Constraint* other = partner();
    if (!Parent || !other || !other->Parent)
        return false;
    // create() makes no engine constraint while the partner holds one, so at most one end answers
    // true here. Before either has one, ids decide: of ends 4 and 9, end 4 is the one.
    if (constraint)
        return true;
    return !other->constraint && id < other->id;
}

Shared<ConstraintParams>& Constraint::params()
{
    if (parameters)
        return parameters;
    // An end without partner keeps a record of its own until it is paired.
    Constraint* other = partner();
    // The handle is shared, so both ends then see the same edits. An end that already has a record
    // returned above, even if its partner holds a different one.
    if (other && other->parameters) {
        parameters = other->parameters;
        return parameters;
    }
    parameters = Shared<ConstraintParams>(new ConstraintParams());
    if (other)
        other->parameters = parameters;
    return parameters;
}

ConstraintParams& Constraint::jointParams()
{
    // The partner's record is chosen only when it alone carries the reference mark. With both
    // marks alike, or no partner, this end's own is used, and params() creates it if needed.
    Constraint* other = partner();
    return *(other && other->isReference() && !isReference() ? other->params() : params());
}

void Constraint::saveStartTransform()
{
    // While the start is unset, create() takes it from the current placement by itself.
    if (!startUnset)
        History::instance().pushCommand(std::make_unique<CommandConstraintSetStartTransform>(this));
}

void Constraint::setParentWithPivot(Tool* P, const mat34& newPivot)
{
    recordStartPivotChange(*this, *this, newPivot);
    Tool::setParentWithPivot(P, newPivot);
}

void Constraint::setParent(Tool* P)
{
    History::instance().pushCommand(std::make_unique<CommandAddObjectToPhysicsWorld>(this));
    Tool::setParent(P);
}

Tool* Constraint::detachFromParent()
{
    // An end outside the tree returns before anything is recorded, so repeated detaching adds no
    // commands.
    if (!Parent)
        return nullptr;
    removeFromWorld();
    History::instance().pushCommand(std::make_unique<CommandRemoveObjectFromPhysicsWorld>(this));
    return Tool::detachFromParent();
}

mat34 Constraint::displayMatrix(const mat34& W0) const
{
    // Either end may own the engine constraint, so both are asked. In that case followFrame has
    // stored the pivot composed with the body's matrix in world, and W0 is ignored.
    const bool jointExists = constraint || partnerConstraint();
    return jointExists && Parent && Parent->isRigidBody() ? world : Tool::displayMatrix(W0);
}

} // namespace tav
