#include "OpenGL/Widget/InfoOverlay.h"

namespace tav {

// Nothing is drawn yet.
void drawInfoOverlay(GLWidget&) {}

void drawHintsOverlay(GLWidget&) {}

} // namespace tav
