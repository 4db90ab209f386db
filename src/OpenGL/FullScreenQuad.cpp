#include "OpenGL/FullScreenQuad.h"

#include "OpenGL/GL.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/OpenGLManager.h"

namespace tav {

void drawFullScreenQuad()
{
    OpenGLManager::instance().disable(GL_CULL_FACE);
    bindAttributelessVertexArray();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void bindAttributelessVertexArray() { OpenGLManager::instance().bindVertexArray(sharedVertexArray); }

} // namespace tav
