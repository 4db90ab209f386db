/*
 * Undo works here by exchange: a value command holds the other version of a tool's parameters, and
 * swapValues trades it with the tool's, so a second swap restores what the first replaced. The
 * sameTarget tests decide which consecutive edits may merge, by tool alone or also by mask or
 * first changed parameter.
 */
#include "Scene/Tools/SDFTool/SDFCommands.h"

#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <utility>

namespace tav {

CommandSDFParametersMask::CommandSDFParametersMask(SDFTool* tool, std::deque<uint8_t> mask)
    : Command(Kind, true), tool(tool), mask(std::move(mask))
{
}

bool CommandSDFParametersMask::sameTarget(Command* other)
{
    // The cast is unchecked: other must already be known to be a command of this class.
    const auto* o = static_cast<const CommandSDFParametersMask*>(other);
    return o->tool == tool && o->mask == mask;
}

std::string CommandSDFParametersMask::name() const { return "SDF Parameters Mask"; }

CommandSDFSave::CommandSDFSave(SDFTool* tool, const SDFPrimitive& saved) : CommandSDFSave(Kind, tool, saved) {}

// Lets a derived command pass its own Kind, so that a CommandSDFSaveOld carries 38 and not 37.
CommandSDFSave::CommandSDFSave(int32_t commandKind, SDFTool* tool, const SDFPrimitive& saved)
    : ValueCommand(commandKind, true), tool(tool), saved(saved)
{
}

void CommandSDFSave::swapValues() { std::swap(tool->primitive, saved); }

bool CommandSDFSave::sameTarget(Command* other) { return static_cast<const CommandSDFSave*>(other)->tool == tool; }

std::string CommandSDFSave::name() const { return "SDF Parameters"; }

CommandSDFSaveOld::CommandSDFSaveOld(SDFTool* changed, const SDFPrimitive& before)
    : CommandSDFSave(Kind, changed, before), firstDifference(before.firstDifference(changed->primitive))
{
}

bool CommandSDFSaveOld::sameTarget(Command* other)
{
    const auto* o = static_cast<const CommandSDFSaveOld*>(other);
    // Two changes in a row of one parameter match; a change of another parameter gives a different
    // index and stays a separate step.
    return o->tool == tool && o->firstDifference == firstDifference;
}

CommandSDFSavePriorityGroup::CommandSDFSavePriorityGroup(SDFTool* tool)
    : ValueCommand(Kind, false), tool(tool), priority(tool->primitive.priority), groupCount(tool->primitive.groupCount)
{
}

void CommandSDFSavePriorityGroup::swapValues()
{
    // Only these two fields are exchanged, so the tool's other parameters keep their present
    // values.
    std::swap(tool->primitive.priority, priority);
    std::swap(tool->primitive.groupCount, groupCount);
}

std::string CommandSDFSavePriorityGroup::name() const { return "SDF Priority Group"; }

CommandSDFMapSave::CommandSDFMapSave(SDFMapTool* tool, const SDFMapParameters& saved)
    : ValueCommand(Kind, true), tool(tool), saved(saved), firstDifference(saved.firstDifference(tool->parameters))
{
}

void CommandSDFMapSave::swapValues() { std::swap(tool->parameters, saved); }

bool CommandSDFMapSave::sameTarget(Command* other)
{
    const auto* o = static_cast<const CommandSDFMapSave*>(other);
    return o->tool == tool && o->firstDifference == firstDifference;
}

std::string CommandSDFMapSave::name() const { return "SDF Map Parameters"; }

} // namespace tav
