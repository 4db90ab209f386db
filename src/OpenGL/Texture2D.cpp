/*
 * Creates and uploads a two-dimensional GL texture from the fields its constructor filled. The
 * constructor makes no GL calls; compile, run directly or through enable, makes the name, sets
 * sampling and storage and unbinds again, leaving enable to bind the texture for drawing.
 */
#include "OpenGL/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace tav {

Texture2D::Texture2D(int width, int height, GLenum internalFormat, GLenum format, GLenum type, GLenum wrap,
                     GLenum filter)
{
    this->internalFormat = internalFormat;
    this->format = format;
    this->type = type;
    this->wrap = wrap;
    this->filter = filter;
    size = {width, height};
}

Texture2D::~Texture2D() { disable(); }

bool Texture2D::compile()
{
    if (compiled)
        return true;
    // Takes off an error left by earlier GL calls, so that the check at the end does not blame
    // this upload for it.
    glGetError();
    createGLTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Levels count from 0: 256 x 64 has log2(256) + 1 = 9 levels, so the maximum level is 8.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? mipLevelCount() - 1 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width(), height(), 0, format, type,
                 data.empty() ? nullptr : data.data());
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    compiled = glGetError() == GL_NO_ERROR;
    if (compiled && !keepData)
        data.clear();
    return compiled;
}

GLenum Texture2D::target() const { return GL_TEXTURE_2D; }

int Texture2D::mipLevelCount() const
{
    return int(std::floor(std::log2(double(std::max({width(), height(), 1}))))) + 1;
}

} // namespace tav
