/*
 * Keeps the GL name of a texture and lends it a texture unit while it is in use. enable compiles
 * first, binds at gNextTextureUnit and advances that shared counter; disable unbinds at the
 * remembered unit and steps the counter back. A kind such as Texture2D supplies target and
 * compile, which calls createGLTexture.
 */
#include "OpenGL/Texture.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace tav {

int gNextTextureUnit = 0;

namespace {

const GLenum signedIntegerFormats[] = {GL_R8I,   GL_R16I,   GL_R32I,   GL_RG8I,   GL_RG16I,   GL_RG32I,
                                       GL_RGB8I, GL_RGB16I, GL_RGB32I, GL_RGBA8I, GL_RGBA16I, GL_RGBA32I};
const GLenum unsignedIntegerFormats[] = {GL_R8UI,   GL_R16UI,   GL_R32UI,   GL_RG8UI,   GL_RG16UI,   GL_RG32UI,
                                         GL_RGB8UI, GL_RGB16UI, GL_RGB32UI, GL_RGBA8UI, GL_RGBA16UI, GL_RGBA32UI};

template <size_t N>
bool listed(const GLenum (&formats)[N], GLenum format)
{
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

} // namespace

Texture::~Texture()
{
    if (ID != 0)
        glDeleteTextures(1, &ID);
}

bool Texture::enable()
{
    if (!compile())
        return false;
    if (enabled)
        return true;
    boundUnit = gNextTextureUnit;
    glActiveTexture(GLenum(GL_TEXTURE0 + boundUnit));
    glBindTexture(target(), ID);
    ++gNextTextureUnit;
    enabled = true;
    return true;
}

void Texture::disable()
{
    if (!enabled)
        return;
    glActiveTexture(GLenum(GL_TEXTURE0 + boundUnit));
    glBindTexture(target(), 0);
    // The counter steps back whichever unit was freed, which is why the order matters: with units
    // 0 and 1 taken, disabling unit 0 first would hand out unit 1 again while it is still bound.
    if (gNextTextureUnit > 0)
        --gNextTextureUnit;
    enabled = false;
}

GLenum Texture::target() const { return 0; }

int Texture::width() const { return size.empty() ? 0 : size[0]; }

int Texture::height() const { return size.size() < 2 ? 0 : size[1]; }

int Texture::dataType() const
{
    if (listed(signedIntegerFormats, internalFormat))
        return 1;
    if (listed(unsignedIntegerFormats, internalFormat))
        return 2;
    return 0;
}

void Texture::createGLTexture()
{
    if (ID != 0)
        glDeleteTextures(1, &ID);
    glGenTextures(1, &ID);
    // Binds at the next free unit without claiming it, so textures already enabled keep their
    // bindings.
    glActiveTexture(GLenum(GL_TEXTURE0 + gNextTextureUnit));
    glBindTexture(target(), ID);
}

} // namespace tav
