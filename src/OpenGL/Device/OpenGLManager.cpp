/*
 * Remembers the GL state last requested and skips calls that would repeat it. Most setters compare
 * their arguments with the cached values, call OpenGL on a difference and then store the new ones;
 * `setEnabled`, `setDepthMask` and `setVertexArray` call it unconditionally. `resetState` is built
 * from these setters, while the two forget methods touch the cache alone.
 */
#include "OpenGL/Device/OpenGLManager.h"

namespace tav {

bool OpenGLManager::isEnabled(GLenum capability) const
{
    // Looked up with `find` so that a query adds no entry to the map.
    const auto found = capabilities.find(capability);
    return found != capabilities.end() && found->second;
}

void OpenGLManager::setEnabled(GLenum capability, bool on)
{
    capabilities[capability] = on;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void OpenGLManager::enable(GLenum capability)
{
    // `[]` inserts false for a capability not seen before, and the reference lets the last line
    // update that same entry.
    bool& on = capabilities[capability];
    if (on)
        return;
    glEnable(capability);
    on = true;
}

void OpenGLManager::disable(GLenum capability)
{
    bool& on = capabilities[capability];
    if (!on)
        return;
    glDisable(capability);
    on = false;
}

void OpenGLManager::blendFunc(GLenum source, GLenum destination)
{
    if (source == cachedBlendSource && destination == cachedBlendDestination)
        return;
    glBlendFunc(source, destination);
    cachedBlendSource = source;
    cachedBlendDestination = destination;
}

void OpenGLManager::blendEquation(GLenum mode)
{
    if (mode == cachedBlendEquation)
        return;
    glBlendEquation(mode);
    cachedBlendEquation = mode;
}

// No valid argument equals `UNSET`, so the comparisons in `blendFunc` and `blendEquation` both
// fail next time.
void OpenGLManager::forgetBlending() { cachedBlendSource = cachedBlendDestination = cachedBlendEquation = UNSET; }

void OpenGLManager::cullFace(GLenum face)
{
    if (face == cachedCullFace)
        return;
    glCullFace(face);
    cachedCullFace = face;
}

void OpenGLManager::stencilMask(GLuint mask)
{
    if (stencilWriteMaskKnown && mask == cachedStencilWriteMask)
        return;
    glStencilMask(mask);
    stencilWriteMaskKnown = true;
    cachedStencilWriteMask = mask;
}

void OpenGLManager::bindVertexArray(GLuint name)
{
    if (name != cachedVertexArray)
        setVertexArray(name);
}

void OpenGLManager::setVertexArray(GLuint name)
{
    glBindVertexArray(name);
    cachedVertexArray = name;
}

void OpenGLManager::deleteVertexArray(GLuint name)
{
    glDeleteVertexArrays(1, &name);
    // Without this, a new vertex array that OpenGL gives the same name would look already bound,
    // and `bindVertexArray` would skip it.
    if (name == cachedVertexArray)
        cachedVertexArray = 0;
}

void OpenGLManager::depthFunc(GLenum function)
{
    if (function == cachedDepthFunc)
        return;
    glDepthFunc(function);
    cachedDepthFunc = function;
}

void OpenGLManager::setDepthMask(bool on)
{
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    cachedDepthMask = on;
}

void OpenGLManager::stencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (function == cachedStencilFunc && reference == cachedStencilReference && mask == cachedStencilMask)
        return;
    glStencilFunc(function, reference, mask);
    cachedStencilFunc = function;
    cachedStencilReference = reference;
    cachedStencilMask = mask;
}

void OpenGLManager::stencilOp(GLenum stencilFail, GLenum depthFail, GLenum depthPass)
{
    if (stencilFail == cachedStencilOp[0] && depthFail == cachedStencilOp[1] && depthPass == cachedStencilOp[2])
        return;
    glStencilOp(stencilFail, depthFail, depthPass);
    cachedStencilOp[0] = stencilFail;
    cachedStencilOp[1] = depthFail;
    cachedStencilOp[2] = depthPass;
}

void OpenGLManager::stencilOnDrawnPixels()
{
    // The test compares 0 with the stored value under the mask: a stencil of 2 passes, 0 fails.
    stencilFunc(GL_NOTEQUAL, 0, 0xFF);
    stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Blend factors, cull face, stencil operations, stencil write mask and vertex array are not reset;
// they carry over from whatever was drawn before.
void OpenGLManager::resetState()
{
    // `setEnabled` and not `enable`, so that a switch changed outside the cache is corrected as
    // well.
    setEnabled(GL_DEPTH_TEST, true);
    setEnabled(GL_CULL_FACE, false);
    setEnabled(GL_STENCIL_TEST, false);
    setEnabled(GL_BLEND, false);
    setEnabled(GL_MULTISAMPLE, false);
    setEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS, true);
    setDepthMask(true);
    depthFunc(GL_LESS);
    stencilFunc(GL_ALWAYS, 1, 1);
    blendEquation(GL_FUNC_ADD);
}

void OpenGLManager::forgetState()
{
    capabilities.clear();
    cachedBlendSource = cachedBlendDestination = cachedBlendEquation = cachedCullFace = UNSET;
    cachedVertexArray = 0;
    // With the flag down the old mask value is ignored, so it need not be cleared.
    stencilWriteMaskKnown = false;
    cachedDepthFunc = UNSET;
    cachedDepthMask = true;
    // The cached reference and mask can stay: an unset function alone makes the comparison in
    // `stencilFunc` fail.
    cachedStencilFunc = UNSET;
    cachedStencilOp[0] = cachedStencilOp[1] = cachedStencilOp[2] = UNSET;
}

} // namespace tav
