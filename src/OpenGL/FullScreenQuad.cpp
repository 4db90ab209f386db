#include "OpenGL/FullScreenQuad.h"

#include "OpenGL/GL.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/OpenGLManager.h"

namespace tav {

void drawFullScreenQuad()
{
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_CULL_FACE);
    // An element's vertex array may still be bound; its enabled arrays could be shorter than the strip.
    state.bindVertexArray(sharedVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace tav
