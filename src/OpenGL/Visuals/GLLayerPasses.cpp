// The layer passes of tav::GLLayer: the instance lists rasterised into the layer with the stencil
// marking every drawn pixel, the decals blended over them where the stencil is set, and the
// multiplied and added lists drawn into a composite image. State goes through the GL state cache;
// the per-draw-buffer masks and blend factors are set directly, and the cache is told to forget
// the blending it no longer knows.

#include "OpenGL/Visuals/GLLayer.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/RenderOutputs.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Tools/Tools.h"

namespace tav {

namespace {

// The composite image a multiplied or added list draws into.
constexpr GLuint PASS_IMAGE_BUFFER = 0;

constexpr GLuint PASS_STENCIL_BITS = 255;
constexpr GLint DRAWN_STENCIL = 1;

using MapRenderer = void (InstanceLists::*)(const TRenderState&, bool, int32_t*);

void setDepthTestByOption(OpenGLManager& state)
{
    if (Rendering::instance().DepthTest)
        state.enable(GL_DEPTH_TEST);
    else
        state.disable(GL_DEPTH_TEST);
}

// Draws with `draw` between the polygon modes the Wireframe option asks for.
template <class Draw>
void drawWithPolygonMode(Draw draw)
{
    const bool wireframe = Rendering::instance().Wireframe;
    if (wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    draw();
    if (wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// One map of the lists with the render settings' group option and draw number.
void drawMap(InstanceLists& lists, MapRenderer renderer, const TRenderState& kind)
{
    Rendering& rendering = Rendering::instance();
    drawWithPolygonMode([&] { (lists.*renderer)(kind, rendering.Groups, &rendering.ObjectIndex); });
}

// After a blended pass (decals, the multiplied and added lists): blending, stencil, culling and
// the depth test off, depth writes on; the cache forgets the per-buffer blending set behind it.
void endBlendedPass(OpenGLManager& state)
{
    state.forgetBlending();
    state.disable(GL_BLEND);
    state.disable(GL_STENCIL_TEST);
    state.disable(GL_CULL_FACE);
    state.setDepthMask(true);
    state.disable(GL_DEPTH_TEST);
}

// The multiplied and added lists: blended into draw buffer 0 with the given factors.
void drawBlendedList(InstanceLists& lists, MapRenderer renderer, const TRenderState& kind, GLenum source,
                     GLenum destination)
{
    if (lists.size() == 0)
        return;
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_CULL_FACE);
    setDepthTestByOption(state);
    state.setDepthMask(false);
    state.disable(GL_STENCIL_TEST);
    state.enable(GL_BLEND);
    glBlendEquationi(PASS_IMAGE_BUFFER, GL_FUNC_ADD);
    glBlendFunci(PASS_IMAGE_BUFFER, source, destination);
    drawMap(lists, renderer, kind);
    endBlendedPass(state);
}

} // namespace

void GLLayer::renderLists(const TRenderState& kind, bool clearFirst, InstanceLists& lists, GLLayer* source)
{
    if (clearFirst)
        clear(kind, source);
    if (lists.size() == 0)
        return;
    normalsNormalized = false;
    if (!clearFirst)
        setDrawBuffers(kind);
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_CULL_FACE);
    setDepthTestByOption(state);
    writeNormalBuffer(true);
    state.enable(GL_STENCIL_TEST);
    state.stencilMask(PASS_STENCIL_BITS);
    state.stencilFunc(GL_ALWAYS, DRAWN_STENCIL, 1);
    state.stencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    Rendering& rendering = Rendering::instance();
    drawWithPolygonMode([&] { renderInstanceLists(lists, kind, rendering.Groups, &rendering.ObjectIndex); });
    state.disable(GL_STENCIL_TEST);
    state.disable(GL_CULL_FACE);
    state.disable(GL_DEPTH_TEST);
    writeNormalBuffer(true);
}

void GLLayer::renderDecals(const TRenderState& kind, InstanceLists& lists)
{
    if (lists.size() == 0)
        return;
    setDrawBuffers(kind);
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_CULL_FACE);
    setDepthTestByOption(state);
    state.setDepthMask(false);
    // Decals keep the surface's normal and change its render flags only.
    glColorMaski(OutputNormal, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    state.enable(GL_STENCIL_TEST);
    state.stencilOnDrawnPixels();

    state.enable(GL_BLEND);
    struct BufferBlend {
        RenderOutput buffer;
        GLenum source, destination;
    };
    const BufferBlend blends[] = {{OutputRoughMetal, GL_ONE, GL_ONE},
                                  {OutputColorAlpha, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                  {OutputLightThick, GL_ONE, GL_ONE},
                                  {OutputNormal, GL_ONE, GL_ZERO}};
    for (const BufferBlend& b : blends) {
        glBlendEquationi(b.buffer, GL_FUNC_ADD);
        glBlendFunci(b.buffer, b.source, b.destination);
    }
    drawMap(lists, &InstanceLists::renderMap2, kind);
    endBlendedPass(state);
    writeNormalBuffer(true);
}

void GLLayer::renderMultiplyList(const TRenderState& kind, InstanceLists& lists)
{
    drawBlendedList(lists, &InstanceLists::renderMap3, kind, GL_DST_COLOR, GL_ZERO);
}

void GLLayer::renderAdditiveList(const TRenderState& kind, InstanceLists& lists)
{
    drawBlendedList(lists, &InstanceLists::renderMap4, kind, GL_SRC_ALPHA, GL_ONE);
}

} // namespace tav
