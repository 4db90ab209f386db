#pragma once

// One step back or forward in the undo history, for the history buttons and the headset
// controller's gesture: nothing while the history is switched off; after the step the tool views
// render their previews again and the main view forgets its pick.

void historyUndoStep();
void historyRedoStep();
