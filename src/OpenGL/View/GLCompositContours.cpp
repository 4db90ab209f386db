// The contour and selection outlines of a composite.

#include "OpenGL/View/GLComposit.h"

namespace tav {

void GLComposit::contourPass() {}

void GLComposit::selectionPass(const IdMasks&) {}

} // namespace tav
