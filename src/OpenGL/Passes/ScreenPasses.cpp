// The screen-space passes of Texture2D: ambient occlusion, subsurface scattering, normals from
// depth, renormalisation and id contours, each on the pass frame (PassFrame.h); all but the
// contour pass work in place through a blit into the scratch texture.

#include "OpenGL/Passes/ScreenPasses.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <array>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: the passes run every frame.
const std::string NORMALIZE_INPUT = "Input";
const std::string NORMALS_DEPTH = "iDepth", NORMALS_NORMAL = "iNormal", NORMALS_SCREEN_TO_VIEW = "iScreenToView";
const std::string SPIRAL_IMAGE = "Image", SPIRAL_DEPTH = "Depth", SPIRAL_NORMAL = "Normal";
const std::string SPIRAL_SCREEN_TO_VIEW = "ProjectionMatrixInv", SPIRAL_PARAMETERS = "PARAMETERS", SPIRAL_TIME = "Time";
const std::string CONTOUR_IDS = "iIds", CONTOUR_COLOUR = "iContour";

// Blits this pass's result texture into the scratch texture of the same framebuffer; the pass
// frame then selects the result again for drawing. The read buffer stays on the result.
void copyIntoScratch(const Texture2D& result, const Texture2D& scratch, bool keepSize)
{
    glReadBuffer(GLenum(result.attachment));
    glDrawBuffer(GLenum(scratch.attachment));
    const int width = keepSize ? result.width() : scratch.width();
    const int height = keepSize ? result.height() : scratch.height();
    glBlitFramebuffer(0, 0, result.width(), result.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Draws the full-screen quad with the depth test off, then puts the test back as it was: the quad
// lies at depth 0.5, and with the test on it would overwrite every farther depth of the layer
// (the depth the normals and spiral passes read, too).
void drawQuadOverLayerDepth(OpenGLManager& state)
{
    const bool depthWasOn = state.isEnabled(GL_DEPTH_TEST);
    state.disable(GL_DEPTH_TEST);
    drawFullScreenQuad();
    state.setEnabled(GL_DEPTH_TEST, depthWasOn);
}

void spiralPass(Texture2D& result, Shader* program, Texture* depth, Texture* normal, Texture2D* scratch,
                const vec3& parameters, float time)
{
    copyIntoScratch(result, *scratch, false);
    const std::array<PassInput, 3> inputs{{{&SPIRAL_IMAGE, scratch}, {&SPIRAL_DEPTH, depth}, {&SPIRAL_NORMAL, normal}}};
    beginPass(program, &result, inputs.data(), inputs.size());
    const Matrix4f screenToView =
        spiralScreenToViewMatrix(viewMatrices.inverseProjection, viewMatrices.minViewportSide);
    Shader::setUniformMatrix4(SPIRAL_SCREEN_TO_VIEW, screenToView.data());
    Shader::setUniform(SPIRAL_PARAMETERS, parameters);
    Shader::setUniform(SPIRAL_TIME, time);
    drawQuadOverLayerDepth(OpenGLManager::instance());
    endPass();
}

} // namespace

Matrix4f spiralScreenToViewMatrix(const Matrix4& inverseProjection, float minSide)
{
    const double inverseSide = 1.0 / double(minSide);
    Matrix4 toPixelUnits;
    toPixelUnits[0] = toPixelUnits[5] = toPixelUnits[10] = inverseSide;
    return toFloatMatrix4(screenToDevice() * inverseProjection * toPixelUnits);
}

vec3 spiralParameters(float radius, int samples, float strength, bool perSample)
{
    return vec3(float(samples), radius / float(samples * samples), perSample ? strength / float(samples) : strength);
}

void Texture2D::normalizePass(Texture2D* scratch)
{
    copyIntoScratch(*this, *scratch, false);
    const PassInput input{&NORMALIZE_INPUT, scratch};
    beginPass(ShaderManager::instance().ShaderNormalize, this, &input, 1);
    OpenGLManager& state = OpenGLManager::instance();
    const bool stencilWasOn = state.isEnabled(GL_STENCIL_TEST);
    state.enable(GL_STENCIL_TEST);
    state.stencilOnDrawnPixels();
    drawQuadOverLayerDepth(state);
    endPass();
    state.setEnabled(GL_STENCIL_TEST, stencilWasOn);
}

void Texture2D::normalsPass(Texture2D* scratch, Texture* depth, const Matrix4f& screenToView)
{
    copyIntoScratch(*this, *scratch, true);
    const std::array<PassInput, 2> inputs{{{&NORMALS_DEPTH, depth}, {&NORMALS_NORMAL, scratch}}};
    beginPass(ShaderManager::instance().ShaderNormals, this, inputs.data(), inputs.size());
    OpenGLManager& state = OpenGLManager::instance();
    state.stencilOnDrawnPixels();
    Shader::setUniformMatrix4(NORMALS_SCREEN_TO_VIEW, screenToView.data());
    drawQuadOverLayerDepth(state);
    endPass();
}

void Texture2D::ssaoPass(Texture* depth, Texture* normal, Texture2D* scratch, float strength, float time, float radius,
                         int samples)
{
    spiralPass(*this, ShaderManager::instance().ShaderSSAO, depth, normal, scratch,
               spiralParameters(radius, samples, strength, true), time);
}

void Texture2D::ssssPass(Texture* depth, Texture* normal, Texture2D* scratch, float strength, float time, float radius,
                         int samples)
{
    spiralPass(*this, ShaderManager::instance().ShaderSSSS, depth, normal, scratch,
               spiralParameters(radius, samples, strength, false), time);
}

void Texture2D::simpleContourPass(Texture* ids, const vec4& contour)
{
    const PassInput input{&CONTOUR_IDS, ids};
    beginPass(ShaderManager::instance().ShaderSimpleContour, this, &input, 1);
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_STENCIL_TEST);
    state.disable(GL_DEPTH_TEST);
    state.enable(GL_BLEND);
    state.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.blendEquation(GL_FUNC_ADD);
    Shader::setUniform(CONTOUR_COLOUR, contour);
    drawFullScreenQuad();
    endPass();
    state.disable(GL_BLEND);
}

} // namespace tav
