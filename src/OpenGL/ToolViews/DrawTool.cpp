/*
 * Makes a copy of the Tool box's tool the current draw tool, and takes the draw tool away again,
 * as undoable steps. Both commands swap drawTool with their held pointer.
 */
#include "OpenGL/ToolViews/DrawTool.h"

#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>
#include <utility>

namespace tav {

CommandSetDrawTool::CommandSetDrawTool() : Command(Kind) {}

void CommandSetDrawTool::exchange() { held = std::exchange(drawTool, held); }

void CommandSetDrawTool::undo()
{
    exchange();
    Command::undo();
}

void CommandSetDrawTool::redo()
{
    exchange();
    Command::redo();
}

std::string CommandSetDrawTool::name() const { return "Set Draw Tool"; }

CommandResetDrawTool::CommandResetDrawTool() : CommandObjectDelete(drawTool), held(drawTool)
{
    kind = Kind;
    // Emptied last, since the base and held both had to read the tool from the slot first.
    drawTool = nullptr;
}

// This body runs before the base destructor, so clearing done here keeps the base from destroying
// a tool that its parent now owns.
CommandResetDrawTool::~CommandResetDrawTool()
{
    // A tool that went into the scene after all belongs to its parent.
    if (tool() && tool()->Parent)
        done = false;
}

void CommandResetDrawTool::exchange() { held = std::exchange(drawTool, held); }

void CommandResetDrawTool::undo()
{
    exchange();
    Command::undo();
}

void CommandResetDrawTool::redo()
{
    exchange();
    Command::redo();
}

std::string CommandResetDrawTool::name() const { return "Reset Draw Tool"; }

void prepareDrawTool()
{
    Tool* boxTool = toolBoxTool();
    if (!boxTool)
        return;
    HistoryGroup group("Prepare Draw");
    // Set before the command is made, whose held pointer starts null, so that its undo clears the
    // slot.
    drawTool = cloneToolWithElement(boxTool);
    History::instance().pushCommand(std::make_unique<CommandSetDrawTool>());
}

} // namespace tav
