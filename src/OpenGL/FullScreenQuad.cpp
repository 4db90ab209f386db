/*
 * Draws without vertex attributes; every draw goes through drawGeneratedVertices, which binds the
 * shared vertex array first, since core GL needs one bound even when unused.
 */
#include "OpenGL/FullScreenQuad.h"

#include "OpenGL/GL.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/OpenGLManager.h"

namespace tav {

void bindAttributelessVertexArray() { OpenGLManager::instance().bindVertexArray(sharedVertexArray); }

void drawGeneratedVertices(GLenum mode, int count)
{
    bindAttributelessVertexArray();
    glDrawArrays(mode, 0, count);
}

void drawFullScreenQuad()
{
    OpenGLManager::instance().disable(GL_CULL_FACE);
    drawGeneratedVertices(GL_TRIANGLE_STRIP, 4);
}

} // namespace tav
