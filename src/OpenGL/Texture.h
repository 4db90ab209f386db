#pragma once

#include "OpenGL/GL.h"
#include "OpenGL/GLAtom.h"

#include <cstdint>
#include <vector>

namespace tav {

// The texture unit the next `enable` takes. Units are handed out as a stack: every enable must be
// matched by a disable in reverse order within the same draw.
extern int gNextTextureUnit;

// Base of the texture family. The GL texture is made by `compile` on first use; constructors only
// fill the CPU-side fields.
class Texture : public GLAtom {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Deletes the GL texture. Each kind's destructor disables first, while its `target` is known.
    ~Texture() override;

    // Compiles, then takes the next texture unit and binds the texture there (once).
    bool enable() override;
    // Unbinds the texture and gives its unit back; nothing when it is not enabled.
    void disable() override;

    virtual GLenum target() const;
    virtual int width() const;
    virtual int height() const;
    // Storage class of `internalFormat`: 0 float or normalised, 1 signed integer, 2 unsigned integer.
    virtual int dataType() const;

    bool compiled = false;
    bool enabled = false;
    bool keepData = false; // keep `data` after a successful upload
    bool mipmaps = false;  // build the full mipmap chain at upload
    GLuint ID = 0;
    int boundUnit = -1;
    GLenum internalFormat = GL_RGB8;
    GLenum format = GL_RGB;
    GLenum type = GL_UNSIGNED_BYTE;
    GLenum wrap = GL_CLAMP_TO_EDGE;
    GLenum filter = GL_LINEAR;
    int attachment = -1;       // colour attachment point given by the framebuffer holding it
    std::vector<uint8_t> data; // texels waiting for upload, rows tightly packed
    std::vector<int> size;     // width, height (and depth)

protected:
    Texture() = default;
    // A fresh GL name bound at the next free unit; an earlier name of this texture is deleted.
    void createGLTexture();
};

} // namespace tav
