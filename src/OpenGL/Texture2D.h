#pragma once

#include "OpenGL/Texture.h"

#include <QString>

class QImage;

namespace tav {

// A two-dimensional texture: an image file, render-target storage, or texels in `data`, uploaded by
// `compile`. A file that cannot be read, or that is refused as an image (ImageInput.h), sets
// `loadFailed` and leaves the texture empty.
class Texture2D : public Texture {
public:
    // An image scaled down, keeping its aspect, to fit maxWidth x maxHeight when both are above 0.
    Texture2D(const std::string& file, int maxWidth, int maxHeight, bool flip, GLenum wrapMode, GLenum filterMode);
    // load(file, flip, wrapMode, filterMode).
    Texture2D(const std::string& file, bool flip, GLenum wrapMode, GLenum filterMode);
    // Empty storage of the given size and GL parameters; nothing is uploaded before `compile`.
    Texture2D(int width, int height, GLenum storageFormat, GLenum pixelFormat, GLenum pixelType, GLenum wrapMode,
              GLenum filterMode);
    ~Texture2D() override;

    // Uploads `data` (storage only when it is empty); true at once when already compiled. After a
    // GL error `compiled` stays false and the next call tries again. `data` is dropped after a
    // successful upload unless `keepData` is set.
    bool compile() override;
    // Uploads the caller's texels instead of `data` (one level); true at once when already compiled.
    bool compile(const void* pixels);
    GLenum target() const override;
    // load(file, true, GL_REPEAT, GL_LINEAR).
    bool load(const std::string& file) override;
    bool readBack(std::vector<uint8_t>& texels) override;
    int readBackInto(void* texels) override;

    // The image as RGBA8 texels, bottom row first when `flipped`; false (and `loadFailed`) when it
    // cannot be read.
    bool load(const std::string& file, bool flip, GLenum wrapMode, GLenum filterMode);
    // New dimensions mark the texture for upload again; the same ones change nothing.
    void setSize(int width, int height);
    // floor(log2(max(width, height, 1))) + 1.
    int mipLevelCount() const;
    // Writes level 0 as an image file (format by extension), GL's bottom row as the image's last.
    // Answers what the image writer answered; false too when the texture cannot be read back.
    bool save(const QString& file, int quality);

private:
    void takeImage(const QImage& image, GLenum wrapMode, GLenum filterMode);
    void refuse();
};

} // namespace tav
