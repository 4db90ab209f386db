// The screen-space passes of a visual after the composite: normals from depth, the outlines on
// the visual and on Transparent, and the depth fog.

#include "OpenGL/Visuals/GLVisual.h"

#include "Assert.h"
#include "OpenGL/Passes/ImageFilters.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Visuals/PassTrace.h"

namespace tav {

namespace {

// Normal := the normals of the depth surface, its render flags kept.
void rebuildNormalsFromDepth(GLLayer& layers, const Matrix4f& screenToView)
{
    TAV_ASSERT(layers.enable());
    layers.Normal->normalsPass(layers.NormalCopy, layers.depthTexture().object, screenToView);
}

// Outlines mark shapes; in wireframe the lines are the shapes, and DEPTH and NORMALS show values.
bool outlinesShown(const Rendering& rendering)
{
    return rendering.Contours && !rendering.Wireframe && rendering.RenderStyle != Rendering::DEPTH
        && rendering.RenderStyle != Rendering::NORMALS;
}

// `pass` on the visual, then on Transparent where the style composites it and it has content.
template <class Pass>
void outlineVisualAndTransparent(GLVisual& visual, Pass pass)
{
    const Rendering& rendering = Rendering::instance();
    if (!outlinesShown(rendering))
        return;
    pass(visual);
    if (rendering.RenderStylePBRorCOLOR() && visual.hasTransparentContent())
        pass(*visual.Transparent);
}

} // namespace

void GLVisual::renderNormals(const Matrix4& screenToView)
{
    if (opaquePasses == 0 && transparentPasses == 0)
        return;
    tracePass("Normals");
    const Matrix4f matrix = toFloatMatrix4(screenToView);
    if (opaquePasses != 0)
        rebuildNormalsFromDepth(*Layers, matrix);
    if (transparentPasses != 0)
        rebuildNormalsFromDepth(*Transparent->Layers, matrix);
    FBO::unbind(1);
}

void GLVisual::renderContours()
{
    outlineVisualAndTransparent(*this, [](GLComposit& composite) { composite.contourPass(); });
}

void GLVisual::renderSelection(const IdMasks& masks)
{
    outlineVisualAndTransparent(*this, [&masks](GLComposit& composite) { composite.selectionPass(masks); });
}

void GLVisual::renderFog()
{
    tracePass("Fog");
    Texture2D* previous = swapImages();
    Rendering& rendering = Rendering::instance();
    if (rendering.AutoDepthRange)
        takeFrameDepthRange();
    TAV_ASSERT(enableDraw());
    fogPass(previous, depthTexture().object, rendering.DepthOffset, rendering.DepthScale, rendering.backgroundColor(),
            currentImage());
}

} // namespace tav
