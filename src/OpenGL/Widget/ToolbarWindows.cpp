#include "OpenGL/Widget/ToolbarWindows.h"

namespace tav {

// Nothing is drawn yet.
void drawTextWindow(GLWidget&) {}

void drawToolsColumn(GLWidget&, bool) {}

} // namespace tav
