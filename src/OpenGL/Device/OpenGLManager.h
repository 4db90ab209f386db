#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/Device/GL.h"

#include <unordered_map>

namespace tav {

// The program-wide cache of GL state, so that drawing code can request state freely and only
// changes reach OpenGL: the capability switches and the blend function and equation. Code that
// changes this state behind the cache's back must put it back, or later requests may be skipped.
// The cache also holds the cull face and the bound vertex array: element draws bind their own
// arrays, and the attribute-less draws bind the shared one again through it.
class OpenGLManager : public Singleton<OpenGLManager> {
    friend class Singleton<OpenGLManager>;

public:
    // The cached flag; off for a capability never set.
    bool isEnabled(GLenum capability) const;
    // Stores the flag and always calls glEnable or glDisable, whatever the cache held: puts OpenGL
    // and the cache back in step.
    void setEnabled(GLenum capability, bool on);
    // glEnable only when the cached flag is off (a capability met for the first time counts as off).
    void enable(GLenum capability);
    // glDisable only when the cached flag is on.
    void disable(GLenum capability);

    // glBlendFunc only when one of the factors differs from the cache.
    void blendFunc(GLenum source, GLenum destination);
    // glBlendEquation only when the mode differs from the cache.
    void blendEquation(GLenum mode);
    // After blend functions or equations were set per draw buffer (glBlendFunci, glBlendEquationi):
    // the cache no longer knows them, so the next request of each reaches OpenGL.
    void forgetBlending();

    // glCullFace only when the face differs from the cache.
    void cullFace(GLenum face);
    GLenum cullFaceMode() const { return cachedCullFace; }

    // glStencilMask (the stencil write mask) only when the mask differs from the cache.
    void stencilMask(GLuint mask);

    // glBindVertexArray only when the name differs from the cache.
    void bindVertexArray(GLuint name);
    // Stores the name and always calls glBindVertexArray.
    void setVertexArray(GLuint name);
    // glDeleteVertexArrays of the one name; GL unbinds it when it is bound, and the cache follows.
    void deleteVertexArray(GLuint name);
    GLuint boundVertexArray() const { return cachedVertexArray; }

    // glDepthFunc only when the function differs from the cache.
    void depthFunc(GLenum function);
    // Stores the mask and always calls glDepthMask.
    void setDepthMask(bool on);
    // glStencilFunc only when one of the three differs from the cache.
    void stencilFunc(GLenum function, GLint reference, GLuint mask);
    // glStencilOp only when one of the three differs from the cache.
    void stencilOp(GLenum stencilFail, GLenum depthFail, GLenum depthPass);
    // The stencil test of the passes over a layer: it passes where geometry wrote a non-zero
    // stencil and writes nothing. The caller switches the test on.
    void stencilOnDrawnPixels();

    // The state every frame starts from: depth test on; face culling, stencil test, blending and
    // multisampling off; seamless cube-map filtering on; depth writes on (all sent to OpenGL
    // whatever the cache held); depth function GL_LESS, stencil function (GL_ALWAYS, 1, 1) and
    // blend equation GL_FUNC_ADD, sent only when the cache holds others: a pass that blends by
    // subtraction leaves no later one subtracting.
    void resetState();
    // A new context: nothing is known of its state, so the next request of every value reaches
    // OpenGL.
    void forgetState();

    bool depthMask() const { return cachedDepthMask; }
    GLenum blendSource() const { return cachedBlendSource; }
    GLenum blendDestination() const { return cachedBlendDestination; }
    GLenum blendMode() const { return cachedBlendEquation; }

private:
    OpenGLManager() = default;

    // No GL value: the first request always reaches OpenGL.
    static constexpr GLenum UNSET = GLenum(-1);

    std::unordered_map<GLenum, bool> capabilities;
    GLenum cachedBlendSource = UNSET;
    GLenum cachedBlendDestination = UNSET;
    GLenum cachedBlendEquation = UNSET;
    GLenum cachedCullFace = UNSET;
    GLuint cachedVertexArray = 0;
    // Every mask is a valid value, so the first request is told apart by a flag.
    bool stencilWriteMaskKnown = false;
    GLuint cachedStencilWriteMask = 0;
    GLenum cachedDepthFunc = UNSET;
    bool cachedDepthMask = true;
    GLenum cachedStencilFunc = UNSET;
    GLint cachedStencilReference = 0;
    GLuint cachedStencilMask = 0;
    GLenum cachedStencilOp[3] = {UNSET, UNSET, UNSET};
};

} // namespace tav
