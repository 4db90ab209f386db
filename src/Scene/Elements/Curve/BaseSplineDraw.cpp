// The control points as spheres in the hint overlay, which the view's pick reads back: each sphere
// carries the hovered instance's ids with the point's code in the fourth.

#include "Assert.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Curve/BaseSpline.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"

namespace tav {

namespace {

constexpr double CONTROL_POINT_PIXELS = 12.0;

} // namespace

void BaseSpline::drawControlPoints(const mat34& matrix, const ControlPointDraw& draw) const
{
    if (controlPoints.empty())
        return;
    Shader* s = ShaderManager::instance().ShaderRevolutionHandle;
    TAV_ASSERT(s && s->enable());
    Shader::setUniform("iColor", vec4(1.0f));
    const double u = matrixUniformScale(matrix.linear());
    const float r = float(draw.pixelSize * CONTROL_POINT_PIXELS / (u > 0.0 ? u : 1.0));
    const TRenderState pass(-1, true);
    const Material white;
    InstanceIds ids = draw.ids;
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        ids[3] = int32_t(i + 1) * CONTROL_POINT_CODE_STEP;
        const mat34 at = composeTransforms(translationTransform(dvec3(controlPoints[i].position)), matrix);
        drawSphere(pass, at, r, ids, white, 0);
    }
}

} // namespace tav
