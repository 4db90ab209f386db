// Edits of the scene tree as a whole, each inside one named history group: re-parenting that keeps
// the world placement, replacing an object, adding copies, adopting the tools of a load.

#include "Scene/Scene.h"

#include "Assert.h"
#include "Scene/Base/Element.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"
#include "Scene/Tools/Array/ToolItem.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <memory>

namespace tav {

namespace {

// An SDF copy that combines with its SDF parent joins the parent's group.
bool joinsSDFGroup(const Tool* copy, const Tool* parent)
{
    // The operation is read after the type test, since the cast is valid for SDF tools alone.
    // Operation 0 means the copy does not combine.
    return copy->isSDFTool() && static_cast<const SDFTool*>(copy)->primitive.operation != 0 && parent->isSDFTool();
}

} // namespace

// Keeps the world placement by handing over parentMatrix·M⁻¹ as the pivot correction, M being the
// new parent's world matrix. With plain shifts, an old parent frame at x = 5 and a new parent at x
// = 2 give a correction of 3, and 3 + 2 is 5 again. A null newParent, or the tool itself, selects
// the root with M as identity.
void Scene::changeParent(Tool* tool, Tool* newParent)
{
    HistoryGroup group("Change Parent");
    Tool* parent = root.get();
    mat34 M;
    if (newParent && newParent != tool) {
        parent = newParent;
        M = newParent->worldMatrix();
        for (const Tool* ancestor = newParent->Parent; ancestor && !ancestor->isRoot(); ancestor = ancestor->Parent)
            if (ancestor == tool) {
                // The new parent lies below the tool, and setParentWithHistory refuses a
                // descendant. It is first moved to the root with its own parent matrix as
                // correction, which keeps its world placement, so M stays valid.
                newParent->setParentWithHistory(root.get(), newParent->parentMatrix());
                break;
            }
    }
    tool->setParentWithHistory(parent, composeTransforms(tool->parentMatrix(), mat34Inverse(M)));
}

Tool* Scene::replaceObject(Tool* tool, const Shared<Element>& element)
{
    HistoryGroup group("Replace Object");
    Tool* replacement = new Tool(element, tool->transform, tool->pivot, tool->material);
    TAV_ASSERT(replacement != tool);
    // Linking is requested, so the replacement joins the tool's ring; it is selected only if the
    // tool was.
    tool->copyAttributesTo(tool->isSelected(), *replacement, true);
    // Iterates over a copy, because each re-parenting takes a child out of tool->children.
    const std::deque<Tool*> children = tool->children;
    // The replacement has the same transform and pivot as the tool, so the identity leaves the
    // children where they are relative to it.
    for (Tool* child : children)
        child->setParentWithHistory(replacement, mat34());
    Tool* parent = tool->Parent;
    // An item is not among its parent's children, so it is exchanged through setItem instead of
    // being re-parented.
    if (parent && parent->isItem(tool)) {
        static_cast<ToolItem*>(parent)->setItem(replacement);
    } else {
        if (parent)
            replacement->setParentWithHistory(parent, mat34());
        // Must come after the children have moved, since a removal takes the whole subtree with
        // it.
        deleteObjectWithHistory(tool);
    }
    return replacement;
}

std::vector<Tool*> Scene::addToolCopies(Tool* parent, Tool* tool, const mat34& transform,
                                        const std::vector<mat34>& pivots)
{
    std::vector<Tool*> copies;
    if (!tool)
        return copies;
    changed = true;
    std::deque<int16_t> group;
    if (tool->isSDFTool())
        group = static_cast<SDFTool*>(tool)->updatePriorityGroup();
    for (const mat34& pivot : pivots) {
        Tool* copy = tool->cloneWithTransform(transform, pivot);
        if (joinsSDFGroup(copy, parent)) {
            // The source's priority list is handed on only when there is a single copy. With
            // several, each starts from an empty list, so no two receive the same one.
            std::deque<int16_t> handedOver = pivots.size() == 1 ? group : std::deque<int16_t>();
            // The count is taken before addChild, while this copy is not yet under the parent.
            setSDFPriority(static_cast<SDFTool*>(copy), countSDFGroup(parent), handedOver);
        }
        copies.push_back(parent->addChild(copy));
    }
    return copies;
}

std::vector<Tool*>& Scene::addToolCopiesAtPick(std::vector<Tool*>& result, int32_t pickId, Tool* tool,
                                               const mat34& transform, const std::vector<mat34>& pivots, int mode,
                                               bool links, bool sameParent)
{
    const int32_t row = rowOfId(pickId);
    Tool* target = nullptr;
    // Mode 1, or a pick that hits no row, means the root; mode 2 takes the top-level instance
    // above the picked row, and mode 3 the picked row itself. Another mode leaves target null and
    // result unchanged.
    if (mode == 1 || row < 0)
        target = root.get();
    else if (mode == 2)
        target = sceneInstances.tools[size_t(sceneInstances.rootInstance(row))].tool;
    else if (mode == 3)
        target = sceneInstances.tools[size_t(row)].tool;
    if (!target)
        return result;
    changed = true;
    // The copies multiply: 3 selected links and 2 pivots append 6 tools. Earlier entries of result
    // are kept.
    for (Tool* member : target->selectedLinks(links, sameParent))
        for (Tool* copy : addToolCopies(member, tool, transform, pivots))
            result.push_back(copy);
    return result;
}

bool Scene::adoptLoadedTools(std::unique_ptr<Scene> loaded)
{
    History& history = History::instance();
    // A copy: each adoption changes the loaded root's children.
    const std::deque<Tool*> tools = loaded->root->children;
    for (Tool* tool : tools) {
        // The loaded root goes with the loaded scene, so leaving it is not recorded; the tool's
        // arrival is, as its creation, which owns it again once undone.
        {
            RecordingPause pause;
            tool->detachFromParent();
        }
        // Encloses both the creation command and the group that changeParent opens, so a tool's
        // arrival and its placement under the root belong together.
        HistoryGroup group("Change Parent");
        history.pushCommand(std::make_unique<CommandRegisterToolCreation>(tool));
        changeParent(tool, nullptr);
    }
    // Destroying the loaded root would destroy whatever its list still holds, so the list is
    // emptied before the loaded scene goes out of scope.
    loaded->root->children.clear();
    return true;
}

} // namespace tav
