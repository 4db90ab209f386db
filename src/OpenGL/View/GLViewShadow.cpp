// The light's shadow cube map and the shadow pass. The cube map is the scene's depth seen from
// lightPosition, one 90 degree camera per face through the visual's camera operation; the frame's
// camera, frame uniforms, render style and RenderFast are put back afterwards. The shadow pass
// darkens the object pixels of a composited image where the cube map hides them from the light.

#include "OpenGL/View/GLView.h"

#include "Assert.h"
#include "Math/ProjectionMatrices.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLViewFrame.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Tools/Tools.h"

#include <string>

namespace tav {

namespace {

// Uniform names, made once: the pass runs every frame while shadows are on.
const std::string SHADOW_U_COLOR = "iColor", SHADOW_U_DEPTH = "iDepth", SHADOW_U_NORMAL = "iNormal",
                  SHADOW_U_CUBE = "iShadow", SHADOW_U_RESOLUTION = "iResolution",
                  SHADOW_U_DEPTH_COMPUTE = "iDepthCompute", SHADOW_U_LIGHT = "iLightPositionAlpha",
                  SHADOW_U_SCREEN_TO_WORLD = "iScreenToWorld",
                  SHADOW_U_SCREEN_TO_WORLD_ROTATION = "iScreenToWorldRotation", SHADOW_U_BIAS = "iBias",
                  SHADOW_U_SPHERE_COLOR = "Color";

// What the cube-map render changes for its own cameras and gives back before it returns.
struct ShadowSavedState {
    ViewMatrices matrices;
    int32_t renderStyle;
    bool renderFast;
    FrameUniforms frameUniforms;
    int32_t cameraMode;
};

// The symmetric 90 degree frustum of aspect 1 of every cube face.
Matrix4 shadowFaceProjection(double near, double far)
{
    Matrix4 projection;
    perspectiveMatrix(projection, -near, near, -near, near, -near, -far);
    return projection;
}

// The camera at `light` that fills cube face `face` the way cube-map sampling reads it: its
// rotation takes world directions to the face camera's, and its position is the world-to-camera
// translation, which puts the light at the camera's origin.
ViewCamera shadowFaceCamera(int face, const dvec3& light)
{
    Matrix3f frame;
    cubeFaceFrame(face, frame);
    dmat3 cameraToWorld;
    for (size_t i = 0; i < frame.size(); ++i)
        cameraToWorld.m[i] = double(frame[i]);
    ViewCamera camera;
    camera.orientation = dmat3Transpose(cameraToWorld);
    camera.position = -dmat3Transform(light, camera.orientation);
    return camera;
}

// The framebuffer of the cube faces, made on first use, bound with no colour buffer.
void bindShadowFramebuffer(GLuint& framebuffer)
{
    if (framebuffer == 0)
        glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gDrawFramebuffer = gReadFramebuffer = framebuffer;
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// The lists' maps sorted for the current render style.
void sortInstanceMaps(InstanceLists& lists)
{
    const Rendering& rendering = Rendering::instance();
    lists.rebuild(rendering.ShowCurves, rendering.ShowTransparent, rendering.ShowPhysics, nullptr);
}

// The light as a sphere of `radius` about `centre`, depth-tested against the bound target.
void drawLightSphere(float radius, const dvec3& centre)
{
    TAV_ASSERT(SimpleSphere::instance().enableShader());
    const SimpleSphere& sphere = SimpleSphere::instance();
    Mesh* mesh = sphere.mesh;
    const TRenderState pass(sphere.renderMode);
    if (!mesh->rebuildIfNeeded() || !mesh->beginRender(pass, false))
        return;
    // The colour program shows the sphere in the material's colour.
    const Material material;
    Shader::setUniform(SHADOW_U_SPHERE_COLOR, material.colorAlpha());
    mesh->render(pass, diagonalTransform(double(radius), centre), InstanceIds{}, material, 0, 0.0f);
    mesh->endRender(pass, false);
}

} // namespace

void GLView::renderShadowCubeMap(const std::deque<InstanceLists*>& lists, bool clearFirst)
{
    Rendering& rendering = Rendering::instance();
    if (!rendering.Shadow || lists.empty())
        return;
    tracePass("ShadowCubeMap");
    const ShadowSavedState saved{viewMatrices, rendering.RenderStyle, rendering.RenderFast, rendering.frameUniforms,
                                 cameraMode};
    rendering.RenderStyle = Rendering::SHADOW;
    rendering.RenderFast = true;
    glViewport(0, 0, SHADOW_CUBE_SIZE, SHADOW_CUBE_SIZE);
    OpenGLManager& state = OpenGLManager::instance();
    state.resetState();
    TAV_ASSERT(shadowCubeMap->compile());
    bindShadowFramebuffer(shadowFramebuffer);

    const Matrix4 projection = shadowFaceProjection(rendering.ShadowNear, rendering.ShadowFar);
    const TRenderState pass(rtSHADOW, rendering.ShowTwoSided);
    for (size_t entry = 0; entry < lists.size(); ++entry) {
        InstanceLists& instances = *lists[entry];
        sortInstanceMaps(instances);
        for (int face = 0; face < CUBE_FACES; ++face) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, cubeFaceTarget(face), shadowCubeMap->ID, 0);
            if (clearFirst && entry == 0)
                glClear(GL_DEPTH_BUFFER_BIT);
            setCamera(shadowFaceCamera(face, lightPosition), projection, mat34());
            fillFrameUniforms(SHADOW_CUBE_SIZE, SHADOW_CUBE_SIZE);
            renderInstanceLists(instances, pass, rendering.Groups, &rendering.ObjectIndex);
        }
    }

