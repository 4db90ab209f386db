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
