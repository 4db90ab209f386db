#include "OpenGL/Widget/ObjectShaderEditors.h"

namespace tav {

// Nothing is drawn yet.
void drawObjectShaderEditors(GLWidget&) {}

} // namespace tav
