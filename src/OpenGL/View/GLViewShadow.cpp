// The light's shadow cube map and the shadow pass.

#include "OpenGL/View/GLView.h"

namespace tav {

void GLView::renderShadowCubeMap(const std::deque<InstanceLists*>&, bool) {}

void GLView::renderShadowPass(GLVisual&, const Matrix4f&, const std::array<float, 9>&) {}

} // namespace tav
