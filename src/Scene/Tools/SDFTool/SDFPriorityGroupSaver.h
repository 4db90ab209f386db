#pragma once

// tav::SDFPriorityGroupSaver: a scope object around an edit that may take an SDF tool out of its
// SDF group (re-parenting, deletion). It notes the group's members, priorities and bracket pairs
// when built; when it goes out of scope it moves every bracket end that left with the tool to the
// nearest tool that stayed between the two ends, then renumbers the old group and the tool's own
// (all recorded, SDFPriority.h).
//
// The tools of the group must still exist when the saver commits: an edit that destroys them
// commits the saver first.

#include <cstdint>
#include <map>
#include <set>

namespace tav {

class SDFTool;
class Tool;

class SDFPriorityGroupSaver {
public:
    // Nothing happens at commit for null, a tool that is not an SDF tool, or a group root.
    explicit SDFPriorityGroupSaver(Tool* tool);
    // Commits.
    ~SDFPriorityGroupSaver();
    SDFPriorityGroupSaver(const SDFPriorityGroupSaver&) = delete;
    SDFPriorityGroupSaver& operator=(const SDFPriorityGroupSaver&) = delete;

private:
    // Moves the bracket end of `leaving` that pairs it with `partner` onto the nearest remaining
    // tool between them.
    void moveBracketEnd(SDFTool* leaving, SDFTool* partner, const std::set<SDFTool*>& remaining);

    std::set<SDFTool*> members;
    std::multimap<SDFTool*, SDFTool*> partners;
    std::multimap<int16_t, SDFTool*> byPriority;
    SDFTool* root = nullptr;
    SDFTool* tool = nullptr;
};

} // namespace tav
