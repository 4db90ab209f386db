// tav::Decal: the plain pass (see Decal.h). The physically based programs read, for each pixel the
// box covers, the surface depth and normal under it and map the pixel back into the box through
// "InvTransform", the inverse of box-to-screen; the simple pass draws the box's own surface.

#include "Math/Matrix4.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/ElementPassUniforms.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

namespace tav {

namespace {

// World to screen space, [0, 1] on all three axes (x and y over the viewport, z the depth-buffer
// value): the view-projection followed by the bias from [-1, 1], the matrix object shaders get as
// "iWorldToScreen".
Matrix4 worldToScreen() { return viewMatrices.viewProjection * deviceToScreen(); }

} // namespace

void Decal::render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                   int shapeTag, float time)
{
    const Shared<Mesh> cube = SimpleCube::instance().mesh;
    if (!cube)
        return;
    mat34 M = normalizationMatrix(1.0f);
    M *= transform;
    if (!(state.kind == rtSIMPLE && state.twoSided && state.markBackFaces))
        Shader::setUniform("limits", limitCosines());
    const double s = sendPlacement(state, M, ids, id, material, shapeTag);
    // The physically based programs need the projection direction even when drawing fast.
    if (Rendering::instance().RenderFast && state.kind == rtOPAQUE)
        Shader::setUniformMatrix3(U_NORMAL_MATRIX, viewNormalMatrix(M, s).m);
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR) {
        const Matrix4 screenToBox = transformTimesMatrix4(M, worldToScreen()).inverse();
        Shader::setUniformMatrix4("InvTransform", toFloatMatrix4(screenToBox).data());
        sendImage(material, time);
    }
    setCulling(state, s);
    glDrawArrays(GL_TRIANGLES, 0, cube->drawVertexCount());
    OpenGLManager::instance().disable(GL_CULL_FACE);
}

} // namespace tav
