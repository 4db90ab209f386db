#pragma once

// The History tab's page: one full-width button per step of the undo history, oldest first, the
// steps after the current one in grey; a click walks the history to that step. GUI thread only.

#include <cstdint>

namespace tav {

// The step the history walks to for a click on entry `clicked` while `current` is the current
// one: the entry itself, except that a click on the current entry undoes it (not below -1).
int32_t historyClickTarget(int32_t clicked, int32_t current);

// Draws the page at the cursor of the page's child window.
void drawHistoryTabPage();

} // namespace tav
