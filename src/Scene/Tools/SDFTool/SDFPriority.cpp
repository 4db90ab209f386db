// SDF groups: membership, counting, the group walk, priority renumbering and bracket matching.

#include "Scene/Tools/SDFTool/SDFPriority.h"

#include "Assert.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <cstdlib>
#include <memory>

namespace tav {

namespace {

SDFTool* asSDFTool(Tool* tool) { return tool && tool->isSDFTool() ? static_cast<SDFTool*>(tool) : nullptr; }

const SDFTool* asSDFTool(const Tool* tool)
{
    return tool && tool->isSDFTool() ? static_cast<const SDFTool*>(tool) : nullptr;
}

// Records the tool's priority and brackets before they change.
void snapshot(SDFTool* tool) { History::instance().pushCommand(std::make_unique<CommandSDFSavePriorityGroup>(tool)); }

// Calls visit on every tool of the group walk from start, in walk order.
template <class Visit>
void walkSDFGroup(SDFTool* start, Visit visit)
{
    // The queue gives breadth-first order. Children are read after visit returns, and a child that
    // is no member is left out together with everything below it.
    std::deque<SDFTool*> queue{start};
    while (!queue.empty()) {
        SDFTool* tool = queue.front();
        queue.pop_front();
        visit(tool);
        for (Tool* child : tool->children)
            if (isSDFGroupMember(child))
                queue.push_back(static_cast<SDFTool*>(child));
    }
}

// Depth first from a group root: the root and every member below it.
int countSDFGroupMembers(const Tool* tool, bool isRoot)
{
    // The operation test is waived for the root, whose own operation may be anything. A child with
    // operation 0 returns 0 here and ends the descent, so nothing below it counts either.
    if (!asSDFTool(tool) || (!isRoot && static_cast<const SDFTool*>(tool)->primitive.operation == 0))
        return 0;
    int count = 1;
    for (const Tool* child : tool->children)
        count += countSDFGroupMembers(child, false);
    return count;
}

// The tools of the lowest and of the highest priority of a priority list (the first of each on
// ties); the highest is never the tool taken as the lowest.
std::pair<SDFTool*, SDFTool*> lowestAndHighest(const std::multimap<int16_t, SDFTool*>& list)
{
    SDFTool* lowest = nullptr;
    SDFTool* highest = nullptr;
    // For priorities 0, 2, 2 the first tool is the lowest and the second the highest, since the
    // third is not greater than it. A list of one tool leaves highest null, which callers must
    // test.
    for (const auto& [priority, tool] : list) {
        if (!lowest || priority < lowest->priority())
            lowest = tool;
        else if (!highest || priority > highest->priority())
            highest = tool;
    }
    return {lowest, highest};
}

bool hasPair(const std::multimap<SDFTool*, SDFTool*>& pairs, SDFTool* from, SDFTool* to)
{
    const auto range = pairs.equal_range(from);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == to)
            return true;
    return false;
}

// Moves one bracket end from the tool at `from` to the tool at `to`: from's count goes by -step,
// to's by +step.
void moveBracket(SDFTool* from, SDFTool* to, int step)
{
    snapshot(from);
    snapshot(to);
    // Step 1 on counts +2 and -2 gives +1 and -1, taking one group away; step -1 on 0 and 0 gives
    // +1 and -1, adding one.
    from->primitive.groupCount = int16_t(from->primitive.groupCount - step);
    to->primitive.groupCount = int16_t(to->primitive.groupCount + step);
}

} // namespace

bool isSDFGroupMember(const Tool* tool)
{
    const SDFTool* sdf = asSDFTool(tool);
    return sdf && asSDFTool(tool->Parent) && sdf->primitive.operation != 0;
}

bool hasSDFGroupMemberChild(const Tool* tool)
{
    for (const Tool* child : tool->children)
        if (isSDFGroupMember(child))
            return true;
    return false;
}

SDFTool* sdfGroupRoot(Tool* tool)
{
    SDFTool* root = asSDFTool(tool);
    // Membership proves that the parent exists and is an SDF tool, so the cast holds.
    while (root && isSDFGroupMember(root))
        root = static_cast<SDFTool*>(root->Parent);
    return root;
}

int countSDFGroup(Tool* tool)
{
    const SDFTool* root = sdfGroupRoot(tool);
    return root ? countSDFGroupMembers(root, true) : 0;
}

std::set<SDFTool*> collectSDFGroupTools(SDFTool* start)
{
    std::set<SDFTool*> tools;
    walkSDFGroup(start, [&](SDFTool* tool) { tools.insert(tool); });
    return tools;
}

std::multimap<int16_t, SDFTool*> collectSDFGroupPriorities(SDFTool* start)
{
    std::multimap<int16_t, SDFTool*> list;
    walkSDFGroup(start, [&](SDFTool* tool) { list.emplace(tool->priority(), tool); });
    return list;
}

