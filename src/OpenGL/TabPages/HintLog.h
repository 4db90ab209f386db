#pragma once

// The tool column's one-line hint log, showing the newest log line in the colour of its level, and
// the log window it opens with the whole log, newest first. GUI thread only.

#include <imgui.h>

#include <QString>

namespace tav {

// Text colours of the log levels: a warning amber, an error red; information keeps the style's.
constexpr ImU32 LOG_WARNING_COLOUR = 0xFF01C5FD;
constexpr ImU32 LOG_ERROR_COLOUR = 0xFF0000FF;

// The child "tHintLog", 180 wide and one line high, showing the newest log line of level
// `lastLevel` (0 information, 1 warning, 2 error) wrapped whole, the child as high as it needs, and the popup "pLogWindow" that a click on its
// line opens at (max(0, GUI width - 692), 0), 512 wide and as high as the GUI; `openLog` opens it
// too and is cleared. Expects a window padding pushed last, which it pops while the child is open
// and pushes again (0, 0) at its end.
void drawHintLog(const QString& lastLine, int lastLevel, const QString& log, bool& openLog);

} // namespace tav
