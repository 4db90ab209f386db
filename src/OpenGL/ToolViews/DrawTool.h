#pragma once

// The draw tool of a drawn stroke: a copy of the Tool box's tool that the stroke builds into, made
// current as one undo step.

#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <string>

namespace tav {

class Tool;

// Exchanges the tool it holds with the current draw tool (drawTool) on undo and redo. Made after
// the caller set the new draw tool, it holds null: its undo leaves no draw tool, its redo brings
// the tool back. The tool's own creation record owns it.
class CommandSetDrawTool : public Command {
public:
    static constexpr int32_t Kind = 8;

    CommandSetDrawTool();
    void undo() override;
    void redo() override;
    std::string name() const override;

    Tool* held = nullptr;

private:
    void exchange();
};

// Takes the current draw tool out of the slot (drawTool null), as the view does when it ends an
// interaction; undo and redo exchange the tool with the slot. While done the command owns the tool
// and destroys it when it leaves the history, unless the tool has been placed in a tree meanwhile.
class CommandResetDrawTool : public CommandObjectDelete {
public:
    static constexpr int32_t Kind = 9;

    // There must be a draw tool.
    CommandResetDrawTool();
    ~CommandResetDrawTool() override;
    void undo() override;
    void redo() override;
    std::string name() const override;

    Tool* held = nullptr;

private:
    void exchange();
};

// The group "Prepare Draw": a copy of the Tool box's tool with its own element becomes the draw
// tool, recorded by CommandSetDrawTool. Nothing without a Tool-box tool.
void prepareDrawTool();

} // namespace tav