std::multimap<SDFTool*, SDFTool*> matchSDFPriorityBrackets(SDFTool* start)
{
    std::multimap<SDFTool*, SDFTool*> pairs;
    std::deque<SDFTool*> openers;
    // The openers act as a stack: a closer takes the latest one. Counts +1, +1, -2 pair the third
    // tool with the second and then with the first. Two brackets between the same tools enter as
    // repeated pairs, and openers left over at the end get no pair and keep their count.
    for (const auto& [priority, tool] : collectSDFGroupPriorities(start)) {
        const int count = tool->primitive.groupCount;
        for (int i = 0; i < count; ++i)
            openers.push_back(tool);
        // count was read before the loop, so raising groupCount below does not shorten it: with
        // one opener waiting, -2 pairs once and is then raised to -1.
        for (int i = 0; i < -count; ++i) {
            if (openers.empty()) {
                snapshot(tool);
                ++tool->primitive.groupCount;
                continue;
            }
            SDFTool* opener = openers.back();
            openers.pop_back();
            pairs.emplace(opener, tool);
            pairs.emplace(tool, opener);
        }
    }
    return pairs;
}

void SDFTool::assignPriority()
{
    if (isSDFGroupMember(this))
        return;
    // The list is a copy keyed by the old priorities, so writing new ones does not disturb the
    // loop. Priorities 0, 4, 4, 9 become 0, 1, 2, 3.
    const std::multimap<int16_t, SDFTool*> list = collectSDFGroupPriorities(this);
    int16_t next = 0;
    for (const auto& [priority, tool] : list) {
        snapshot(tool);
        tool->primitive.priority = next++;
    }
    const std::multimap<SDFTool*, SDFTool*> pairs = matchSDFPriorityBrackets(this);
    SDFTool* first = list.begin()->second;
    SDFTool* last = list.rbegin()->second;
    // A bracket around the whole group changes nothing: drop it.
    const auto range = pairs.equal_range(first);
    // Pairs are taken off one by one: +2 on the first tool, matched twice by -2 on the last, ends
    // at 0 and 0.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == last)
            moveBracket(first, last, 1);
}

std::deque<int16_t> SDFTool::updatePriorityGroup()
{
    std::deque<int16_t> list;
    SDFTool* root = sdfGroupRoot(this);
    if (root == this)
        return list;
    const std::multimap<SDFTool*, SDFTool*> pairs = matchSDFPriorityBrackets(root);
    const std::set<SDFTool*> subtree = collectSDFGroupTools(this);
    for (SDFTool* i : subtree) {
        if (i->primitive.groupCount == 0)
            continue;
        const auto range = pairs.equal_range(i);
        for (auto it = range.first; it != range.second; ++it) {
            if (subtree.count(it->second))
                continue;
            snapshot(i);
            const int s = bracketDirection(i->primitive.groupCount);
            TAV_ASSERT(s != 0);
            i->primitive.groupCount = int16_t(i->primitive.groupCount - s);
            TAV_ASSERT(i->priority() != 0);
            // The sign holds the direction and the magnitude the tool's priority: an opener at 3
            // gives 3, a closer at 5 gives -5. Priority 0 would lose the sign, hence the
            // assertion. setSDFPriority finds the tools again by these numbers, so the subtree
            // must not be renumbered in between.
            list.push_back(int16_t(s * i->priority()));
        }
    }
    return list;
}

void setSDFPriority(SDFTool* tool, int first, std::deque<int16_t>& list)
{
    const bool wrap = list.empty() && hasSDFGroupMemberChild(tool);
    const std::multimap<int16_t, SDFTool*> priorities = collectSDFGroupPriorities(tool);
    const auto [lowest, highest] = wrap ? lowestAndHighest(priorities) : std::pair<SDFTool*, SDFTool*>();
    // Brackets return before the renumbering below, because the list names tools by their old
    // priority: -5 lowers the count of the tool at 5 by one.
    for (const auto& [priority, member] : priorities)
        for (int16_t end : list)
            if (std::abs(end) == member->priority()) {
                snapshot(member);
                member->primitive.groupCount = int16_t(member->primitive.groupCount + bracketDirection(end));
            }
    int n = 0;
    for (const auto& [priority, member] : priorities) {
        snapshot(member);
        // With first 4, priorities 0, 1, 1 become 4, 5, 6. The order is kept, so lowest and
        // highest stay the ends of the subtree.
        member->primitive.priority = int16_t(first + n++);
    }
    // A joining subtree of two or more tools combines on its own before it joins.
    if (wrap && highest && !hasPair(matchSDFPriorityBrackets(tool), lowest, highest))
        moveBracket(lowest, highest, -1);
    list.clear();
}

void appendSDFGroupEntries(SDFTool* tool, std::map<SDFTool*, SDFPriorityPair>& entries, int offset)
{
    const std::multimap<int16_t, SDFTool*> priorities = collectSDFGroupPriorities(tool);
    // The entries get shifted numbers while the tools keep theirs: with offset 3, priorities 0 and
    // 1 enter as 3 and 4.
    for (const auto& [priority, member] : priorities)
        entries[member] = {int16_t(offset + priority), member->primitive.groupCount};
    if (!hasSDFGroupMemberChild(tool))
        return;
    const auto [lowest, highest] = lowestAndHighest(priorities);
    if (!highest)
        return;
    ++entries[lowest].groupCount;
    --entries[highest].groupCount;
}

} // namespace tav
