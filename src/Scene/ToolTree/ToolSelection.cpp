// Selection state and the transient hover and active marks of tav::Tool.

#include "Scene/ToolTree/Tool.h"

namespace tav {

void Tool::setSelectedFlag(bool selected)
{
    // Other bits stay as they are. The cast is needed because the bit operations yield int.
    flags = uint16_t(selected ? (flags | FlagSelected) : (flags & ~FlagSelected));
}

void Tool::setSelected(bool selected)
{
    // Sets the whole subtree, whereas setSelectedFlag stops at one tool.
    setSelectedFlag(selected);
    for (Tool* child : children)
        child->setSelected(selected);
}

bool Tool::isSelected() const { return (flags & FlagSelected) != 0; }

void Tool::markLinked(std::deque<Tool*>& out, bool ring, bool sameParent, uint16_t mark)
{
    // Marks selected tools alone, since selectedLinks filters for them. The list in out is what
    // clearSelectionFlags later needs to take the marks off again.
    for (Tool* tool : selectedLinks(ring, sameParent)) {
        tool->flags |= mark;
        out.push_back(tool);
    }
}

void Tool::highlightLinked(std::deque<Tool*>& out, bool ring, bool sameParent)
{
    // writeBody tests this same flag to find the ring members being written.
    markLinked(out, ring, sameParent, FlagActiveMark);
}

void Tool::pickLinked(std::deque<Tool*>& out, bool ring, bool sameParent)
{
    markLinked(out, ring, sameParent, FlagHoverMark);
}

void Tool::clearSelectionFlags(std::deque<Tool*>& tools)
{
    // Clears both marks whichever was set; the tools in the list must still exist.
    for (Tool* tool : tools)
        tool->flags &= uint16_t(~(FlagHoverMark | FlagActiveMark));
    tools.clear();
}

int Tool::collectFlagged(std::vector<Tool*>& out, bool ring)
{
    if (!ring) {
        // Without the ring this tool is added whether it is marked or not.
        out.push_back(this);
        return int(out.size());
    }
    std::vector<Tool*> members;
    linkedTools(members);
    for (Tool* member : members)
        if (member->flags & FlagHoverMark)
            out.push_back(member);
    // Counts entries that were in out before the call too: 2 old ones and 3 marked members give 5.
    return int(out.size());
}

void Tool::collectLinkedWithChildren(std::vector<Tool*>& out, bool ring, bool sameParent, bool withChildren)
{
    for (Tool* tool : linkTargets(ring, sameParent)) {
        out.push_back(tool);
        // Adds direct children, not deeper levels, and does not check for duplicates.
        if (withChildren)
            out.insert(out.end(), tool->children.begin(), tool->children.end());
    }
}

} // namespace tav
