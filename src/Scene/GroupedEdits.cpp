// The edits that make one history step of a user action: adding copies, deleting, re-parenting,
// an SDF tool's operation.

#include "Scene/GroupedEdits.h"

#include "Assert.h"
#include "Scene/Base/Element.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFPriorityGroupSaver.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <deque>

namespace tav {

namespace {

// containsTool reports through its second argument, so found has to start as false.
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

Tool* cloneTool(Tool* tool)
{
    HistoryGroup group("Clone Tool");
    return tool->duplicate(false);
}

std::vector<Tool*> addObjectsToScene(Tool* parent, Tool* tool, const mat34& transform, const std::vector<mat34>& pivots)
{
    HistoryGroup group("Add Objects");
    return Scene::instance().addToolCopies(parent, tool, transform, pivots);
}

Tool* cloneToolWithElement(Tool* tool)
{
    HistoryGroup group("Clone Tool Element");
    Tool* copy = tool->duplicate(false);
    Element* element = tool->element();
    Element* own = element ? element->clone() : nullptr;
    // A clone that is null or the element itself leaves the copy with the element that duplicate
    // gave it.
    if (own && own != element)
        copy->setSharedElement(Shared<Element>(own));
    return copy;
}

void deleteObjectWithHistory(Tool* tool)
{
    HistoryGroup group("Delete Object");
    Tool* parent = tool->Parent;
    // A plain group that would be left empty is removed whole, with the tool still in it. Only the
    // direct parent is looked at, not the groups above it.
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

// Each pass takes the last child off the old parent, which is what ends the loop. This needs a new
// parent outside the children's subtrees, because setParentWithHistory leaves a tool where it is
// when the target lies below it.
void moveChildrenToParent(Tool* oldParent, Tool* newParent)
{
    TAV_ASSERT(oldParent);
    TAV_ASSERT(newParent);
    TAV_ASSERT(oldParent != newParent);
    while (!oldParent->children.empty())
        oldParent->children.back()->setParentWithHistory(newParent, mat34());
}

void deleteOrUngroup(Tool* tool)
{
    if (!tool || tool->isRoot() || !tool->Parent)
        return;
    if (tool->children.empty()) {
        deleteObjectWithHistory(tool);
        return;
    }
    Tool* parent = tool->Parent;
    // Moving children changes the list.
    const std::deque<Tool*> children = tool->children;
    if (children.size() > 1 && !tool->isPlainGroup()) {
        HistoryGroup group("Delete Object");
        // The holder gets the tool's own transform and pivot and goes under the same parent, so
        // the children can move beneath it with the identity and stay in place.
        Tool* holder = new Tool(Shared<Element>(), tool->transform, tool->pivot, tool->material);
        holder->setParentWithHistory(parent, mat34());
        tool->copyAttributesTo(tool->isSelected(), *holder, true);
        for (Tool* child : children)
            child->setParentWithHistory(holder, mat34());
        // The tool has no children by now and the holder stands beside it, so it is not an only
        // child and its parent is not removed with it.
        deleteObjectWithHistory(tool);
        return;
    }
    HistoryGroup group(children.size() > 1 ? "Ungroup" : "Delete Object");
    // Children placed relative to the tool must become relative to its parent, so the tool's
    // matrix is composed into each pivot. With pure shifts, a child at 1 under a tool at 2 ends at
    // 3 under the parent.
    const mat34 local = tool->localMatrix();
    for (Tool* child : children)
        child->setParentWithHistory(parent, local);
    deleteObjectWithHistory(tool);
}

void Tool::setParentWithHistory(Tool* N, const mat34& X)
{
    // Moving a tool below itself would close a cycle. The test comes before the group opens, so a
    // refused move records nothing.
    if (!N || isInSubtree(N, this))
        return;
    HistoryGroup group("Set Parent");
    ScenePhysics& physics = ScenePhysics::instance();
    // The flag has to be set before the detach below and stays on until the tool hangs under its
    // new parent.
    physics.keepExclusionsOnDetach = true;
    physics.exclusionsApplied = false;
    if (Parent) {
        SDFPriorityGroupSaver saver(this);
        detachFromParent();
    }
    // A tool with an operation joins the new parent's SDF group at the end. The group is counted
    // before the tool is attached, so a count of 3 gives it priority 3.
    if (isSDFTool() && static_cast<SDFTool*>(this)->primitive.operation != 0 && N->isSDFTool()) {
        std::deque<int16_t> none;
        setSDFPriority(static_cast<SDFTool*>(this), countSDFGroup(N), none);
    }
    setParentWithPivot(N, composeTransforms(pivot, X));
    physics.keepExclusionsOnDetach = false;
}

bool Tool::setSDFOperation(uint8_t operation)
{
    if (!isSDFTool())
        return false;
    auto* self = static_cast<SDFTool*>(this);
    // Setting the operation it already has answers false and leaves no history step.
    if (self->primitive.operation == operation)
        return false;
    // The copy is taken before any change, so that the command pushed at the end holds the old
    // state.
    const SDFPrimitive before = self->primitive;
    HistoryGroup group("SDF Operation");
    if (operation != 0) {
        // Only the step from 0 to another operation joins the parent's group and takes a new
        // priority; a change between two nonzero operations keeps the one it has.
        if (before.operation == 0 && Parent && Parent->isSDFTool()) {
            std::deque<int16_t> none;
            setSDFPriority(self, countSDFGroup(Parent), none);
        }
        self->primitive.operation = operation;
    } else {
        // The saver is created while the tool still has its operation and ends after it became 0,
        // so it spans the tool's leaving the group.
        SDFPriorityGroupSaver saver(this);
        self->primitive.operation = 0;
    }
    History::instance().pushCommand(new CommandSDFSaveOld(self, before));
    return true;
}

} // namespace tav
