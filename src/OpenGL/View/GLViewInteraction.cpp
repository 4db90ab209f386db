// The end of the view's running interaction, which every cancel and finish path goes through.

#include "OpenGL/View/GLView.h"

namespace tav {

void GLView::resetInteraction() { interacting = 0; }

} // namespace tav
