// The link ring of tav::Tool: linked copies form a circular singly linked list through linkNext.

#include "Scene/ToolTree/Tool.h"

#include "Assert.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <memory>

namespace tav {

namespace {

// Calls visit on every ring member, starting at start.
template <class Visit>
void forEachRingMember(Tool* start, Visit visit)
{
    Tool* member = start;
    do {
        // The successor is read after the visit, so visit must neither destroy the member nor
        // relink it.
        visit(member);
        member = member->linkNext;
    } while (member != start);
}

} // namespace

// Walks the ring until a member points back here. In the ring A, B, C it returns C for A; a tool
// alone in its ring is its own predecessor. The ring must be closed, or the loop does not end.
Tool* Tool::linkPredecessor() const
{
    Tool* member = linkNext;
    while (member->linkNext != this)
        member = member->linkNext;
    return member;
}

bool Tool::isLinkedWith(const Tool* other) const
{
    const Tool* member = this;
    do {
        if (member == other)
            return true;
        member = member->linkNext;
    } while (member != this);
    return false;
}

bool Tool::isLinked() const { return linkNext != this; }

void Tool::link(Tool* other)
{
    TAV_ASSERT(other);
    // Swapping successors inside one ring would split it, so tools already linked are left alone;
    // that includes linking a tool with itself. Between read and resolveLinks the ring is not yet
    // set up.
    if (!linksResolved || isLinkedWith(other))
        return;
    applyAndRecord(std::make_unique<CommandObjectLink>(this, other));
}

void Tool::unlink(bool recursive)
{
    if (!linksResolved)
        return;
    // A ring of one has nothing to leave, and no command is recorded for it.
    if (isLinked())
        applyAndRecord(std::make_unique<CommandObjectUnlink>(this, linkPredecessor()));
    if (recursive)
        for (Tool* child : children)
            child->unlink(true);
}

int Tool::linkCount() const
{
    // Starts at 1 for this tool, which the loop leaves out.
    int count = 1;
    for (const Tool* member = linkNext; member != this; member = member->linkNext)
        ++count;
    return count;
}

void Tool::linkedTools(std::vector<Tool*>& out)
{
    forEachRingMember(this, [&](Tool* member) { out.push_back(member); });
}

std::vector<Tool*> Tool::selectedLinkedTools()
{
    std::vector<Tool*> selected;
    forEachRingMember(this, [&](Tool* member) {
        if (member->isSelected())
            selected.push_back(member);
    });
    return selected;
}

std::deque<Tool*> Tool::selectedLinks(bool linked, bool sameParent)
{
    std::deque<Tool*> selected;
    if (!linked) {
        if (isSelected())
            selected.push_back(this);
        return selected;
    }
    forEachRingMember(this, [&](Tool* member) {
        // An unselected start is left out too, but the walk still covers the other members.
        if (member->isSelected() && (!sameParent || member->Parent == Parent))
            selected.push_back(member);
    });
    return selected;
}

} // namespace tav
