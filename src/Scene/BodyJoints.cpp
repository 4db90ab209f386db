#include "Scene/BodyJoints.h"

#include "Scene/GroupedEdits.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/BiTool/BiToolTargets.h"
#include "Scene/Tools/Physics/Constraint.h"

namespace tav {

namespace {

// One point joint end under the parent at the pivot, copied from a template that goes again.
Tool* addPointJointEnd(Tool* parent, const mat34& pivot)
{
    auto* templateEnd = new Constraint(JointPoint, mat34());
    const std::vector<Tool*> copies = addObjectsToScene(parent, templateEnd, mat34(), {pivot});
    deleteObjectWithHistory(templateEnd);
    return copies.empty() ? nullptr : copies.front();
}

} // namespace

void jointBodiesToTheirParents(const std::vector<Tool*>& bodies)
{
    for (Tool* body : bodies) {
        // The body's transform undone: the inner end stands at the body's pivot frame.
        Tool* inner = addPointJointEnd(body, mat34InverseOrIdentity(body->transform));
        Tool* outer = addPointJointEnd(body->Parent, body->pivot);
        if (inner && outer)
            setBiToolTargets(inner, outer);
    }
}

} // namespace tav
