#pragma once

#include "Math/Matrix4.h"
#include "Math/Vector.h"
#include "OpenGL/Device/Texture.h"

#include <QString>

class QImage;

namespace tav {

// A two-dimensional texture: an image file, render-target storage, or texels in `data`, uploaded by
// `compile`. A file that cannot be read, or that is refused as an image (ImageInput.h), sets
// `loadFailed` and leaves the texture empty.
//
// Contents:
//  - storage, loading, upload and read-back (Texture2D.cpp);
//  - the screen-space passes that rewrite the texture as a colour attachment of the bound
//    framebuffer (ScreenPasses.cpp).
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

    // Screen-space passes on this texture, an attachment of the framebuffer the caller has bound for
    // reading and drawing, over the viewport the caller has set. All but the contour pass first blit
    // this texture into `scratch`, an attachment of the same framebuffer (scaled to its size with
    // nearest filtering; normalsPass keeps this texture's size, cut at the scratch's edge), then
    // draw into this texture reading the copy. Afterwards this texture is the draw buffer (and the
    // read buffer after a copy), culling is off, the pass's program stays in use and the inputs are
    // unbound; callers pass unbound inputs.
    //
    // Renormalises the xyz of the normals where the stencil is not 0, keeping w. The stencil-test
    // switch is put back; the stencil function (GL_NOTEQUAL, 0, 0xFF) and operations (GL_KEEP) stay.
    void normalizePass(Texture2D* scratch);
    // Replaces xyz by the normal of the depth surface in view space, keeping w; `screenToView`
    // takes (u, v, depth) in 0..1 to view space. Sets the stencil function and operations of
    // normalizePass without switching the stencil test on: they restrict the pass only when the
    // caller has the test on.
    void normalsPass(Texture2D* scratch, Texture* depth, const Matrix4f& screenToView);
    // Darkens the colours by ambient occlusion from the depth and view-space normals: `samples`
    // taps on a spiral out to `radius` (of the view's smaller side), seeded per pixel with `time`.
    // Needs samples >= 1. No blend, depth or stencil state changes.
    void ssaoPass(Texture* depth, Texture* normal, Texture2D* scratch, float strength, float time, float radius,
                  int samples);
    // Subsurface scattering: the colours spread over the same spiral of taps, weighted by how
    // close each tap lies to the pixel in view space, so the spread stays on the pixel's surface;
    // mixed in by `strength`. Needs samples >= 1.
    void ssssPass(Texture* depth, Texture* normal, Texture2D* scratch, float strength, float time, float radius,
                  int samples);
    // Blends `contour` (source alpha over) onto the pixels whose id differs from one of their four
    // neighbours in the integer texture `ids`. Leaves the depth test, stencil test and blending off,
    // with the blend function (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void simpleContourPass(Texture* ids, const vec4& contour);

private:
    void takeImage(const QImage& image, GLenum wrapMode, GLenum filterMode);
    void refuse();
};

} // namespace tav