    FBO::unbind(2);
    glViewport(0, 0, Width, Height);
    state.resetState();
    state.disable(GL_DEPTH_TEST);
    viewMatrices = saved.matrices;
    rendering.RenderStyle = saved.renderStyle;
    rendering.RenderFast = saved.renderFast;
    rendering.frameUniforms = saved.frameUniforms;
    cameraMode = saved.cameraMode;
    // The maps were sorted for the depth-only style; the rest of the frame draws from them (the
    // added and emissive instances after the composite), so they are sorted for its style again.
    for (InstanceLists* entry : lists)
        sortInstanceMaps(*entry);
}

void GLView::renderShadowPass(GLVisual& visual, const Matrix4f& screenToWorld,
                              const std::array<float, 9>& screenToWorldRotation)
{
    const Rendering& rendering = Rendering::instance();
    if (!rendering.Shadow)
        return;
    tracePass("Shadow");
    FBO* fbo = &visual;
    TAV_ASSERT(fbo->enable());
    Texture2D* previous = visual.swapImages();
    selectDrawBuffer(visual.currentImage());
    glReadBuffer(GLenum(previous->attachment));
    glBlitFramebuffer(0, 0, visual.Width, visual.Height, 0, 0, visual.Width, visual.Height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    FBO::unbind(1);

    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_DEPTH_TEST);
    state.enable(GL_STENCIL_TEST);
    state.stencilOnDrawnPixels();
    const std::array<PassInput, 4> inputs{{{&SHADOW_U_COLOR, previous},
                                           {&SHADOW_U_DEPTH, visual.depthTexture().object},
                                           {&SHADOW_U_NORMAL, visual.Layers->Normal},
                                           {&SHADOW_U_CUBE, shadowCubeMap.object}}};
    beginPass(ShaderManager::instance().ShaderShadowComposit, visual.currentImage(), inputs.data(), inputs.size());
    const float n = rendering.ShadowNear, f = rendering.ShadowFar;
    Shader::setUniform(SHADOW_U_RESOLUTION, vec2(float(visual.Width), float(visual.Height)));
    Shader::setUniform(SHADOW_U_DEPTH_COMPUTE, vec2((f + n) / (f - n), 2.0f * f * n / (f - n)));
    Shader::setUniform(SHADOW_U_LIGHT,
                       vec4(float(lightPosition.x), float(lightPosition.y), float(lightPosition.z), shadowStrength));
    Shader::setUniformMatrix4(SHADOW_U_SCREEN_TO_WORLD, screenToWorld.data());
    Shader::setUniformMatrix3(SHADOW_U_SCREEN_TO_WORLD_ROTATION, screenToWorldRotation.data());
    Shader::setUniform(SHADOW_U_BIAS, rendering.ShadowBias);
    drawFullScreenQuad();
    endPass();
    state.disable(GL_STENCIL_TEST);

    if (!showLightSource)
        return;
    state.enable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
    drawLightSphere(lightRadius, lightBasePosition);
    state.disable(GL_DEPTH_TEST);
    state.disable(GL_CULL_FACE);
}

} // namespace tav
