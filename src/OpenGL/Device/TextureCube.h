#pragma once

#include "OpenGL/Device/Texture.h"

#include <array>

namespace tav {

// The faces of a cube texture, and the GL target of face `face` (0..5).
constexpr int CUBE_FACES = 6;
inline GLenum cubeFaceTarget(int face) { return GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face); }

// A 3 x 3 float matrix in column-major order.
using Matrix3f = std::array<float, 9>;

// The frame that turns the view direction (x, y, -1) of a 90 degree camera into the world direction
// of cube face `face` (GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), so that drawing into the face with
// that camera fills it the way cube-map sampling reads it. A face outside 0..5 leaves `frame` as it
// is.
void cubeFaceFrame(int face, Matrix3f& frame);

// A cube texture of n x n faces: empty storage, or an equirectangular image held in `data` (W x H
// texels of three floats, bottom row first) resampled onto the six faces when it is uploaded.
class TextureCube : public Texture {
public:
    // Faces of faceSize filled from the HDR file `file` (loadhdr).
    TextureCube(const std::string& file, int faceSize);
    // Empty storage of the given kind.
    TextureCube(int faceSize, GLenum storageFormat, GLenum pixelFormat, GLenum pixelType, GLenum wrapMode,
                GLenum filterMode);
    ~TextureCube() override;

    // Uploads the six faces (resampled from `data` when it holds an image, else storage only),
    // reusing the GL name of an earlier upload. `data` is cleared.
    bool compile() override;
    GLenum target() const override;
    // An 8-bit image file mirrored into `data` in its own pixel layout (not resampled by compile).
    bool load(const std::string& file) override;
    // All six faces of level 0, face after face.
    bool readBack(std::vector<uint8_t>& texels) override;

    // New face size marks the cube for upload again; the GL name stays.
    void setSize(int faceSize);
    // Levels up to maxLevels (negative: the count applied last, or the full chain) generated from
    // level 0; the level count, also set as GL_TEXTURE_MAX_LEVEL.
    int generateMipmaps(int maxLevels);
    // The levels generateMipmaps makes, filled with zeros in place of generated texels: the same
    // storage, at a fraction of the cost, for a caller that writes the levels itself.
    int allocateMipmaps(int maxLevels);
    // Reads a Radiance HDR file into `data` as float RGB. False when it cannot be read or is
    // refused (RadianceInput.h); `loadFailed` is left to the caller.
    bool loadhdr(const std::string& hdrFile);

    // Face texel (row, column) of face `face` resampled bilinearly from the equirectangular image,
    // for a cube of faceSize; three floats into `rgb`.
    static void resampleFace(int face, int faceSize, const float* source, int sourceWidth, int sourceHeight,
                             float* rgb);

    int sourceWidth = 0;
    int sourceHeight = 0;
    int levelCount = -1; // level count last applied by generateMipmaps; -1 = never

private:
    // Binds the cube with its mipmap chain's level count applied and trilinear minification; the
    // count (see generateMipmaps). The caller fills the levels and unbinds.
    int bindForMipmaps(int maxLevels);
};

} // namespace tav
