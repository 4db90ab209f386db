#pragma once

#include "OpenGL/Device/Texture.h"

namespace tav {

// A three-dimensional texture whose depth layers are the frames of an animated image (layer k is
// frame k). Sprites and decals sample it at their animation time.
class Texture3D : public Texture {
public:
    // load(fileName, flip).
    Texture3D(const std::string& fileName, bool flip);
    ~Texture3D() override;

    // Uploads `data` (storage only when it is empty); `data` is dropped after a successful upload.
    bool compile() override;
    GLenum target() const override;
    // load(fileName, true).
    bool load(const std::string& fileName) override;

    // Every frame as RGBA8, `frameDelay` from the first one. A file that is no readable image, or
    // that is refused (ImageInput.h), sets `loadFailed` and leaves the texture empty.
    bool load(const std::string& fileName, bool flip);
    void setSize(int width, int height, int depth);

    float frameDelay = kFallbackFrameDelay; // seconds

private:
    static constexpr float kFallbackFrameDelay = 0.001f;
};

} // namespace tav
