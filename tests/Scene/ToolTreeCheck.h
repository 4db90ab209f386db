#pragma once

// The tool-tree checks of the edit tests: the first broken invariant of a tree, and a snapshot of
// a tree that two states compare by.

#include "Scene/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tav::test {

namespace detail {

inline std::string ringProblem(const Tool& tool)
{
    const Tool* member = tool.linkNext;
    for (int steps = 0; member != &tool && steps <= Tool::COUNT; ++steps)
        member = member->linkNext;
    return member == &tool ? std::string() : "tool " + std::to_string(tool.id) + ": its link ring does not close";
}

inline std::string subtreeProblem(const Tool& tool, std::set<const Tool*>& seen)
{
    if (!seen.insert(&tool).second)
        return "tool " + std::to_string(tool.id) + ": reached twice";
    if (std::string problem = ringProblem(tool); !problem.empty())
        return problem;
    for (const Tool* child : tool.children) {
        if (child->Parent != &tool)
            return "tool " + std::to_string(child->id) + ": a child of tool " + std::to_string(tool.id)
                + " names another parent";
        if (std::string problem = subtreeProblem(*child, seen); !problem.empty())
            return problem;
    }
    return std::string();
}

} // namespace detail

// The first broken invariant of the tree below root (each child names its parent, each tool is
// reached once, every link ring closes), or "" when the tree is sound.
inline std::string toolTreeProblem(const Tool& root)
{
    std::set<const Tool*> seen;
    return detail::subtreeProblem(root, seen);
}

// What two states of a tree are compared by, tool by tool in pre-order.
struct ToolState {
    int id, parentId, nextLinkId;
    mat34 transform, pivot;
    const Element* element;
    int priority, groupCount; // SDF tools only, else 0

    friend bool operator==(const ToolState& a, const ToolState& b)
    {
        return a.id == b.id && a.parentId == b.parentId && a.nextLinkId == b.nextLinkId && a.transform == b.transform
            && a.pivot == b.pivot && a.element == b.element && a.priority == b.priority && a.groupCount == b.groupCount;
    }
    friend std::ostream& operator<<(std::ostream& out, const ToolState& s)
    {
        return out << "{tool " << s.id << " under " << s.parentId << ", link " << s.nextLinkId << ", priority "
                   << s.priority << ", brackets " << s.groupCount << "}";
    }
};

inline void collectToolStates(const Tool& tool, std::vector<ToolState>& states)
{
    const bool sdf = tool.isSDFTool();
    const SDFPrimitive* primitive = sdf ? &static_cast<const SDFTool&>(tool).primitive : nullptr;
    states.push_back({tool.id, tool.Parent ? tool.Parent->id : -1, tool.linkNext->id, tool.transform, tool.pivot,
                      tool.element(), sdf ? primitive->priority : 0, sdf ? primitive->groupCount : 0});
    for (const Tool* child : tool.children)
        collectToolStates(*child, states);
}

inline std::vector<ToolState> treeState(const Tool& root)
{
    std::vector<ToolState> states;
    collectToolStates(root, states);
    return states;
}

} // namespace tav::test
