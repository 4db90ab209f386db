#include "OpenGL/Widget/StartWindow.h"

namespace tav {

// Nothing is drawn yet.
void drawStartWindow(GLWidget&) {}

} // namespace tav
