/*
 * Saves and restores the GL state that the clay's passes disturb, and copies whole textures
 * between GL and memory. The scope takes framebuffer names and the program from cached values, not
 * from GL, so those must match GL when it is constructed. Its destructor updates the caches along
 * with GL, which keeps later cached binds correct.
 */
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Shaders/Shader.h"

#include <utility>

namespace tav {

ClayPassScope::ClayPassScope()
    : drawFramebuffer(gDrawFramebuffer), readFramebuffer(gReadFramebuffer), program(Shader::CURRENT),
      programId(Shader::CURRENT_ID), depthTest(OpenGLManager::instance().isEnabled(GL_DEPTH_TEST)),
      stencilTest(OpenGLManager::instance().isEnabled(GL_STENCIL_TEST))
{
    glGetIntegerv(GL_VIEWPORT, viewport.data());
}

ClayPassScope::~ClayPassScope()
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    bindDrawFramebufferName(drawFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    // The line above calls GL directly, so the cached name is set by hand to match.
    gReadFramebuffer = readFramebuffer;
    // A program in use without a Shader object is known by its id alone and is restored through
    // that.
    if (program)
        program->enable();
    else
        useProgram(programId);
    OpenGLManager& cache = OpenGLManager::instance();
    for (const auto& [capability, on] :
         {std::pair<GLenum, bool>{GL_DEPTH_TEST, depthTest}, {GL_STENCIL_TEST, stencilTest}})
        on ? cache.enable(capability) : cache.disable(capability);
}

void bindDrawFramebufferName(GLuint name)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    gDrawFramebuffer = name;
}

void readWholeTexture(Texture2D* t, void* texels)
{
    TAV_ASSERT(t->enable());
    glGetTexImage(GL_TEXTURE_2D, 0, t->format, t->type, texels);
    t->disable();
}

void writeWholeTexture(Texture2D* t, const void* texels)
{
    TAV_ASSERT(t->enable());
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(t->internalFormat), t->width(), t->height(), 0, t->format, t->type, texels);
    t->disable();
}

} // namespace tav
