#pragma once

// The deferred handlers of the file menu, the headset request and the history buttons. The URL
// entries open the address their button holds as its name when the handler runs.

void uiActionOculusOn();
void uiActionOculusOff();
void uiActionStart();
void uiActionOpen();
void uiActionSave();
void uiActionSaveAs();
void uiActionRenderToFile();
void uiActionHelp();
void uiActionReportBug();
void uiActionResetUI();
void uiActionGetInstantMeshes();
void uiActionUndo();
void uiActionRedo();
// A tool box's ToolLoad: the main window asks for a tool file for the box whose button is checked;
// nothing when none is.
void uiActionToolLoad();
// Pushed by an SDF panel's export with UI::pendingClipboardText filled: the shader playground's page
// opens, and the text goes to the clipboard and is emptied.
void openShadertoyExport();
