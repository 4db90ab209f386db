// The scene's instance lists and the queries that resolve instance ids to tools and transforms.

#include "Scene/Scene.h"

#include "Assert.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <unordered_set>

namespace tav {

// The rows are made anew, so an instance id or stored row is tied to the list it came from: after
// a tree edit, id 5 may name another tool.
void Scene::rebuildInstances(bool clearToolbox, bool released)
{
    if (clearToolbox)
        toolboxInstances.clear();
    rebuiltOnRelease = released;
    // Cleared first, so a curve found in the last frame does not keep the flag set once it is
    // gone.
    curveObjects = false;
    sceneInstances.clear();
    sceneInstances.appendTool(root.get(), false);
    const Rendering& rendering = Rendering::instance();
    sceneInstances.rebuild(rendering.ShowCurves, rendering.ShowTransparent, rendering.ShowPhysics, &curveObjects);
}

void Scene::clearInstanceLists() { toolboxInstances.clear(); }

void Scene::collectPickedToolInstances(Tool* tool, const mat34& placement, const std::vector<mat34>& transforms,
                                       int mode, bool allLinked)
{
    if (mode < 1 || mode > 3)
        return;
    // Without a pick, modes 2 and 3 place the tool just as mode 1 does, with a null target.
    // Testing pickedTool covers pickedTopTool too, as the picking methods here set both together.
    if (mode == 1 || !pickedTool) {
        collectToolInstances(toolboxInstances, tool, placement, transforms, sceneInstances, nullptr, 0, true);
        return;
    }
    Tool* target = mode == 2 ? pickedTopTool : pickedTool;
    const int32_t targetIndex = mode == 2 ? pickedTopInstance : pickedInstance;
    collectToolInstances(toolboxInstances, tool, placement, transforms, sceneInstances, target, targetIndex, allLinked);
}

// The one test the id queries share: with 3 instances, ids 1 to 3 give rows 0 to 2, while 0, 4 and
// negative ids give -1.
int32_t Scene::rowOfId(int32_t id) const { return id >= 1 && id <= sceneInstances.size() ? id - 1 : -1; }

// A linear scan for the lowest row, so the cost grows with the scene; a tool first found in row 3
// answers 4. collectInstanceTools reads the 0 back as the root.
int32_t Scene::toolIndex(const Tool* tool) const
{
    if (tool == root.get())
        return 0;
    for (int32_t row = 0; row < sceneInstances.size(); ++row)
        if (sceneInstances.tools[size_t(row)].tool == tool)
            return row + 1;
    constexpr bool error_tool_not_in_scene = false;
    TAV_ASSERT(error_tool_not_in_scene);
    return -1;
}

bool Scene::instanceChain(int32_t id, std::deque<Tool*>& tools, std::deque<mat34>& transforms, int maxLevels) const
{
    tools.clear();
    transforms.clear();
    int32_t row = rowOfId(id);
    if (row < 0)
        return false;
    // Walks upward and pushes to the front, so the instance ends up last. For C under B under
    // top-level A, maxLevels 2 gives B, C and 5 gives A, B, C; 0 leaves both lists empty yet
    // returns true.
    for (int level = 0; level < maxLevels; ++level) {
        Tool* tool = sceneInstances.tools[size_t(row)].tool;
        tools.push_front(tool);
        transforms.push_front(tool->adjustMatrix(sceneInstances.parentMatrix(row)));
        const int32_t parent = sceneInstances.parentInstance(row);
        // A top-level instance is its own parent; without this stop it would be listed again until
        // maxLevels.
        if (parent == row)
            break;
        row = parent;
    }
    return true;
}

void Scene::collectInstanceTools(std::vector<Tool*>& out, int32_t id, bool links, bool sameParent,
                                 bool withChildren) const
{
    Tool* tool = root.get();
    if (id != 0) {
        const int32_t row = rowOfId(id);
        constexpr bool error_id_not_in_scene = false;
        if (row < 0)
            TAV_ASSERT(error_id_not_in_scene);
        tool = sceneInstances.tools[size_t(row)].tool;
    }
    if (!tool)
        return;
    const std::deque<Tool*> members = links ? tool->selectedLinks(true, sameParent) : std::deque<Tool*>{tool};
    if (!withChildren) {
        out.insert(out.end(), members.begin(), members.end());
        return;
    }
    // A ring member below another comes with that one's descendants already: listed twice, an
    // exchange of values would run twice on it.
    std::unordered_set<const Tool*> listed;
    // For ring members A and its child B, A's walk lists A and B, and B's walk adds nothing. One
    // member alone is a plain tree walk without repeats, so the set is skipped.
    for (Tool* member : members)
        forEachTool(member, [&](Tool* descendant) {
            if (members.size() == 1 || listed.insert(descendant).second)
                out.push_back(descendant);
        });
}

bool Scene::parentOfInstance(int32_t id, Tool*& outTool, mat34& outTransform) const
{
    outTool = nullptr;
    outTransform = mat34();
    const int32_t row = rowOfId(id);
    if (row < 0)
        return false;
    const int32_t parentRow = sceneInstances.parentInstance(row);
    outTool = sceneInstances.tools[size_t(parentRow)].tool;
    // This is the parent's matrix as the list holds it, unlike instanceChain, which passes it
    // through adjustMatrix.
    outTransform = sceneInstances.parentMatrix(parentRow);
    return true;
}

int32_t Scene::parentInstanceId(int32_t id) const
{
    const int32_t row = rowOfId(id);
    // Row 4 with parent row 2 answers id 3; a top-level row 4 is its own parent and answers 5.
    return row < 0 ? 0 : sceneInstances.parentInstance(row) + 1;
}

bool Scene::setPickedInstance(int32_t id)
{
    pickedTool = nullptr;
    pickedTopTool = nullptr;
    const int32_t row = rowOfId(id);
    if (row < 0)
        return false;
    pickedInstance = row;
    pickedTool = sceneInstances.tools[size_t(row)].tool;
    pickedTopInstance = sceneInstances.rootInstance(row);
    pickedTopTool = sceneInstances.tools[size_t(pickedTopInstance)].tool;
    return true;
}

bool Scene::pickInstance(int32_t id, Tool*& outTopTool, Tool*& outParentTool, Tool*& outTool, mat34& outTopTransform,
                         mat34& outParentTransform, mat34& outTransform, bool store)
{
    outTopTool = outParentTool = outTool = nullptr;
    outTopTransform = outParentTransform = outTransform = mat34();
    // Done before the id test, so a miss with store drops the earlier pick, while a query without
    // store leaves the pick untouched.
    if (store)
        resetPick();
    const int32_t row = rowOfId(id);
    if (row < 0)
        return false;
    const int32_t parentRow = sceneInstances.parentInstance(row);
    const int32_t topRow = sceneInstances.rootInstance(row);
    outTool = sceneInstances.tools[size_t(row)].tool;
    outParentTool = sceneInstances.tools[size_t(parentRow)].tool;
    outTopTool = sceneInstances.tools[size_t(topRow)].tool;
    outTransform = sceneInstances.parentMatrix(row);
    outParentTransform = sceneInstances.parentMatrix(parentRow);
    outTopTransform = sceneInstances.parentMatrix(topRow);
    if (store) {
        pickedTool = outTool;
        pickedParentTool = outParentTool;
        pickedTopTool = outTopTool;
        pickedInstance = row;
        pickedParentInstance = parentRow;
        pickedTopInstance = topRow;
    }
    return true;
}

bool Scene::findToolsUsingElement(const Element* element, std::vector<Tool*>& out) const
{
    const size_t before = out.size();
    if (!element)
        return false;
    // The loop goes by instance, not by tool: a tool with three rows is appended three times, so a
    // caller that needs it once must filter.
    for (const ToolInstance& instance : sceneInstances.tools) {
        Tool* tool = instance.tool;
        if (tool->element() == element)
            out.push_back(tool);
        if (tool->isSnake()) {
            Tool* item = static_cast<const ToolItem*>(tool)->item;
            if (item && item->element() == element)
                out.push_back(item);
        }
    }
    // Compared with the starting size, since out may arrive already filled.
    return out.size() > before;
}

} // namespace tav
