/*
 * Hints are drawn into off-screen targets holding depth, colour and ids, and the overlay target is
 * then merged into the other by a full-screen pass. A batch starts with prepareHintTarget. Once
 * the overlay's batch is finished, compositeHintsOverlay darkens the id borders inside the overlay
 * itself and hands it to copyHintPixels, which writes into whatever target is bound.
 */
#include "OpenGL/View/HintTargets.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/GLView.h"

#include <string>

namespace tav {

namespace {

// The texture list of a hint target.
constexpr size_t OVERLAY_DEPTH_TEXTURE = 0, OVERLAY_COLOUR_TEXTURE = 1, OVERLAY_ID_TEXTURE = 2;

const std::string COPY_DEPTH = "iDepth", COPY_COLOUR = "iColor", COPY_IDS = "iIds";

// The dark line along the borders of differently named hint pixels.
const vec4 HINT_CONTOUR(0.0f, 0.0f, 0.0f, 0.7f);

void selectHintDrawBuffers(const FBO& hints)
{
    // Colour in slot 0 and ids in slot 1 is the order that both the clears in prepareHintTarget
    // and the copy pass count on.
    const GLenum buffers[2] = {GLenum(hints.texture[OVERLAY_COLOUR_TEXTURE]->attachment),
                               GLenum(hints.texture[OVERLAY_ID_TEXTURE]->attachment)};
    glDrawBuffers(2, buffers);
}

} // namespace

void prepareHintTarget(FBO& hints)
{
    FBO* Hints = &hints;
    TAV_ASSERT(Hints->enableDraw());
    selectHintDrawBuffers(hints);
    const GLfloat noColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLint noIds[4] = {0, 0, 0, 0};
    // A depth of 1 is what later marks a pixel as undrawn, so the copy skips it.
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    glClearBufferfv(GL_COLOR, 0, noColour);
    glClearBufferiv(GL_COLOR, 1, noIds);
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
}

void compositeHintsOverlay(GLView& view)
{
    if (!view.hintsActive)
        return;
    FBO* HintsOverlayLayer = view.HintsOverlayLayer.object;
    FBO* HintsLayer = view.HintsLayer.object;
    TAV_ASSERT(HintsOverlayLayer->enableDraw());
    // Contours are drawn while the overlay is still separate, so ids already in HintsLayer cause
    // no borders here.
    HintsOverlayLayer->texture[OVERLAY_COLOUR_TEXTURE]->simpleContourPass(
        HintsOverlayLayer->texture[OVERLAY_ID_TEXTURE].object, HINT_CONTOUR);

    TAV_ASSERT(HintsLayer->enableDraw());
    selectHintDrawBuffers(*HintsLayer);
    copyHintPixels(*HintsOverlayLayer);
}

void copyHintPixels(FBO& source)
{
    Texture2D* depth = source.texture[OVERLAY_DEPTH_TEXTURE].object;
    Texture2D* colour = source.texture[OVERLAY_COLOUR_TEXTURE].object;
    Texture2D* ids = source.texture[OVERLAY_ID_TEXTURE].object;
    GLObjectList m;
    m.add(ShaderManager::instance().ShaderCopyHints);
    m.add(depth);
    m.add(colour);
    m.add(ids);
    TAV_ASSERT(m.enable());
    Shader::setUniform(COPY_DEPTH, depth->unit());
    Shader::setUniform(COPY_COLOUR, colour->unit());
    Shader::setUniform(COPY_IDS, ids->unit());
    OpenGLManager& state = OpenGLManager::instance();
    // GL_ALWAYS lets the overlay win even over nearer hints. The test still has to be enabled,
    // because OpenGL writes no depth while it is off.
    state.enable(GL_DEPTH_TEST);
    state.depthFunc(GL_ALWAYS);
    state.setDepthMask(true);
    drawFullScreenQuad();
    state.depthFunc(GL_LESS);
    m.clear();
    useProgram(0);
}

} // namespace tav
