/*
 * Builds, resizes and frees the targets whose sizes follow the view's, and clears its layers. The
 * constructor and resize take the blur sizes from the same scales and rounding, so both give equal
 * levels.
 */
#include "OpenGL/Visuals/GLVisual.h"

#include "Assert.h"
#include "OpenGL/Passes/DepthRange.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/TRenderState.h"

namespace tav {

namespace {

// Truncates: a side of 101 at 0.125 gives 12.
int scaledSide(int side, float scale) { return int(float(side) * scale); }

constexpr ColourTargetFormat BLUR_IMAGE = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR};

} // namespace

GLVisual::GLVisual(int width, int height, bool mipmaps)
    : GLComposit(width, height, mipmaps), Transparent(new GLComposit(width, height, false)),
      minMaxChain(buildMinMaxChain(width, height))
{
    for (float scale : blurScales)
        blurLevels.push_back(Shared<FBO>(
            new FBO(dsNone, scaledSide(width, scale), scaledSide(height, scale), {BLUR_IMAGE, BLUR_IMAGE})));
}

GLVisual::~GLVisual() { deleteMinMaxChain(); }

void GLVisual::deleteMinMaxChain()
{
    for (FBOTexture* level : minMaxChain)
        delete level;
    // Emptied so that no deleted level can be deleted twice.
    minMaxChain.clear();
}

bool GLVisual::resize(int width, int height)
{
    // The base knows the old size, so it is asked before anything else changes.
    if (!GLComposit::resize(width, height))
        return false;
    if (ShaderLayersFbo)
        TAV_ASSERT(ShaderLayersFbo->resize(width, height));
    TAV_ASSERT(Transparent->resize(width, height));
    for (size_t i = 0; i < blurLevels.size(); ++i)
        blurLevels[i]->resize(scaledSide(width, blurScales[i]), scaledSide(height, blurScales[i]));
    // The chain is built for one size, so it is replaced, not resized.
    deleteMinMaxChain();
    minMaxChain = buildMinMaxChain(width, height);
    return true;
}

void GLVisual::clearLayers()
{
    const int kind = Rendering::instance().RenderStylePBRorCOLOR() ? rtOPAQUE : rtSIMPLE;
    Layers->clear(TRenderState(kind, true, false, false), nullptr);
}

} // namespace tav
