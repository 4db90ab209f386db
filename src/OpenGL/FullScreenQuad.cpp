#include "OpenGL/FullScreenQuad.h"

#include "OpenGL/GL.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/OpenGLManager.h"

namespace tav {

void drawGeneratedVertices(GLenum mode, int count)
{
    OpenGLManager::instance().bindVertexArray(sharedVertexArray);
    glDrawArrays(mode, 0, count);
}

void drawFullScreenQuad()
{
    OpenGLManager::instance().disable(GL_CULL_FACE);
    drawGeneratedVertices(GL_TRIANGLE_STRIP, 4);
}

} // namespace tav
