// The point frames as a float texture for the snake vertex program: frame i in texels 4i to 4i+3
// (normal, binormal, tangent, position), texel k at column k mod width, row k div width. Needs the
// GL context.

#include "Scene/Elements/Curve/Curve.h"

#include "Memory/ScratchArray.h"
#include "OpenGL/Device/Texture2D.h"

#include <cmath>
#include <cstring>

namespace tav {

namespace {

constexpr size_t TEXELS_PER_FRAME = 4;
constexpr size_t FLOATS_PER_TEXEL = 3;

} // namespace

bool Curve::updateFrameTexture()
{
    if (!updateFrames())
        return false;
    // A copied curve has frames but no texture of its own yet.
    if (!frameTextureDirty && frameTexture)
        return true;
    const size_t texels = TEXELS_PER_FRAME * pointFrames.size();
    size_t width = size_t(std::sqrt(double(texels)));
    width += width % 2;
    const size_t height = texels / width + (texels % width != 0 ? 1 : 0);

    // Every texel of the upload is read, the padding after the last frame too; curves beyond the
    // first pad stage on the heap.
    ScratchArray<float, ScratchPad0> staging(width * height * FLOATS_PER_TEXEL);
    float* out = staging.data();
    for (const CurvePointFrame& frame : pointFrames) {
        std::memcpy(out, frame.columns, sizeof frame.columns);
        out += TEXELS_PER_FRAME * FLOATS_PER_TEXEL;
    }
    std::memset(out, 0, size_t(staging.data() + staging.size() - out) * sizeof(float));

    frameTexture.reset(
        new Texture2D(int(width), int(height), GL_RGB32F, GL_RGB, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST));
    if (!frameTexture->compile(staging.data()))
        return false;
    frameTextureDirty = false;
    return true;
}

} // namespace tav
