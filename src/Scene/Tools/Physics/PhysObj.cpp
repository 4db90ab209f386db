#include "Scene/Tools/Physics/PhysObj.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

namespace tav {

int32_t PhysObj::setState(int32_t newState)
{
    previousState = state;
    state = newState;
    return previousState;
}

void PhysObj::setParentMatrix(const mat34& M)
{
    previousParentFrame = parentFrame;
    parentFrame = M;
}

void PhysObj::writeStart(std::ostream& out) const
{
    // A start never taken stays all zero in the file, whatever a load filled in: stored, the tool's
    // placement at this save would read as a start taken, and a Reset after the next load would
    // jump back to it.
    const mat34 unset = zeroMatrix();
    writeMat34(out, startUnset ? unset : startTransform);
    writeMat34(out, startUnset ? unset : startPivot);
}

void PhysObj::readStart(FileInput& in) { in >> startTransform >> startPivot; }

void PhysObj::restoreStart(Tool& tool)
{
    removeFromWorld();
    if (startUnset)
        return;
    tool.transform = startTransform;
    tool.pivot = startPivot;
}

void PhysObj::takeStartOnce(const Tool& tool)
{
    if (!startUnset)
        return;
    startTransform = tool.transform;
    startPivot = tool.pivot;
    startUnset = false;
}

PhysObj* physicsObjectOf(Tool* tool)
{
    if (tool->isRigidBody())
        return static_cast<RigidBody*>(tool);
    if (tool->isConstraint())
        return static_cast<Constraint*>(tool);
    return nullptr;
}

} // namespace tav
