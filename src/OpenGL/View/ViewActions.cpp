#include "OpenGL/View/ViewActions.h"

namespace tav {

Tool* drawTool = nullptr;

void runViewAction(GLView&, bool) {}

} // namespace tav
