// Edges, ambient occlusion and subsurface scattering on a composite's current image.

#include "OpenGL/View/GLComposit.h"

namespace tav {

void GLComposit::renderEdges() {}
void GLComposit::renderSSAO() {}
void GLComposit::renderSSSS() {}

} // namespace tav
