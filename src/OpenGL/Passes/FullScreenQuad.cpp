/*
 * Draws without vertex data: the quad turns culling off, then relies on the generated-vertices
 * draw, which binds the shared vertex array before it issues the vertices.
 */
#include "OpenGL/Passes/FullScreenQuad.h"

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Widget/GLWidget.h"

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
