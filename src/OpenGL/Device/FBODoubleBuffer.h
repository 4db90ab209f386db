#pragma once

#include "OpenGL/Device/FBO.h"

namespace tav {

// A colour target without depth whose front texture is the current output; a second (back)
// texture of the same format exists while a pass reads its own previous output.
class FBODoubleBuffer : public FBO {
public:
    // A framebuffer of the texture's size holding that texture.
    explicit FBODoubleBuffer(const Shared<Texture2D>& output);

    // On: adds the back texture unless there already is one. Off: drops it. Either way the GL
    // framebuffer is rebuilt at the next bind.
    void setDoubleBuffered(bool on);
    // Where a pass draws its output: the back texture's attachment while there is one (the pass
    // reads the front texture), else the front texture's. Known once the framebuffer exists.
    GLenum drawAttachment() const;
};

} // namespace tav
