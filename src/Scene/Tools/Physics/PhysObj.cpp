#include "Scene/Tools/Physics/PhysObj.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

void PhysObj::readStart(FileInput& in)
{
    in >> startTransform >> startPivot;
    const auto finite = [](const mat34& m) {
        return std::all_of(std::begin(m.m), std::end(m.m), [](double e) { return std::isfinite(e); });
    };
    // A Reset would put the tool there: such a start counts as never taken.
    if (!finite(startTransform) || !finite(startPivot)) {
        Communicate::instance().log("Start placement not finite: taken anew at the next run", Communicate::Warning);
        startTransform = zeroMatrix();
        startPivot = zeroMatrix();
    }
}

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
