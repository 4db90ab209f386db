// Edges, ambient occlusion and subsurface scattering on a composite's current image, from the
// composite's own depth and Layers: the frame runs them on the transparent composite as well as
// on the view.

#include "OpenGL/Visuals/GLComposit.h"

#include "Assert.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"

#include <array>
#include <string>

namespace tav {

namespace {

const std::string EDGE_DEPTH = "Depth", EDGE_NORMAL = "Normal", EDGE_COLOUR = "Color", EDGE_CONTOUR = "Contour",
                  EDGE_DEPTH_UNIT = "dz";

// The spiral of taps, in texture coordinates of the image's smaller side: occlusion reaches far,
// scattering stays close.
constexpr float SSAO_RADIUS = 0.1f;
constexpr int SSAO_SAMPLES = 32;
constexpr float SSSS_RADIUS = 0.01f;
constexpr int SSSS_SAMPLES = 16;

// The image that is not current: the spiral passes copy the current image there and read it.
Texture2D* otherImageOf(GLComposit& composite) { return composite.pingPong[size_t(1 - composite.current)]; }

} // namespace

void GLComposit::renderEdges()
{
    tracePass("Edges");
    Texture2D* previous = swapImages();
    TAV_ASSERT(enable());
    // The previous result first, so that pixels a caller's stencil test holds back keep it.
    glReadBuffer(GLenum(previous->attachment));
    selectDrawBuffer(currentImage());
    glBlitFramebuffer(0, 0, Width, Height, 0, 0, Width, Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    FBO::unbind(1);

    const std::array<PassInput, 3> inputs{
        {{&EDGE_DEPTH, depthTexture().object}, {&EDGE_NORMAL, Layers->Normal}, {&EDGE_COLOUR, previous}}};
    beginPass(ShaderManager::instance().ShaderSimpleEdgeDetection, currentImage(), inputs.data(), inputs.size());
    Shader::setUniform(EDGE_DEPTH_UNIT, 1.0f / (2.0f * Layers->farDistance));
    Shader::setUniform(EDGE_CONTOUR, Rendering::instance().ContoursColor);
    drawFullScreenQuad();
    endPass();
}

void GLComposit::renderSSAO()
{
    tracePass("SSAO");
    const Rendering& rendering = Rendering::instance();
    TAV_ASSERT(enable());
    currentImage()->ssaoPass(depthTexture().object, Layers->Normal, otherImageOf(*this), rendering.SSAOStrength,
                             float(rendering.Time), SSAO_RADIUS, SSAO_SAMPLES);
    FBO::unbind(1);
}

void GLComposit::renderSSSS()
{
    tracePass("SSSS");
    const Rendering& rendering = Rendering::instance();
    TAV_ASSERT(enable());
    currentImage()->ssssPass(depthTexture().object, Layers->Normal, otherImageOf(*this), rendering.SSSSStrength,
                             float(rendering.Time), SSSS_RADIUS, SSSS_SAMPLES);
    FBO::unbind(1);
}

} // namespace tav
