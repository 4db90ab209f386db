// The transform drag: the picked object follows the pointer's drag picks.

#include "OpenGL/View/GLView.h"

namespace tav {

void GLView::updateTransformDrag() {}

} // namespace tav
