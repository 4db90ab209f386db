#pragma once

// Radiance RGBE images read for HDR environments. The file is outside input: its header and every
// scanline are checked against the bytes present before anything is decoded or allocated, so a
// truncated file, a wrong header or a size line beyond the limits below is refused as a whole.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace tav {

constexpr int kMaxEnvironmentSide = 16384;
constexpr int64_t kMaxEnvironmentTexels = int64_t(8192) * 4096;

struct RadianceImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb; // linear red, green, blue per texel, bottom row first
};

// Decodes a Radiance file (signature "#?RADIANCE" or "#?RGBE", format 32-bit_rle_rgbe, layout
// "-Y height +X width", flat or run-length scanlines). False, with `image` untouched, when refused.
bool readRadianceImage(const QByteArray& bytes, RadianceImage& image);

} // namespace tav
