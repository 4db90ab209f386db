/*
 * Builds a G-buffer's colour textures from one table and keeps two orders apart: the attachment
 * order in which they are created and the output order in which the scene programs write. Clearing
 * and drawing both go through setDrawBuffers, and the normals are renormalised once after drawing.
 * The stencil ties the steps together: clear sets it to 0, so a non-zero value marks what was
 * drawn since. copyFrom takes over another layer's content instead, limited to what the current
 * render style needs.
 */
#include "OpenGL/Visuals/GLLayer.h"

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/RenderOutputs.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"

#include <array>
#include <initializer_list>

namespace tav {

namespace {

using LayerTarget = Texture2D* GLLayer::*;

struct LayerTargetFormat {
    LayerTarget target;
    ColourTargetFormat colour;
};

// Creation order, and so attachment order.
const LayerTargetFormat layerTargetFormats[] = {
    {&GLLayer::RoughMetal, {GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_LINEAR}},
    {&GLLayer::ColorAlpha, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR}},
    {&GLLayer::LightThick, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR}},
    {&GLLayer::Normal, {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR}},
    {&GLLayer::ObjectItemsElement, {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST}},
    {&GLLayer::ComponentPatchFaces, {GL_RGB32I, GL_RGB_INTEGER, GL_INT, GL_NEAREST}},
    {&GLLayer::NormalCopy, {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR}},
};

// The targets at the output locations of the scene programs.
const std::array<LayerTarget, 6> drawBufferTargets = {
    &GLLayer::ObjectItemsElement, &GLLayer::ComponentPatchFaces, &GLLayer::Normal,
    &GLLayer::RoughMetal,         &GLLayer::ColorAlpha,          &GLLayer::LightThick};

constexpr GLint CLEARED_STENCIL = 0;
constexpr GLuint ALL_STENCIL_BITS = 255;

// One rectangle serves both sides, so the two layers must be equal in size. GL accepts depth,
// stencil and integer blits only with GL_NEAREST.
void blitWhole(const FBO& layer, GLbitfield buffers)
{
    glBlitFramebuffer(0, 0, layer.Width, layer.Height, 0, 0, layer.Width, layer.Height, buffers, GL_NEAREST);
}

} // namespace

GLLayer::GLLayer(const FBO& depthSource) : FBO(depthSource, true) { createTextures(); }

GLLayer::GLLayer(int width, int height) : FBO(dsDepthStencil, width, height) { createTextures(); }

void GLLayer::createTextures()
{
    for (const LayerTargetFormat& f : layerTargetFormats)
        this->*f.target = addColourTarget(f.colour);
}

void GLLayer::setDrawBuffers(const TRenderState& kind)
{
    TAV_ASSERT(enableDraw());
    std::array<GLenum, drawBufferTargets.size()> buffers;
    // Draw buffer i is the attachment of the target at output location i; Normal, for instance, is
    // created fourth but written at location 2.
    for (size_t i = 0; i < buffers.size(); ++i)
        buffers[i] = GLenum((this->*drawBufferTargets[i])->attachment);
    const GLsizei count = kind.kind == rtSIMPLE ? SIMPLE_OUTPUTS : GLsizei(buffers.size());
    glDrawBuffers(count, buffers.data());
}

void GLLayer::clear(const TRenderState& kind, GLLayer* source)
{
    TAV_ASSERT(enableDraw());
    const Rendering& rendering = Rendering::instance();
    const bool keepColor = rendering.RenderStylePBRorCOLOR() && !source && rendering.KeepColorTarget;
    setDrawBuffers(kind);
    // Clears obey the stencil write mask, so a narrower mask left by an earlier pass would let old
    // bits survive.
    OpenGLManager::instance().stencilMask(ALL_STENCIL_BITS);

    const GLint noIds[4] = {0, 0, 0, 0};
    const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, CLEARED_STENCIL);
    glClearBufferiv(GL_COLOR, OutputObjectItemsElement, noIds);
    glClearBufferiv(GL_COLOR, OutputComponentPatchFaces, noIds);
    glClearBufferfv(GL_COLOR, OutputNormal, zero);
    if (kind.kind != rtSIMPLE) {
        glClearBufferfv(GL_COLOR, OutputRoughMetal, zero);
        if (!keepColor)
            clearToBackground(OutputColorAlpha);
        glClearBufferfv(GL_COLOR, OutputLightThick, zero);
    }

    // Only depth is taken, after the clear: the source's surfaces hide what lies behind them while
    // the stencil stays 0, so they do not count as drawn here.
    if (source) {
        TAV_ASSERT(source->enableRead());
        blitWhole(*this, GL_DEPTH_BUFFER_BIT);
        unbind(1);
    }
}

void GLLayer::copyFrom(GLLayer* source, bool withIds)
{
    TAV_ASSERT(source->Width == Width && source->Height == Height);
    TAV_ASSERT(source->texture.size() == texture.size());
    TAV_ASSERT(enableDraw());
    TAV_ASSERT(source->enableRead());
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    blitWhole(*this, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // A colour blit writes its one read buffer to all selected draw buffers, so each target needs
    // its own pair and its own blit.
    auto copyTarget = [&](LayerTarget target) {
        glDrawBuffer(GLenum((this->*target)->attachment));
        glReadBuffer(GLenum((source->*target)->attachment));
        blitWhole(*this, GL_COLOR_BUFFER_BIT);
    };
    if (withIds)
        for (LayerTarget target : {&GLLayer::ObjectItemsElement, &GLLayer::ComponentPatchFaces})
            copyTarget(target);
    copyTarget(&GLLayer::Normal);
    if (Rendering::instance().RenderStylePBRorCOLOR())
        for (LayerTarget target : {&GLLayer::ColorAlpha, &GLLayer::LightThick})
            copyTarget(target);
    if (Rendering::instance().RenderStyle == Rendering::PBR)
        copyTarget(&GLLayer::RoughMetal);
    unbind(1);
}

void GLLayer::normalizeNormals()
{
    if (normalsNormalized)
        return;
    TAV_ASSERT(enable());
    Normal->normalizePass(NormalCopy);
    unbind(1);
    // renderLists resets this when it draws a list; renderDecals does not, as it masks off xyz of
    // Normal and leaves the directions alone.
    normalsNormalized = true;
}

} // namespace tav
