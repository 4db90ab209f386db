// The frame's post effects and the last steps of its image.
//
// Contents: the screen-space reflections; the bloom; tone mapping, lens aberration and noise; the
// accumulation; the table of effects with their conditions; renderPostEffects with shader-layer
// group 3, the final clamp and the hint mix.

#include "OpenGL/View/GLViewFrame.h"

#include "Assert.h"
#include "OpenGL/Device/NoiseTexture.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "OpenGL/Visuals/ShaderLayerRuns.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tav {

namespace {

// Uniform names of the reflection program, made once: the pass may run every frame.
const std::string SSR_IMAGE = "iImage", SSR_DEPTH = "iDepth", SSR_NORMAL = "iNormal", SSR_ROUGH_METAL = "iRoughMetal",
                  SSR_NOISE = "iNoise", SSR_SCREEN_TO_VIEW = "iScreenToView", SSR_VIEW_TO_SCREEN = "iViewToScreen",
                  SSR_FRAME = "iFrame", SSR_RESOLUTION = "iResolution", SSR_ROUGHNESS = "iRoughness",
                  SSR_RAYS = "iRAYS";

// The reflection program takes its cone from the roughness target for this value of iRoughness.
constexpr float CONE_FROM_ROUGHNESS = -1.0f;
// Otherwise the cone's cosine: a half angle of pi / 40, cos(0.0785398185).
constexpr float NARROW_CONE_COSINE = 0.99691733f;
// Bloom takes what lies above this sum of red, green and blue.
constexpr float BLOOM_THRESHOLD = 2.0f;

const float CLEAR_TO_ZERO[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The colour textures of a target without depth.
Texture2D* firstImage(const FBO& target) { return target.texture[0].object; }
Texture2D* secondImage(const FBO& target) { return target.texture[1].object; }

// The empty list of the images an addImagesPass adds, kept from frame to frame so that no frame
// allocates one.
std::vector<Texture*>& emptyImageList()
{
    static std::vector<Texture*> images;
    images.clear();
    return images;
}

// Blits the colour of the bound read framebuffer's whole (width x height) onto the whole of the
// bound draw framebuffer's `to`, filtered linearly.
void blitLinear(int width, int height, const FBO& to)
{
    glBlitFramebuffer(0, 0, width, height, 0, 0, to.Width, to.Height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void toneMap(GLView& view)
{
    tracePass("Tonemap");
    const Rendering& rendering = Rendering::instance();
    Texture2D* linear = view.swapImages();
    tonemapPass(linear, view.currentImage(), rendering.ExposureValue, rendering.Gamma, rendering.Tonemap);
}

void lensAberration(GLView& view)
{
    tracePass("Lens");
    const Rendering& rendering = Rendering::instance();
    Texture2D* sharp = view.swapImages();
    lensChromaPass(sharp, view.currentImage(), rendering.LensChromaStrength, rendering.LensChromaSamples,
                   int(rendering.LensChromaChannels));
}

void filmNoise(GLView& view)
{
    tracePass("Noise");
    Texture2D* clean = view.swapImages();
    noisePass(clean, view.currentImage(), int(view.frameCounter), Rendering::instance().NoiseStrength);
}

void bloom(GLView& view) { renderBloom(view); }

void fog(GLView& view) { view.renderFog(); }

struct PostEffect {
    bool (*enabled)(const GLView&, const Rendering&);
    void (*run)(GLView&);
};

// The effects in the order they run, each with the settings that switch it on. Wireframe images
// have no surfaces to reflect.
constexpr size_t POST_EFFECT_COUNT = 7;
const std::array<PostEffect, POST_EFFECT_COUNT> POST_EFFECTS = {{
    {[](const GLView&, const Rendering& r) {
         return r.Fog && r.RenderStyle != Rendering::DEPTH && r.RenderStyle != Rendering::NORMALS;
     },
     fog},
    {[](const GLView&, const Rendering& r) { return r.ScreenSpaceReflection && !r.Wireframe; }, renderReflections},
    {[](const GLView&, const Rendering& r) { return r.RenderStylePBRorCOLOR() && r.Bloom; }, bloom},
    {[](const GLView&, const Rendering& r) { return r.RenderStylePBRorCOLOR(); }, toneMap},
    {[](const GLView&, const Rendering& r) { return r.RenderStyleShowsPicture() && r.LensChromaticAberration; },
     lensAberration},
    {[](const GLView& view, const Rendering&) { return view.accumulate != 0; }, accumulateFrame},
    {[](const GLView&, const Rendering& r) { return r.RenderStyleShowsPicture() && r.Noise; }, filmNoise},
}};

} // namespace

void renderReflections(GLView& view)
{
    tracePass("SSR");
    const Rendering& rendering = Rendering::instance();
    const FrameUniforms& frame = rendering.frameUniforms;
    Texture2D* image = view.swapImages();
    FBO& target = *view.FXfbo;
    Texture2D* reflection = firstImage(target);
    TAV_ASSERT(view.FXfbo->enableDraw());
    selectDrawBuffer(reflection);
    glViewport(0, 0, target.Width, target.Height);
    glClearBufferfv(GL_COLOR, 0, CLEAR_TO_ZERO);

    const std::array<PassInput, 5> inputs{{{&SSR_IMAGE, image},
                                           {&SSR_DEPTH, view.depthTexture().object},
                                           {&SSR_NORMAL, view.Layers->Normal},
                                           {&SSR_ROUGH_METAL, view.Layers->RoughMetal},
                                           {&SSR_NOISE, gNoiseTexture}}};
    beginPass(ShaderManager::instance().ShaderSSR, reflection, inputs.data(), inputs.size());
    const ivec2 frameCoord = noiseFrameCoord(int(view.frameCounter));
    Shader::setUniformMatrix4(SSR_SCREEN_TO_VIEW, frame.iScreenToView.data());
    Shader::setUniformMatrix4(SSR_VIEW_TO_SCREEN, frame.iViewToScreen.data());
    Shader::setUniform(SSR_FRAME, frameCoord.x, frameCoord.y);
    Shader::setUniform(SSR_RESOLUTION, vec2(float(target.Width), float(target.Height)));
    Shader::setUniform(SSR_ROUGHNESS,
                       rendering.RenderStyle == Rendering::PBR ? CONE_FROM_ROUGHNESS : NARROW_CONE_COSINE);
    Shader::setUniform(SSR_RAYS, rendering.SSRRays);
    drawFullScreenQuad();
    endPass();

    TAV_ASSERT(view.enableDraw());
    glViewport(0, 0, view.Width, view.Height);
    addImageFactorPass(image, reflection, rendering.SSRStrength, view.currentImage());
}

// The blur levels are named as the checks of their binds name them: Blur0 the level read, Blur1
// the level written.
void renderBloom(GLVisual& visual)
{
    tracePass("Bloom");
    const std::vector<Shared<FBO>>& levels = visual.blurLevels;
    FBO* Blur0 = levels[0].object;
    TAV_ASSERT(Blur0->enableDraw());
    selectDrawBuffer(firstImage(*Blur0));
    TAV_ASSERT(visual.enableRead());
    glReadBuffer(GLenum(visual.currentImage()->attachment));
    blitLinear(visual.Width, visual.Height, *Blur0);
    glViewport(0, 0, Blur0->Width, Blur0->Height);
    thresholdMultiplyPass(visual.currentImage(), BLOOM_THRESHOLD, Rendering::instance().BloomValue, firstImage(*Blur0));
    blurPass(firstImage(*Blur0), secondImage(*Blur0), 1, false);
    for (size_t i = 1; i < levels.size(); ++i) {
        FBO* Blur1 = levels[i].object;
        Blur0 = levels[i - 1].object;
        TAV_ASSERT(Blur1->enableDraw());
        selectDrawBuffer(firstImage(*Blur1));
        TAV_ASSERT(Blur0->enableRead());
        glReadBuffer(GLenum(firstImage(*Blur0)->attachment));
        blitLinear(Blur0->Width, Blur0->Height, *Blur1);
        glViewport(0, 0, Blur1->Width, Blur1->Height);
        blurPass(firstImage(*Blur1), secondImage(*Blur1), int(i) + 1, false);
    }
    FBO::unbind(1);

    TAV_ASSERT(visual.enableDraw());
    glViewport(0, 0, visual.Width, visual.Height);
    std::vector<Texture*>& levelImages = emptyImageList();
    for (const Shared<FBO>& level : levels)
        levelImages.push_back(firstImage(*level));
    addImagesPass(levelImages, visual.currentImage(), true);
}

void accumulateFrame(GLView& view)
{
    tracePass("Accumulation");
    Texture2D* unclamped = view.swapImages();
    clampPass(unclamped, view.currentImage());
    OpenGLManager::instance().disable(GL_STENCIL_TEST);
    TAV_ASSERT(view.Accumulation->enableDraw());
    Texture2D* sum = firstImage(*view.Accumulation);
    if (++view.accumulatedFrames == 1) {
        selectDrawBuffer(sum);
        glClearBufferfv(GL_COLOR, 0, CLEAR_TO_ZERO);
    }
    std::vector<Texture*>& frameImage = emptyImageList();
    frameImage.push_back(view.currentImage());
    addImagesPass(frameImage, sum, true);
    TAV_ASSERT(view.enableDraw());
    const float share = 1.0f / float(view.accumulatedFrames);
    multiplyPass(sum, vec4(share, share, share, share), view.currentImage());
}

Texture2D* renderPostEffects(GLView& view)
{
    OpenGLManager& state = OpenGLManager::instance();
    const Rendering& rendering = Rendering::instance();
    // Every effect's condition is read before the first effect runs.
    std::array<bool, POST_EFFECT_COUNT> enabled;
    for (size_t i = 0; i < POST_EFFECT_COUNT; ++i)
        enabled[i] = POST_EFFECTS[i].enabled(view, rendering);
    if (std::find(enabled.begin(), enabled.end(), true) != enabled.end())
        state.disable(GL_STENCIL_TEST);
    for (size_t i = 0; i < POST_EFFECT_COUNT; ++i)
        if (enabled[i])
            POST_EFFECTS[i].run(view);

    tracePass("ShaderLayers3");
    renderFinalShaderLayers(view, rendering.frameUniforms, Rendering::FINAL);
    TAV_ASSERT(view.enableDraw());
    tracePass("Clamp");
    Texture2D* unclamped = view.swapImages();
    clampPass(unclamped, view.currentImage());
    // The transparent objects leave depth writes off, and the hints that follow clear the hint
    // layer's depth, which no clear reaches while they are off.
    state.setDepthMask(true);
    if (!view.accumulate) {
        view.accumulatedFrames = 0;
        if (view.hintsActive) {
            tracePass("Hints");
            state.disable(GL_DEPTH_TEST);
            Texture2D* unmarked = view.swapImages();
            // The hint layer's colour target follows its depth-stencil texture.
            mixAlphaPass(unmarked, view.HintsLayer->texture[1].object, view.currentImage());
        }
    }
    return view.currentImage();
}

} // namespace tav
