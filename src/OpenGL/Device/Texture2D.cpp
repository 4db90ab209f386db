/*
 * Moves two-dimensional images between files, CPU memory and GL. Loading fills the size, the
 * format fields and `data`; `compile` later turns these into a GL texture, which needs a current
 * context. The `compiled` flag links the two halves: `setSize` clears it when the dimensions
 * change and a successful `compile` sets it. Read-back and `save` pair `enable`, which compiles
 * first, with `disable`, so the texture unit is given back.
 */
#include "OpenGL/Device/Texture2D.h"

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/DebugTrace.h"
#include "OpenGL/Device/ImageInput.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tav {

Texture2D::Texture2D(const std::string& file, int maxWidth, int maxHeight, bool flip, GLenum wrapMode,
                     GLenum filterMode)
{
    release();
    path = file;
    QImage image = readImage(QString::fromStdString(file));
    // Only shrinks: an image of 4096 x 1024 with limits of 1024 x 1024 becomes 1024 x 256, while
    // one that already fits, or a limit of 0 or less, skips the step. The conversion matters
    // because takeImage declares the bytes to be RGBA.
    if (!image.isNull() && maxWidth > 0 && maxHeight > 0 && (image.width() > maxWidth || image.height() > maxHeight))
        // Smooth scaling hands back a premultiplied image in the platform's byte order.
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) {
        refuse();
        return;
    }
    if (flip)
        image = image.mirrored(false, true);
    takeImage(image, wrapMode, filterMode);
}

Texture2D::Texture2D(const std::string& file, bool flip, GLenum wrapMode, GLenum filterMode)
{
    load(file, flip, wrapMode, filterMode);
}

Texture2D::Texture2D(int width, int height, GLenum storageFormat, GLenum pixelFormat, GLenum pixelType, GLenum wrapMode,
                     GLenum filterMode)
{
    setStorage(storageFormat, pixelFormat, pixelType, wrapMode, filterMode);
    setSize(width, height);
}

Texture2D::~Texture2D() { disable(); }

bool Texture2D::compile()
{
    if (compiled)
        return true;
    // Takes a pending error from earlier GL calls off the record, so that the check at the end
    // does not fail because of it.
    glGetError();
    createGLTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without mipmaps only level 0 is filled, and the limit of 0 keeps the texture complete. With
    // them a 300 x 200 texture has 9 levels, so the last index is 8.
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
    if (!compiled)
        debugTrace("ERROR Texture2D::compile " + path);
    else if (!keepData)
        clearData();
    return compiled;
}

bool Texture2D::compile(const void* pixels)
{
    // `pixels` is ignored when the texture is already compiled. Otherwise it has to hold width x
    // height texels laid out as `format` and `type` say; `data` and `mipmaps` play no part here.
    if (compiled)
        return true;
    glGetError();
    createGLTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width(), height(), 0, format, type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    compiled = glGetError() == GL_NO_ERROR;
    if (!compiled)
        debugTrace("ERROR Texture2D::compile " + path);
    return compiled;
}

GLenum Texture2D::target() const { return GL_TEXTURE_2D; }

bool Texture2D::load(const std::string& file) { return load(file, true, GL_REPEAT, GL_LINEAR); }

bool Texture2D::load(const std::string& file, bool flip, GLenum wrapMode, GLenum filterMode)
{
    release();
    path = file;
    QImage image = readImage(QString::fromStdString(file));
    if (image.isNull()) {
        refuse();
        return false;
    }
    if (flip)
        image = image.mirrored(false, true);
    takeImage(image, wrapMode, filterMode);
    return true;
}

// Expects four bytes per pixel and an empty `data`, since appendData adds to what is there. Rows
// of such an image have no padding: 3 x 2 pixels give exactly 24 bytes.
void Texture2D::takeImage(const QImage& image, GLenum wrapMode, GLenum filterMode)
{
    setSize(image.width(), image.height());
    appendData(image.constBits(), size_t(image.sizeInBytes()));
    internalFormat = GL_RGBA8;
    format = GL_RGBA;
    type = GL_UNSIGNED_BYTE;
    wrap = wrapMode;
    filter = filterMode;
}

void Texture2D::refuse()
{
    loadFailed = true;
    debugTrace("ERROR Texture2D::load " + path);
}

bool Texture2D::readBack(std::vector<uint8_t>& texels)
{
    if (!enable())
        return false;
    texels.resize(size_t(bytesPerTexel()) * size_t(std::max(height(), 0)) * size_t(std::max(width(), 0)));
    glGetTexImage(GL_TEXTURE_2D, 0, format, type, texels.data());
    disable();
    return true;
}

int Texture2D::readBackInto(void* texels)
{
    if (!enable())
        return -1;
    glGetTexImage(GL_TEXTURE_2D, 0, format, type, texels);
    disable();
    return bytesPerTexel() * std::max(height(), 0) * std::max(width(), 0);
}

void Texture2D::setSize(int width, int height)
{
    if (size.size() == 2 && size[0] == width && size[1] == height)
        return;
    size = {width, height};
    compiled = false;
}

int Texture2D::mipLevelCount() const
{
    // The 1 keeps an empty texture from asking for the logarithm of 0.
    return int(std::floor(std::log2(double(std::max({width(), height(), 1}))))) + 1;
}

bool Texture2D::save(const QString& file, int quality)
{
    const int w = std::max(width(), 0), h = std::max(height(), 0);
    const size_t texels = size_t(w) * size_t(h);
    // The scratchpad must hold four bytes per texel, hence the capacity in uint32_t. The size
    // tests run before `enable`, so a refusal there leaves no unit taken.
    if (texels == 0 || texels > ScratchPad0::capacity<uint32_t>() || !enable())
        return false;
    uint8_t* rgba = ScratchPad0::instance().array<uint8_t>(texels * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    disable();
    QImage image(w, h, QImage::Format_RGB888);
    for (int j = 0; j < h; ++j) {
        // GL's row 0 is the bottom one: for h = 4 it goes to image row 3. scanLine finds each
        // row's start because RGB888 rows are padded to multiples of four bytes; the copy drops
        // alpha.
        uchar* row = image.scanLine(h - 1 - j);
        const uint8_t* source = rgba + size_t(j) * size_t(w) * 4;
        for (int k = 0; k < w; ++k)
            std::memcpy(row + 3 * k, source + 4 * k, 3);
    }
    return image.save(file, nullptr, quality);
}

} // namespace tav
