/*
 * Changes the tool views through commands that can be undone. The set commands keep one value and
 * swap it with the live one, so one swap serves both undo and redo. The register and unregister
 * commands instead remove a custom tool's view and later build another with newCustomToolView, so
 * they remember a tool, a transform and a list index rather than a view pointer.
 */
#include "OpenGL/ToolViews/CommandsToolView.h"

#include "Assert.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"

#include <utility>

namespace tav {

namespace {

uiToolsList& customTools() { return ToolsPanel::instance().customTools; }

// Whether the part box of the kind is needed by the creation mode.
bool partBoxRequired(int32_t kind, int32_t mode)
{
    switch (kind) {
    case ToolViewItem: return isItemCreationMode(mode);
    case ToolViewAxis: return isAxisCreationMode(mode);
    case ToolViewSection: return isSectionCreationMode(mode);
    default: return false;
    }
}

void markPartBoxes(int32_t mode)
{
    for (uiToolBox* box : UI::instance().toolBoxes) {
        const int32_t kind = box->view->kind;
        if (kind != ToolViewItem && kind != ToolViewAxis && kind != ToolViewSection)
            continue;
        // The highlight is rewritten for each part box, but pendingOpen is only set here, so
        // leaving a mode does not close a box.
        box->highlight = partBoxRequired(kind, mode);
        if (box->highlight)
            box->pendingOpen = 1;
    }
}

} // namespace

void markToolBoxChanged()
{
    if (ToolView* toolBox = toolViewOfKind(ToolViewTool))
        toolBox->markChanged();
}

ToolView* newCustomToolView(Tool* tool, const mat34& transform)
{
    auto* view = new ToolView(false, ToolViewCustomTool);
    view->activeTool = tool;
    view->camera.setFromMatrix(transform);
    view->markChanged();
    return view;
}

// ---- CommandSetActiveTool ---------------------------------------------------------------------

CommandSetActiveTool::CommandSetActiveTool(ToolView* view, Tool* tool) : Command(Kind), view(view), tool(tool)
{
    swap();
}

void CommandSetActiveTool::swap()
{
    ToolBoxSlot* slot = toolBoxSlot(view->kind);
    TAV_ASSERT(slot);
    // The slot is written before the exchange, while tool still names the incoming one. With A in
    // the view and B in the command, slot and view get B and the command keeps A; the next swap
    // reverses this.
    slot->tool = tool;
    tool = std::exchange(view->activeTool, tool);
    view->markChanged();
}

void CommandSetActiveTool::undo()
{
    swap();
    Command::undo();
}

void CommandSetActiveTool::redo()
{
    swap();
    Command::redo();
}

std::string CommandSetActiveTool::name() const { return "Set Active Tool"; }

// ---- CommandSetActiveToolTransform --------------------------------------------------------------

CommandSetActiveToolTransform::CommandSetActiveToolTransform(ToolView* view, bool mergesWithNext)
    : Command(Kind, mergesWithNext), view(view), transform(view->storedMatrix()), camera(view->camera)
{
}

void CommandSetActiveToolTransform::swap()
{
    std::swap(camera, view->camera);
    // Rebuilt after the exchange, so that it describes the camera now held and not the one just
    // given to the view.
    transform = scaledFrameToMatrix(camera);
    view->applyPreviewTransform();
    view->markChanged();
    // For the Tool box's own view the mark just made is enough.
    if (view->kind != ToolViewTool)
        markToolBoxChanged();
}

void CommandSetActiveToolTransform::undo()
{
    swap();
    Command::undo();
}

void CommandSetActiveToolTransform::redo()
{
    swap();
    Command::redo();
}

bool CommandSetActiveToolTransform::sameTarget(Command* other)
{
    // The cast yields null for a command of another type, so the answer is then false.
    const auto* same = dynamic_cast<const CommandSetActiveToolTransform*>(other);
    return same && same->view == view;
}

std::string CommandSetActiveToolTransform::name() const { return "Set Active Tool Transform"; }

// ---- CommandSetToolCreation ---------------------------------------------------------------------

CommandSetToolCreation::CommandSetToolCreation(int32_t mode) : Command(Kind), mode(mode) {}

void CommandSetToolCreation::swap()
{
    // With creationMode 0 and mode 12, the swap leaves 12 live and 0 held, so the boxes must be
    // marked from creationMode, not from mode.
    std::swap(mode, creationMode);
    markPartBoxes(creationMode);
}

void CommandSetToolCreation::undo()
{
    swap();
    Command::undo();
}

void CommandSetToolCreation::redo()
{
    swap();
    Command::redo();
}

std::string CommandSetToolCreation::name() const { return "Set Tool Creation"; }

// ---- CommandRegisterTool ------------------------------------------------------------------------

CommandRegisterTool::CommandRegisterTool(Tool* tool, const mat34& transform)
    : ToolOwnerCommand(Kind, tool), transform(transform)
{
    // The index goes in as -1, which appends, and comes back as the real position that undo needs.
    index = customTools().insert(newCustomToolView(tool, transform), index);
}

CommandRegisterTool::~CommandRegisterTool() { releaseTool(!done); }

void CommandRegisterTool::undo()
{
    customTools().remove(index);
    Command::undo();
}

void CommandRegisterTool::redo()
{
    // This is a new view object, so a pointer to the view from before the undo must not be used
    // for it.
    index = customTools().insert(newCustomToolView(tool(), transform), index);
    Command::redo();
}

std::string CommandRegisterTool::name() const { return "Register Tool"; }

// ---- CommandUnregisterTool ----------------------------------------------------------------------

CommandUnregisterTool::CommandUnregisterTool(ToolView* view)
    : Command(Kind), tool(view->activeTool), transform(view->storedMatrix())
{
    uiToolsList& list = customTools();
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i] == view) {
            // The tool and transform were copied in the initialisers because remove deletes the
            // view; the return keeps the loop from going on over the changed list.
            index = int32_t(i);
            list.remove(index);
            return;
        }
}

void CommandUnregisterTool::undo()
{
    index = customTools().insert(newCustomToolView(tool, transform), index);
    Command::undo();
}

void CommandUnregisterTool::redo()
{
    customTools().remove(index);
    Command::redo();
}

std::string CommandUnregisterTool::name() const { return "Unregister Tool"; }

} // namespace tav
