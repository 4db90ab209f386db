/*
 * Encodes a float image as RGBE bytes in memory, then writes them to disk in one call. Each row is
 * split into four byte channels stored one after another, not interleaved, as run-length scanlines
 * require. The channel buffers are reused from row to row.
 */
#include "RadianceFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int MAX_DUMP = 128; // literal bytes one run-length code can carry

std::array<unsigned char, 4> rgbe(float r, float g, float b)
{
    const float largest = std::max({r, g, b});
    // Texels this dark become four zeros, which also keeps the division below away from zero.
    if (largest < 1e-32f)
        return {0, 0, 0, 0};
    int exponent = 0;
    // The mantissa lies in 0.5..1, so the largest component lands in 128..255: (1, 0.5, 0.25) has
    // exponent 1 and scale 128 and is stored as 128, 64, 32, 129.
    const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
    return {static_cast<unsigned char>(r * scale), static_cast<unsigned char>(g * scale),
            static_cast<unsigned char>(b * scale), static_cast<unsigned char>(exponent + 128)};
}

// One channel of a scanline as literal dumps only: always valid, never larger than 1 + 1/128.
void appendChannel(QByteArray& out, const std::vector<unsigned char>& channel)
{
    // A count byte above 128 would announce a repeated run, hence the limit. A row of 512 takes
    // four dumps, 516 bytes per channel.
    for (size_t start = 0; start < channel.size(); start += MAX_DUMP) {
        const size_t count = std::min<size_t>(MAX_DUMP, channel.size() - start);
        out.append(char(count));
        out.append(reinterpret_cast<const char*>(channel.data() + start), int(count));
    }
}

} // namespace

bool writeRadiance(const QString& path, int width, int height, const std::vector<float>& rgb)
{
    QByteArray out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(height) + " +X "
        + QByteArray::number(width) + "\n";
    std::array<std::vector<unsigned char>, 4> channels;
    for (auto& channel : channels)
        channel.resize(size_t(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float* texel = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            const auto encoded = rgbe(texel[0], texel[1], texel[2]);
            for (size_t c = 0; c < 4; ++c)
                channels[c][size_t(x)] = encoded[c];
        }
        // Scanline marker 2, 2, then the width with its high byte first: 512 gives 2, 2, 2, 0.
        out.append(char(2)).append(char(2)).append(char(width >> 8)).append(char(width & 0xFF));
        for (const auto& channel : channels)
            appendChannel(out, channel);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
