/*
 * Registers a tool in the tool panel as an undoable step. Construction and redo both build a fresh
 * view through insertView, while undo deletes that view, so a view pointer kept across an undo is
 * stale.
 */
#include "OpenGL/View/CommandsToolView.h"

#include "OpenGL/View/ToolView.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

CommandRegisterTool::CommandRegisterTool(Tool* tool, const mat34& transform)
    : Command(Kind, false), tool(tool), transform(transform)
{
    insertView();
}

CommandRegisterTool::~CommandRegisterTool()
{
    if (!done)
        delete tool;
}

void CommandRegisterTool::insertView()
{
    auto* view = new ToolView(false, ToolViewCustomTool);
    view->activeTool = tool;
    setScaledFrame(view->camera, transform);
    view->markChanged();
    // The first insertion, with index -1, appends and records the place; a redo returns there, or
    // appends when the list has become shorter.
    if (index < 0 || size_t(index) > toolPanelViews.size()) {
        toolPanelViews.push_back(view);
        index = int32_t(toolPanelViews.size()) - 1;
    } else {
        toolPanelViews.insert(toolPanelViews.begin() + index, view);
    }
}

void CommandRegisterTool::undo()
{
    if (index >= 0 && size_t(index) < toolPanelViews.size()) {
        delete toolPanelViews[size_t(index)];
        toolPanelViews.erase(toolPanelViews.begin() + index);
    }
    Command::undo();
}

void CommandRegisterTool::redo()
{
    // Uses the command's kept tool and transform, since undo deleted the view that showed them.
    insertView();
    Command::redo();
}

std::string CommandRegisterTool::name() const { return "Register Tool"; }

} // namespace tav
