#pragma once

// Steps in the undo history: one back or forward for the history buttons and the headset
// controller's gesture, or a walk to any step for the History tab. Nothing while the history is
// switched off; afterwards the tool views render their previews again and the main view forgets
// its pick.

#include <cstdint>

void historyUndoStep();
void historyRedoStep();
// Undoes or redoes one step at a time until the history stands at `target` (clamped to the steps
// there are).
void historyStepTo(int32_t target);
