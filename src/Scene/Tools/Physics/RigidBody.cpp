// The tool side of tav::RigidBody: construction and destruction, copies, its moves in the tree
// (each recorded together with what it does to the physics world) and the matrices it answers
// while simulated.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Scene/History/RecordingPause.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <memory>

namespace tav {

std::set<RigidBody*> gClothColliders;

RigidBody::RigidBody(int32_t shape, bool isStatic, float mass, const Shared<Element>& element,
                     const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial)
    : Tool(element, toolTransform, toolPivot, toolMaterial), isStatic(isStatic ? 1 : 0), shape(shape), mass(mass)
{
}

RigidBody::RigidBody(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

RigidBody::~RigidBody()
{
    // The base would leave the tree only after this part is gone: it is done here, where the
    // engine body can still go with it. Nothing of it is recorded, so no entry names this tool.
    RecordingPause pause;
    deleteChildren();
    if (ScenePhysics* physics = ScenePhysics::existing()) {
        if (Parent) {
            if (body)
                removeFromWorld();
            Tool::detachFromParent();
        }
        physics->forgetTool(this);
        releaseBody(false);
    }
    gClothColliders.erase(this);
}

int32_t RigidBody::type() const { return TypeRigidBody; }

bool RigidBody::isGroup() const { return false; }

bool RigidBody::hasObjectShader() const { return isRoundedBox(); }

Tool* RigidBody::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    auto* result = new RigidBody(shape, isStatic != 0, mass, elementHandle, newTransform, newPivot, material);
    result->dimensions = dimensions;
    result->radius = radius;
    result->restitution = restitution;
    result->friction = friction;
    result->rollingFriction = rollingFriction;
    result->linearDamping = linearDamping;
    result->angularDamping = angularDamping;
    result->affectsCloth = affectsCloth;
    copyAttributesTo(select, *result, true);
    ScenePhysics::instance().copyExclusionsToClone(this, result);
    return result;
}

void RigidBody::setParentWithPivot(Tool* P, const mat34& newPivot)
{
    recordStartPivotChange(*this, *this, newPivot);
    Tool::setParentWithPivot(P, newPivot);
}

void RigidBody::setParent(Tool* P)
{
    History::instance().pushCommand(std::make_unique<CommandAddObjectToPhysicsWorld>(this));
    Tool::setParent(P);
    rebuildBody();
}

Tool* RigidBody::detachFromParent()
{
    if (!Parent)
        return nullptr;
    ScenePhysics& physics = ScenePhysics::instance();
    if (!physics.keepExclusionsOnDetach)
        physics.includeWithAll(this);
    if (body) {
        removeFromWorld();
        History::instance().pushCommand(std::make_unique<CommandRemoveObjectFromPhysicsWorld>(this));
    }
    return Tool::detachFromParent();
}

mat34 RigidBody::worldMatrix() const { return isActive() ? world : Tool::worldMatrix(); }

mat34 RigidBody::pivotWorldMatrix() const
{
    return isActive() ? composeTransforms(mat34InverseOrIdentity(transform), world) : Tool::pivotWorldMatrix();
}

mat34 RigidBody::displayMatrix(const mat34& W0) const { return body ? world : Tool::displayMatrix(W0); }

bool RigidBody::isPhysicsActive() const { return isActive() && !isStatic; }

void RigidBody::restoreStartTransform() { restoreStart(*this); }

void RigidBody::resetVelocities() { ScenePhysics::stopBody(body); }

RigidBodyMaterial RigidBody::engineMaterial() const
{
    return {restitution, friction, rollingFriction, linearDamping, angularDamping};
}

float& RigidBody::materialValue(int property)
{
    float* values[] = {&restitution, &friction, &rollingFriction, &linearDamping, &angularDamping};
    return *values[property];
}

} // namespace tav
