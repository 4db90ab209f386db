#pragma once

// SDF groups and their priorities. An SDF tool is a member of its parent's group when the parent is
// an SDF tool and the tool's operation is not 0; a group root is an SDF tool that is not a member.
// A group is its root and every tool reached from it by stepping only onto member children. Its
// tools combine in priority order (`priority`, consecutive from 0 after renumbering, the root
// first); `groupCount` brackets that order into nested priority groups: +n opens n groups at the
// tool, -n closes n there.
//
// Every change of `priority` or `groupCount` made here is recorded first as a
// CommandSDFSavePriorityGroup pushed into whatever history group the caller has open; the change
// is made whether the history keeps the command or not. The member operations are in SDFTool.h.

#include <cstdint>
#include <deque>
#include <map>
#include <set>

namespace tav {

class SDFTool;
class Tool;

// +1 for a groupCount or bracket end that opens groups, -1 for one that closes them, 0 for neither.
inline int bracketDirection(int groupCount) { return (groupCount > 0) - (groupCount < 0); }

// The parent exists and is an SDF tool, and the tool is an SDF tool whose operation is not 0.
bool isSDFGroupMember(const Tool* tool);
// Some child is a member of the tool's group.
bool hasSDFGroupMemberChild(const Tool* tool);
// The root of the tool's group; null for no tool or one that is not an SDF tool.
SDFTool* sdfGroupRoot(Tool* tool);
// Number of tools in the tool's group; 0 for no tool or one that is not an SDF tool.
int countSDFGroup(Tool* tool);

// The group walk from a start tool: the start first, then breadth first every member child of a
// visited tool, in child order.
// The tools of the walk, by address.
std::set<SDFTool*> collectSDFGroupTools(SDFTool* start);
// The tools of the walk by priority; tools of equal priority keep their walk order.
std::multimap<int16_t, SDFTool*> collectSDFGroupPriorities(SDFTool* start);
// Matches the brackets of the walk in priority order: every matched pair enters as (opener,
// closer) and (closer, opener). A closing bracket without an opener is removed (recorded).
// Priorities do not change.
std::multimap<SDFTool*, SDFTool*> matchSDFPriorityBrackets(SDFTool* start);

// Renumbers the walk from the tool, which is about to join a group, from `first` on. A non-empty
// list (from updatePriorityGroup) puts its brackets back first; an empty one makes a joining
// subtree of two or more tools one priority group. The list is consumed.
void setSDFPriority(SDFTool* tool, int first, std::deque<int16_t>& list);

// The priority and brackets an instanced copy of a group tool takes in the group it is placed in.
struct SDFPriorityPair {
    int16_t priority = 0;
    int16_t groupCount = 0;
};
// For a copy of the walk from `tool` placed into a group that holds `offset` tools: every tool of
// the walk enters `entries` at its priority after offset with its brackets, and a subtree of two or
// more tools is bracketed as one priority group as setSDFPriority would make it. The tools
// themselves do not change.
void appendSDFGroupEntries(SDFTool* tool, std::map<SDFTool*, SDFPriorityPair>& entries, int offset);

} // namespace tav
