#pragma once

#include "OpenGL/Texture.h"

namespace tav {

// A two-dimensional texture: render-target storage or texels in `data`, uploaded by `compile`.
class Texture2D : public Texture {
public:
    // Empty storage of the given size and GL parameters; nothing is uploaded before `compile`.
    Texture2D(int width, int height, GLenum internalFormat, GLenum format, GLenum type, GLenum wrap, GLenum filter);
    ~Texture2D() override;

    // Uploads `data` (storage only when it is empty); true at once when already compiled. After a
    // GL error `compiled` stays false and the next call tries again. `data` is dropped after a
    // successful upload unless `keepData` is set.
    bool compile() override;
    GLenum target() const override;

    // floor(log2(max(width, height, 1))) + 1.
    int mipLevelCount() const;
};

} // namespace tav
