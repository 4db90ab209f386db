/*
 * Turns menu and button actions into signals on the shared Communicate object, leaving the work to
 * whatever is connected to them. Two pairs act directly instead: the headset handlers set a
 * request flag, and undo and redo step the history.
 */
#include "OpenGL/Toolbar/UIFileActions.h"

#include "Communicate.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Toolbar/HistorySteps.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/WebAddresses.h"

namespace {

Communicate& fileBus() { return Communicate::instance(); }

} // namespace

// The icon shows the request's state, so the "on" icon switches it off.
void uiActionOculusOn() { tav::VR_STRUCT::instance().requested = false; }

void uiActionOculusOff() { tav::VR_STRUCT::instance().requested = true; }

void uiActionStart() { emit fileBus().NewScene(); }

void uiActionOpen() { emit fileBus().OpenScene(); }

void uiActionSave() { emit fileBus().SaveScene(); }

void uiActionSaveAs() { emit fileBus().SaveAsScene(); }

void uiActionRenderToFile() { emit fileBus().RenderToFile(); }

void uiActionHelp() { emit fileBus().OpenURL(UI::instance().Help->name); }

void uiActionReportBug() { emit fileBus().OpenURL(UI::instance().ReportBug->name); }

void uiActionResetUI() { emit fileBus().reset_ui(); }

void uiActionGetInstantMeshes() { emit fileBus().OpenURL(UI::instance().GetInstantMeshes->name); }

void uiActionUndo() { historyUndoStep(); }

void uiActionRedo() { historyRedoStep(); }

void uiActionToolLoad()
{
    if (uiToolBox* box = uiToolBox::activeToolBox(false))
        emit fileBus().tool_load(box);
}

// The page opens first, then the clipboard takes the text, which is used up.
void openShadertoyExport()
{
    emit fileBus().OpenURL(webAddress(WebPage::ShaderPlayground));
    // Bound by reference, so that the clear at the end empties the UI's own string and not a copy.
    // The clear has to follow the emit: done earlier, it would send an empty text to the
    // clipboard.
    std::string& text = UI::instance().pendingClipboardText;
    emit fileBus().CopyTextToClipboard(text);
    text.clear();
}
