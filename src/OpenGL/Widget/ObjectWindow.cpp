#include "OpenGL/Widget/ObjectWindow.h"

namespace tav {

// Nothing is drawn yet.
void drawObjectWindow(GLWidget&) {}

} // namespace tav
