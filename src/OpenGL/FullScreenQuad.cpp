#include "OpenGL/FullScreenQuad.h"

#include "OpenGL/GL.h"
#include "OpenGL/OpenGLManager.h"

namespace tav {

void drawFullScreenQuad()
{
    OpenGLManager::instance().disable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace tav
