#include "OpenGL/Widget/ToolbarWindows.h"

namespace tav {

// Nothing is drawn yet.
void drawTextWindow(GLWidget&) {}

} // namespace tav
