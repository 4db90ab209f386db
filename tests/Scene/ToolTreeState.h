#pragma once

// A snapshot of a tool tree that two states of it compare by; the invariants of a tree are checked
// by checkToolTree.

#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <ostream>
#include <string>
#include <vector>

namespace tav::test {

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
