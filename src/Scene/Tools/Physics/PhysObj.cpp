#include "Scene/Tools/Physics/PhysObj.h"

#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

namespace tav {

int32_t PhysObj::setState(int32_t newState)
{
    previousState = state;
    state = newState;
    return previousState;
}

void PhysObj::restoreStart(Tool& tool)
{
    remove();
    if (startUnset)
        return;
    tool.transform = startTransform;
    tool.pivot = startPivot;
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
