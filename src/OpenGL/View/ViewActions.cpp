/*
 * Defines the drawTool pointer, null at start, and two empty actions.
 */
#include "OpenGL/View/ViewActions.h"

namespace tav {

Tool* drawTool = nullptr;

void runViewAction(GLView&, bool) {}

void makeElementUnique(GLView&, Tool*, int32_t) {}

} // namespace tav
