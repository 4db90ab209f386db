/*
 * Uploads the frames of an animated image as the layers of one GL volume texture. `load` decodes
 * into `data` and marks the texture as not compiled; the next `compile` makes a fresh GL texture
 * from it and drops the texels on success.
 */
#include "OpenGL/Device/Texture3D.h"

#include "OpenGL/Device/DebugTrace.h"
#include "OpenGL/Device/ImageInput.h"

#include <QString>

namespace tav {

Texture3D::Texture3D(const std::string& fileName, bool flip) { load(fileName, flip); }

Texture3D::~Texture3D() { disable(); }

bool Texture3D::compile()
{
    if (compiled)
        return true;
    glGetError();
    createGLTexture();
    glTexImage3D(GL_TEXTURE_3D, 0, GLint(internalFormat), width(), height(), depth(), 0, format, type,
                 data.empty() ? nullptr : data.data());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GLint(wrap));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GLint(wrap));
    // Layers repeat along the third axis whatever `wrap` says, so a coordinate running past 1
    // starts the animation again.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    glBindTexture(GL_TEXTURE_3D, 0);
    compiled = glGetError() == GL_NO_ERROR;
    if (!compiled)
        debugTrace("ERROR Texture3D::compile " + path);
    else
        clearData();
    return compiled;
}

GLenum Texture3D::target() const { return GL_TEXTURE_3D; }

bool Texture3D::load(const std::string& fileName) { return load(fileName, true); }

bool Texture3D::load(const std::string& fileName, bool flip)
{
    const QString file = QString::fromStdString(fileName);
    ImageFrames frames;
    if (!readImageFrames(file, flip, frames)) {
        release();
        setSize(0, 0, 0);
        loadFailed = true;
        debugTrace("ERROR Texture3D::load " + fileName);
        return false;
    }
    // appendData continues at the end of `data`, so texels still waiting from an earlier load must
    // go first.
    clearData();
    path = fileName;
    frameDelay = frames.firstDelay;
    setSize(frames.width, frames.height, frames.count);
    appendData(frames.rgba.data(), frames.rgba.size());
    internalFormat = GL_RGBA8;
    format = GL_RGBA;
    type = GL_UNSIGNED_BYTE;
    wrap = GL_REPEAT;
    filter = GL_LINEAR;
    // Needed besides setSize, which leaves the flag alone when the new animation has the same
    // width, height and frame count as the old one.
    compiled = false;
    return true;
}

void Texture3D::setSize(int width, int height, int depth)
{
    if (size.size() == 3 && size[0] == width && size[1] == height && size[2] == depth)
        return;
    size = {width, height, depth};
    compiled = false;
}

} // namespace tav
