// The edits that make one history step of a user action: adding copies, deleting, re-parenting.

#include "Scene/GroupedEdits.h"

#include "Scene/History/HistoryGroup.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFPriorityGroupSaver.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <deque>

namespace tav {

namespace {

bool isInSubtree(const Tool* tool, const Tool* subtreeRoot)
{
    bool found = false;
    subtreeRoot->containsTool(tool, found);
    return found;
}

} // namespace

std::vector<Tool*>& addObjectsWithHistory(std::vector<Tool*>& result, int32_t pickId, Tool* tool,
                                          const mat34& transform, const std::vector<mat34>& pivots, int mode,
                                          bool links, bool sameParent)
{
    HistoryGroup group("Add Objects");
    return Scene::instance().addToolCopiesAtPick(result, pickId, tool, transform, pivots, mode, links, sameParent);
}

void deleteObjectWithHistory(Tool* tool)
{
    HistoryGroup group("Delete Object");
    Tool* parent = tool->Parent;
    if (parent && !parent->isRoot() && parent->isPlainGroup() && parent->children.size() == 1
        && parent->children.front() == tool) {
        parent->remove();
        return;
    }
    {
        // The saver commits while the tool still exists: with recording off, remove destroys it.
        SDFPriorityGroupSaver saver(tool);
        tool->detachFromParent();
    }
    tool->remove();
}

void deleteOrUngroup(Tool* tool) { deleteObjectWithHistory(tool); }

void Tool::setParentWithHistory(Tool* N, const mat34& X)
{
    if (!N || isInSubtree(N, this))
        return;
    HistoryGroup group("Set Parent");
    ScenePhysics& physics = ScenePhysics::instance();
    physics.keepExclusionsOnDetach = true;
    physics.exclusionsApplied = false;
    if (Parent) {
        SDFPriorityGroupSaver saver(this);
        detachFromParent();
    }
    if (isSDFTool() && static_cast<SDFTool*>(this)->primitive.operation != 0 && N->isSDFTool()) {
        std::deque<int16_t> none;
        setSDFPriority(static_cast<SDFTool*>(this), countSDFGroup(N), none);
    }
    setParentWithPivot(N, composeTransforms(pivot, X));
    physics.keepExclusionsOnDetach = false;
}

} // namespace tav
