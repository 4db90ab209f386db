// Subtree traversals and the type queries that stand in for run-time type tests.

#include "Scene/ToolTree/Tool.h"

#include "Scene/Base/Element.h"

namespace tav {

// ---- traversals --------------------------------------------------------------------------------

void Tool::collectWithLinkPredecessor(std::vector<Tool*>& tools, std::vector<Tool*>& predecessors)
{
    // Both lists grow in step, so predecessors[i] belongs to tools[i]. An unlinked tool is listed
    // as its own predecessor.
    tools.push_back(this);
    predecessors.push_back(linkPredecessor());
    for (Tool* child : children)
        child->collectWithLinkPredecessor(tools, predecessors);
}

void Tool::collectElements(std::set<Element*>& elements)
{
    // Groups have no element and add nothing; an element shared by several tools enters the set
    // once.
    if (element())
        elements.insert(element());
    for (Tool* child : children)
        child->collectElements(elements);
}

void Tool::registerIds(std::unordered_map<int32_t, Tool*>& tools)
{
    // If an id occurs twice, the tool visited later replaces the earlier one; parents are visited
    // before their children.
    tools[id] = this;
    for (Tool* child : children)
        child->registerIds(tools);
}

void Tool::assignIndices(std::vector<Tool*>& tools)
{
    // Taken before the push, so tools[streamIndex] is this tool. With 4 tools already listed, this
    // one gets 4, its first child 5, that child's only child 6 and the second child 7. A parent
    // thus comes before its children, as adoptableLoadedTool demands when the scene is loaded.
    streamIndex = int32_t(tools.size());
    tools.push_back(this);
    for (Tool* child : children)
        child->assignIndices(tools);
}

// found is set but never cleared, so the caller must start it at false. The tool itself counts as
// contained.
void Tool::containsTool(const Tool* tool, bool& found) const
{
    if (tool == this)
        found = true;
    for (const Tool* child : children)
        child->containsTool(tool, found);
}

// Returns a copy of the child list and leaves the tree unchanged; the children still have this
// tool as Parent.
std::deque<Tool*> Tool::explode() { return isPlainGroup() ? children : std::deque<Tool*>(); }

// ---- type queries ------------------------------------------------------------------------------

bool Tool::isGroup() const { return !element(); }
bool Tool::isPlainGroup() const { return isGroup(); }
bool Tool::isSimple() const { return type() == TypeSimple; }
bool Tool::isArrayLike() const { return type() == TypeArray || isEnder() || isSnake(); }
bool Tool::isEnder() const { return type() == TypeEnder; }
bool Tool::isSnake() const { return type() == TypeSnake; }
// While this answers false, detachFromParent takes the child out through a recorded
// CommandObjectSubChild instead of calling detachItem.
bool Tool::isItem(const Tool*) const { return false; }
bool Tool::hasItem() const { return isArrayLike() || isEnder() || isSnake(); }
bool Tool::isSingleObject() const { return isSimple() && children.empty() && element(); }
// isSingleObject has already established that there is an element to ask for its type.
bool Tool::isSingleCurve() const { return isSingleObject() && isCurveKind(element()->Type()); }
// Unlike isSingleCurve, this also accepts a curve that has children.
bool Tool::isCurveObject() const { return isSimple() && element() && isCurveKind(element()->Type()); }
bool Tool::isBiTool() const { return false; }
bool Tool::isRoot() const { return type() == TypeRoot; }
bool Tool::isBone() const { return type() == TypeBone; }
bool Tool::isDecalObject() const { return isSimple() && element() && isDecalKind(element()->Type()); }
bool Tool::isPrimitive() const { return false; }
bool Tool::isGear() const { return type() == TypeGear; }
bool Tool::isRigidBody() const { return type() == TypeRigidBody; }
bool Tool::isConstraint() const { return type() == TypeConstraint; }
bool Tool::isPhysics() const { return isRigidBody() || isConstraint(); }
bool Tool::isPhysicsActive() const { return false; }
bool Tool::isSDFTool() const { return type() == TypeSDFTool; }
bool Tool::isSDFMapTool() const { return type() == TypeSDFMapTool; }
bool Tool::hasSpecialShader() const { return isSDFTool() || isSDFMapTool(); }

bool Tool::isOrdinary() const
{
    // Works by exclusion: a newly added type counts as ordinary until it is listed here.
    return !isSDFTool() && !isSDFMapTool() && !isBone() && !isRigidBody() && !isConstraint() && !hasItem();
}

} // namespace tav
