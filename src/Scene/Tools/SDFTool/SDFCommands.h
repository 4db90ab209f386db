#pragma once

// Undo commands of SDF tools and SDF map tools. Each is built after its edit, in the done state,
// holding the values from before (ValueCommand.h). The commands hold plain pointers to their tools.

#include "Scene/History/ValueCommand.h"
#include "Scene/Tools/SDFTool/SDFMapParameters.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <cstdint>
#include <deque>
#include <string>

namespace tav {

class SDFMapTool;
class SDFTool;

// Changes nothing: it opens the "SDF Parameters" group of a panel edit and is the group's merge
// key, so that consecutive edits of the same parameters of one tool become one step.
class CommandSDFParametersMask : public Command {
public:
    static constexpr int32_t Kind = 36;

    CommandSDFParametersMask(SDFTool* tool, std::deque<uint8_t> mask);
    // The same tool and an equal mask.
    bool sameTarget(Command* other) override;
    std::string name() const override;

    SDFTool* tool;
    std::deque<uint8_t> mask;
};

// The whole parameter record from before an edit, priority and brackets included; merges with
// the next one for the same tool.
class CommandSDFSave : public ValueCommand {
public:
    static constexpr int32_t Kind = 37;

    CommandSDFSave(SDFTool* tool, const SDFPrimitive& saved);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    SDFTool* tool;
    SDFPrimitive saved;

protected:
    CommandSDFSave(int32_t commandKind, SDFTool* tool, const SDFPrimitive& saved);
};

// As CommandSDFSave, but it merges only with a command whose first changed parameter is the same.
class CommandSDFSaveOld : public CommandSDFSave {
public:
    static constexpr int32_t Kind = 38;

    // firstDifference is taken between the saved record and the tool's record now.
    CommandSDFSaveOld(SDFTool* changed, const SDFPrimitive& before);
    bool sameTarget(Command* other) override;

    int firstDifference;
};

// The priority and brackets of one tool, taken at construction, before the group changes them.
class CommandSDFSavePriorityGroup : public ValueCommand {
public:
    static constexpr int32_t Kind = 39;

    explicit CommandSDFSavePriorityGroup(SDFTool* tool);
    void swapValues() override;
    std::string name() const override;

    SDFTool* tool;
    int16_t priority;
    int16_t groupCount;
};

// The seven map parameters from before an edit; merges with the next one for the same tool and the
// same first changed value.
class CommandSDFMapSave : public ValueCommand {
public:
    static constexpr int32_t Kind = 40;

    // firstDifference is taken between the saved values and the tool's values now.
    CommandSDFMapSave(SDFMapTool* tool, const SDFMapParameters& saved);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    SDFMapTool* tool;
    SDFMapParameters saved;
    int firstDifference;
};

} // namespace tav
