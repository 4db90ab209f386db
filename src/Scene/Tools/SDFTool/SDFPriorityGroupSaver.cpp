/*
 * Compares an SDF group before and after an edit and repairs its brackets. The constructor notes
 * members, priorities and bracket partners while the tool is still in place; the destructor walks
 * from the old root again, and a noted member no longer reached has left. Brackets move before the
 * renumbering, because the search steps through the noted priorities.
 */
#include "Scene/Tools/SDFTool/SDFPriorityGroupSaver.h"

#include "Assert.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <memory>

namespace tav {

SDFPriorityGroupSaver::SDFPriorityGroupSaver(Tool* watched)
{
    if (!watched || !watched->isSDFTool())
        return;
    tool = static_cast<SDFTool*>(watched);
    root = sdfGroupRoot(tool);
    if (root == tool)
        return;
    members = collectSDFGroupTools(root);
    byPriority = collectSDFGroupPriorities(root);
    partners = matchSDFPriorityBrackets(root);
}

SDFPriorityGroupSaver::~SDFPriorityGroupSaver()
{
    if (!tool || !root || tool == root)
        return;
    const std::set<SDFTool*> remaining = collectSDFGroupTools(root);
    for (SDFTool* leaving : members) {
        if (leaving->primitive.groupCount == 0 || remaining.count(leaving))
            continue;
        const auto range = partners.equal_range(leaving);
        for (auto it = range.first; it != range.second; ++it)
            moveBracketEnd(leaving, it->second, remaining);
    }
    root->assignPriority();
    tool->assignPriority();
}

void SDFPriorityGroupSaver::moveBracketEnd(SDFTool* leaving, SDFTool* partner, const std::set<SDFTool*>& remaining)
{
    // The search looks up current priorities in the map noted at construction, so the edit must
    // not renumber the group before the commit.
    const int step = partner->priority() < leaving->priority() ? -1 : 1;
    for (int l = leaving->priority() + step;; l += step) {
        const auto ip = byPriority.find(int16_t(l));
        TAV_ASSERT(ip != byPriority.end());
        SDFTool* stays = ip->second;
        if (remaining.count(stays)) {
            History& history = History::instance();
            history.pushCommand(std::make_unique<CommandSDFSavePriorityGroup>(stays));
            history.pushCommand(std::make_unique<CommandSDFSavePriorityGroup>(leaving));
            const int sign = bracketDirection(leaving->primitive.groupCount);
            stays->primitive.groupCount = int16_t(stays->primitive.groupCount + sign);
            leaving->primitive.groupCount = int16_t(leaving->primitive.groupCount - sign);
            return;
        }
        // The partner itself is tested above: an opener leaving 2 whose closer stays at 3 cancels
        // it to 0. Here the partner left too and nothing between them stayed, so the pair goes
        // along intact.
        if (l == partner->priority())
            return;
    }
}

} // namespace tav
