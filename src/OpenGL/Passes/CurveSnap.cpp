/*
 * Redirects a mouse pick to a nearby curve pixel: the GPU works out the image pixel in a single
 * fragment, and the CPU reads that fragment back. Draw and read both use the window's first
 * texture, so the same attachment is selected for each.
 */
#include "OpenGL/Passes/CurveSnap.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <string>

namespace tav {

namespace {

const std::string U_SNAP_NORMALS = "iNormal", U_SNAP_WINDOW_ORIGIN = "iMouse";

} // namespace

ivec2 snapToCurve(FBO& window, Texture2D& normals, int x, int y)
{
    TAV_ASSERT(window.Width == PICK_WINDOW_SIZE && window.Height == PICK_WINDOW_SIZE);
    TAV_ASSERT(window.enableDraw());
    const Shared<Texture2D>& target = window.texture.front();
    glDrawBuffer(GLenum(target->attachment));
    glViewport(0, 0, PICK_WINDOW_SIZE, PICK_WINDOW_SIZE);
    OpenGLManager& gl = OpenGLManager::instance();
    gl.setEnabled(GL_DEPTH_TEST, false);
    gl.setEnabled(GL_STENCIL_TEST, false);
    // Only the centre pixel is read: the others are not worth a fragment each.
    gl.setEnabled(GL_SCISSOR_TEST, true);
    // The quad still spans the whole viewport, so the surviving fragment keeps its window position
    // (8, 8).
    glScissor(PICK_WINDOW_HALF, PICK_WINDOW_HALF, 1, 1);
    // Reused: hover picks run every frame, and a list allocates nothing once grown.
    static GLObjectList m;
    m.add(ShaderManager::instance().ShaderGrowIDs);
    m.add(&normals);
    TAV_ASSERT(m.enable());
    Shader::setUniform(U_SNAP_NORMALS, normals.unit());
    // The window's lower left corner in image pixels: a pick at x = 100 gives 92, and 92 + 8 is
    // 100 again.
    Shader::setUniform(U_SNAP_WINDOW_ORIGIN, x - PICK_WINDOW_HALF, y - PICK_WINDOW_HALF);
    drawFullScreenQuad();
    gl.setEnabled(GL_SCISSOR_TEST, false);
    m.clear();

    TAV_ASSERT(window.enableRead());
    glReadBuffer(GLenum(target->attachment));
    // Starts as the mouse pixel, which remains the answer if GL rejects the read.
    ivec2 pixel(x, y);
    glReadPixels(PICK_WINDOW_HALF, PICK_WINDOW_HALF, 1, 1, GL_RG_INTEGER, GL_INT, &pixel);
    FBO::unbind(2);
    return pixel;
}

} // namespace tav
