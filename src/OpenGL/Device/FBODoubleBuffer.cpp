/*
 * Switches an output framebuffer between one texture and two, so that a pass can read the front
 * while it draws into the back.
 */
#include "OpenGL/Device/FBODoubleBuffer.h"

#include "Assert.h"

namespace tav {

// The base is built before the body runs, so a null output must be caught here, ahead of the
// assert.
FBODoubleBuffer::FBODoubleBuffer(const Shared<Texture2D>& output)
    : FBO(dsNone, output ? output->width() : 0, output ? output->height() : 0)
{
    TAV_ASSERT(output);
    addTexture(output);
}

void FBODoubleBuffer::setDoubleBuffered(bool on)
{
    if (on) {
        if (texture.size() == 2)
            return;
        const Texture2D& front = *texture.front();
        texture.resize(2);
        texture.back() = Shared<Texture2D>(new Texture2D(front.width(), front.height(), front.internalFormat,
                                                         front.format, front.type, front.wrap, front.filter));
    } else {
        texture.resize(1);
    }
    // The next bind then attaches the changed list, which also gives a new back texture its
    // attachment.
    Compiled = false;
}

GLenum FBODoubleBuffer::drawAttachment() const
{
    return GLenum(texture.size() == 2 ? texture[1]->attachment : texture.front()->attachment);
}

} // namespace tav
