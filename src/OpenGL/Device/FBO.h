#pragma once

#include "Memory/Shared.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/GLAtom.h"
#include "OpenGL/Device/Texture2D.h"

#include <deque>
#include <initializer_list>

namespace tav {

// The framebuffer names last bound to GL_DRAW_FRAMEBUFFER and GL_READ_FRAMEBUFFER through FBO.
// Code that binds framebuffers by other means must leave the GL binding equal to these.
extern GLuint gDrawFramebuffer;
extern GLuint gReadFramebuffer;

// How a colour texture of a framebuffer stores and samples its texels. Every colour target takes
// the framebuffer's size and clamps at the edges; `mipmaps` builds the full chain at each upload.
struct ColourTargetFormat {
    GLenum internalFormat, format, type, filter;
    bool mipmaps = false;
};

// An 8-bit colour image, filtered linearly when sampled.
constexpr ColourTargetFormat RGBA8_LINEAR = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR};

// An off-screen render target: an optional depth (or depth-stencil) texture first, then colour
// textures in attachment order. The GL framebuffer and its textures are made at the first bind.
class FBO : public GLAtom {
public:
    enum DepthStencil { dsNone = 0, dsDepth = 1, dsDepthStencil = 2 };

    // Types dsDepth and dsDepthStencil add their depth texture of the given size.
    FBO(int depthStencilType, int width, int height);
    // The same with a colour target of each format, in attachment order.
    FBO(int depthStencilType, int width, int height, std::initializer_list<ColourTargetFormat> colours);
    // A framebuffer of `other`'s kind and size sharing its depth texture (`shareDepth`, which needs
    // one) or all of its textures. Resizing either resizes the shared textures.
    FBO(const FBO& other, bool shareDepth);
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;
    ~FBO() override;

    // Compiles the textures and makes the framebuffer; each colour texture learns its attachment.
    // A texture that does not compile or an incomplete framebuffer is a programming error.
    bool compile() override;
    // bind(2).
    bool enable() override;
    // unbind(2).
    void disable() override;

    // Mode 0 draw, 1 read, any other both; the GL call is skipped when the cache already holds it.
    virtual bool bind(int mode);
    // Binds framebuffer 0 for mode 0 draw, 1 read, other both, always with a GL call.
    static void unbind(int mode);
    // Deletes a framebuffer made outside FBO (nothing for 0) and zeroes the name. GL binds 0 in
    // place of a deleted bound framebuffer; the bind cache follows, so that a later framebuffer
    // given the same name is bound for real.
    static void deleteFramebuffer(GLuint& name);
    // False when the size is unchanged. Otherwise releases the textures and the framebuffer and
    // resizes every texture (shared ones included); the next bind makes them at the new size.
    virtual bool resize(int width, int height);

    bool enableDraw() { return bind(0); }
    bool enableRead() { return bind(1); }

    // Appends a handle sharing the texture; answers that entry.
    Shared<Texture2D>& addTexture(const Shared<Texture2D>& colourTexture);
    // Appends a colour texture of the framebuffer's size in the given format; answers it (the texture
    // list owns it).
    Texture2D* addColourTarget(const ColourTargetFormat& colour);
    Shared<Texture2D>& depthTexture();
    const Shared<Texture2D>& depthTexture() const;
    // The first texture: the depth texture when there is one (the constructor adds it first), else
    // the first colour texture; empty without textures.
    Shared<Texture2D> firstTexture() const { return texture.empty() ? Shared<Texture2D>() : texture.front(); }

    int DepthStencilType;
    int Width;
    int Height;
    bool Compiled = false; // the GL framebuffer matches the attachments
    GLuint ID = 0;
    std::deque<Shared<Texture2D>> texture;

private:
    void attachTextures();
    void deleteFramebuffer();
};

// A framebuffer with nothing of its own, for chains of targets such as the depth-range levels.
class FBOTexture : public FBO {
public:
    using FBO::FBO;
};

} // namespace tav
