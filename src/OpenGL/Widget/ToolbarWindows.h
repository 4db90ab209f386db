#pragma once

// The toolbar's windows besides "wActions": the text window of the licence, controls and release
// history, and the tools column "wTools" (hint log, log, quick bar, tab bar, tab contents).

class GLWidget;

namespace tav {

void drawTextWindow(GLWidget& widget);
// On the desktop a window of its own at the right edge; in the headset a group inside "wActions".
void drawToolsColumn(GLWidget& widget, bool inVR);

} // namespace tav
