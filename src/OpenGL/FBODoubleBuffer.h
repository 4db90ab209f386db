#pragma once

#include "OpenGL/FBO.h"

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
};

} // namespace tav
