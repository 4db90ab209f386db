// The screen-space passes after the composite.

#include "OpenGL/View/GLVisual.h"

namespace tav {

void GLVisual::renderNormals(const Matrix4&) {}
void GLVisual::renderContours() {}
void GLVisual::renderSelection(const IdMasks&) {}
void GLVisual::renderFog() {}

} // namespace tav
