// The transparent objects mixed over the opaque image.

#include "OpenGL/View/GLVisual.h"

namespace tav {

void GLVisual::renderTransparency() {}

} // namespace tav
