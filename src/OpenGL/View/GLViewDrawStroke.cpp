// A drawn stroke becomes the draw tool's geometry, and the draw tool a scene object. Without a draw
// tool, which the draw actions make, a stroke has nothing to build into.

#include "OpenGL/View/GLView.h"

namespace tav {

void GLView::applyStrokeGeometry(bool) {}

void GLView::commitDrawTool() {}

} // namespace tav
