#pragma once

// The deferred actions of the in-view GUI's panels and manager popups that only pass a request on
// to the main window through the signal bus, with the GUI's choices (GuiState.h) as they stand when
// the action runs. The two deletes clear both pending confirmations first.

void uiActionCommonDelete();
void uiActionIncludesOpen();
void uiActionKeyframeDelete();
void uiActionObjectShaderLoad();
void uiActionObjectShaderSave();
void uiActionShaderLayerDelete();
void uiActionShaderLayerLoad();
void uiActionShaderLayerSave();
void uiActionShaderLayerMoveUp();
void uiActionShaderLayerMoveDown();
void uiActionShaderLayerMoveUpDuplicate();
void uiActionShaderLayerMoveDownDuplicate();
void uiActionSoundsOpen();
void uiActionTexturesOpen();
