#include "Scene/File/LoadedToolRepair.h"

#include "Communicate.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

void releaseToolBoxTools(const std::vector<ToolBoxEntry>& entries)
{
    for (const ToolBoxEntry& entry : entries) {
        if (!entry.tool->Parent)
            continue;
        // Leaves the parent's children or stops being its item; recorded only while the history
        // records, which it does not during a load.
        entry.tool->detachFromParent();
        Communicate::instance().log(QStringLiteral("Error loading object - deleted."), Communicate::Warning);
    }
}

int destroyUnmarkedTools(std::vector<Tool*>& tools)
{
    std::vector<Tool*> unmarked;
    for (Tool*& tool : tools) {
        if (!tool)
            continue;
        if (tool->flags & Tool::FlagActiveMark) {
            tool->flags = uint16_t(tool->flags & ~Tool::FlagActiveMark);
        } else {
            unmarked.push_back(tool);
            tool = nullptr;
        }
    }
    for (Tool* tool : unmarked)
        tool->detachFromParent();
    for (Tool* tool : unmarked)
        delete tool;
    return int(unmarked.size());
}

} // namespace tav
