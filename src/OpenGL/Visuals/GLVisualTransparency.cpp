// The transparent objects mixed over the opaque image: the opaque image is blurred once down the
// blur levels, then Transparent's composite is mixed over it where Transparent's stencil marks
// transparent geometry, each pixel reading the opaque image displaced by its normal and blurred
// by its roughness.

#include "OpenGL/Visuals/GLVisual.h"

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"

#include <algorithm>
#include <array>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: the pass runs every frame.
const std::string MIX_OPAQUES[] = {"Opaques[0]", "Opaques[1]", "Opaques[2]", "Opaques[3]", "Opaques[4]"};
const std::string MIX_TRANSPARENT = "Transparent", MIX_REFRACTION = "Refraction", MIX_NORMAL = "Normal",
                  MIX_MATERIAL = "Material", MIX_WH = "wh", MIX_OPAQUE_DEPTH = "OpaqueDepth",
                  MIX_TRANSPARENT_DEPTH = "TransparentDepth";

// A refraction of strength 1 displaces by a tenth of the smaller side, in texture coordinates.
constexpr double REFRACTION_REACH = 0.1;

vec2 refractionScale(int width, int height)
{
    const double reach = REFRACTION_REACH * std::min(width, height);
    return vec2(float(reach / width), float(reach / height));
}

void blitColour(int width, int height, GLenum filter)
{
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
}

// Level n (from 1) receives level n - 1 (the opaque image before the first) scaled to its size and
// blurs it n times, so it holds 1 + 2 + ... + n iterations in all. Leaves the last level bound for
// drawing with its viewport.
void blurDownLevels(FBO& visual, Texture2D* opaque, const std::vector<Shared<FBO>>& levels)
{
    FBO* Blur0 = &visual; // the level read
    Texture2D* source = opaque;
    int iterations = 0;
    for (const Shared<FBO>& level : levels) {
        FBO* Blur1 = level.object; // the level written
        // Drawing is bound first: the first bind of a level makes its framebuffer, which leaves no
        // framebuffer bound for reading.
        TAV_ASSERT(Blur1->enableDraw());
        Texture2D* image = Blur1->texture[0].object;
        selectDrawBuffer(image);
        TAV_ASSERT(Blur0->enableRead());
        glReadBuffer(GLenum(source->attachment));
        glBlitFramebuffer(0, 0, Blur0->Width, Blur0->Height, 0, 0, Blur1->Width, Blur1->Height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glViewport(0, 0, Blur1->Width, Blur1->Height);
        blurPass(image, Blur1->texture[1].object, ++iterations, false);
        Blur0 = Blur1;
        source = image;
    }
}

} // namespace

void GLVisual::renderTransparency()
{
    if (!Rendering::instance().RenderStylePBRorCOLOR() || !hasTransparentContent())
        return;
    tracePass("Transparency");

    Texture2D* opaque = swapImages();
    blurDownLevels(*this, opaque, blurLevels);
    glViewport(0, 0, Width, Height);

    // Transparent's current image starts as the opaque image, which pixels without transparent
    // geometry keep; the mix reads the transparent composite from the other image.
    TAV_ASSERT(Transparent->enableDraw());
    Texture2D* transparentColour = Transparent->swapImages();
    selectDrawBuffer(Transparent->currentImage());
    TAV_ASSERT(enableRead());
    glReadBuffer(GLenum(opaque->attachment));
    blitColour(Width, Height, GL_NEAREST);
    FBO::unbind(1);

    // With a second layer pass, opaque geometry drawn after the first pass's transparent surfaces
    // may cover them, so the mix tests the depths.
    const bool testOpaque = transparentPasses >= 2;
    ShaderManager& programs = ShaderManager::instance();
    Shader* program = testOpaque ? programs.ShaderMixRefractTestOpaque : programs.ShaderMixRefract;
    const GLLayer& layers = *Transparent->Layers;
    const std::array<PassInput, 11> inputs{{
        {&MIX_OPAQUES[0], opaque},
        {&MIX_OPAQUES[1], blurLevels[0]->texture[0].object},
        {&MIX_OPAQUES[2], blurLevels[1]->texture[0].object},
        {&MIX_OPAQUES[3], blurLevels[2]->texture[0].object},
        {&MIX_OPAQUES[4], blurLevels[3]->texture[0].object},
        {&MIX_TRANSPARENT, transparentColour},
        {&MIX_REFRACTION, layers.LightThick},
        {&MIX_NORMAL, layers.Normal},
        {&MIX_MATERIAL, layers.RoughMetal},
        {&MIX_OPAQUE_DEPTH, testOpaque ? depthTexture().object : nullptr},
        {&MIX_TRANSPARENT_DEPTH, testOpaque ? Transparent->depthTexture().object : nullptr},
    }};
    beginPass(program, Transparent->currentImage(), inputs.data(), inputs.size());
    Shader::setUniform(MIX_WH, refractionScale(Width, Height));
    OpenGLManager& state = OpenGLManager::instance();
    // Depth writes stay off after the pass; the frame's last steps turn them on again.
    state.setDepthMask(false);
    state.disable(GL_DEPTH_TEST);
    state.enable(GL_STENCIL_TEST);
    state.stencilOnDrawnPixels();
    drawFullScreenQuad();
    state.disable(GL_STENCIL_TEST);
    endPass();

    TAV_ASSERT(enableDraw());
    selectDrawBuffer(currentImage());
    TAV_ASSERT(Transparent->enableRead());
    glReadBuffer(GLenum(Transparent->currentImage()->attachment));
    blitColour(Width, Height, GL_NEAREST);
    FBO::unbind(1);
}

} // namespace tav
