// The component pick of the sculpt and erase actions.

#include "OpenGL/View/GLView.h"

namespace tav {

void GLView::pickComponent(bool, bool) {}

} // namespace tav
