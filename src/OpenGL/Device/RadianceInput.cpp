// The check walks the file exactly as the decoder will: the header lines, then either one flat
// block of RGBE texels or one run-length record per scanline, each channel's codes adding up to the
// scanline's width. Only a file that passes is handed to the decoder.

#include "OpenGL/Device/RadianceInput.h"

#include <stb/stb_image.h>

#include <cstring>
#include <string>

namespace tav {

namespace {

// Header lines are tokens of at most this many bytes.
constexpr int MAX_HEADER_LINE = 1024;
constexpr int RLE_MIN_WIDTH = 8;
constexpr int RLE_MAX_WIDTH = 32767;
constexpr unsigned char RUN = 128; // codes above it repeat one byte, codes up to it copy bytes

// Bounded reads over the file's bytes; a read past the end fails and sticks.
class Bytes {
public:
    explicit Bytes(const QByteArray& bytes) : bytes(bytes) {}

    bool failed() const { return broken; }
    int64_t left() const { return bytes.size() - at; }
    unsigned char next()
    {
        if (at >= bytes.size()) {
            broken = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes[int(at++)]);
    }
    void skip(int64_t count)
    {
        if (count > left())
            broken = true;
        else
            at += count;
    }
    // The next line without its end; fails when it is longer than a header line may be.
    std::string line()
    {
        std::string text;
        for (;;) {
            const unsigned char c = next();
            if (broken || c == '\n')
                return text;
            if (text.size() >= size_t(MAX_HEADER_LINE)) {
                broken = true;
                return text;
            }
            text.push_back(char(c));
        }
    }

private:
    const QByteArray& bytes;
    int64_t at = 0;
    bool broken = false;
};

bool parsePositive(const char*& text, int& value)
{
    const char* start = text;
    int64_t number = 0;
    while (*text >= '0' && *text <= '9' && number <= kMaxEnvironmentSide)
        number = number * 10 + (*text++ - '0');
    value = int(number);
    return text != start && number >= 1 && number <= kMaxEnvironmentSide;
}

// "-Y height +X width", the one layout the decoder reads.
bool parseSizeLine(const std::string& line, int& width, int& height)
{
    const char* text = line.c_str();
    if (std::strncmp(text, "-Y ", 3) != 0)
        return false;
    text += 3;
    if (!parsePositive(text, height))
        return false;
    while (*text == ' ')
        ++text;
    if (std::strncmp(text, "+X ", 3) != 0)
        return false;
    text += 3;
    return parsePositive(text, width) && *text == '\0';
}

bool readHeader(Bytes& in, int& width, int& height)
{
    const std::string signature = in.line();
    if (signature != "#?RADIANCE" && signature != "#?RGBE")
        return false;
    bool rgbe = false;
    for (std::string line = in.line(); !line.empty() && !in.failed(); line = in.line())
        rgbe = rgbe || line == "FORMAT=32-bit_rle_rgbe";
    return rgbe && !in.failed() && parseSizeLine(in.line(), width, height) && !in.failed()
        && int64_t(width) * height <= kMaxEnvironmentTexels;
}

bool scanlineChannelFits(Bytes& in, int width)
{
    for (int filled = 0; filled < width && !in.failed();) {
        const unsigned char code = in.next();
        const int count = code > RUN ? code - RUN : code;
        if (count == 0 || count > width - filled)
            return false;
        in.skip(code > RUN ? 1 : count);
        filled += count;
    }
    return !in.failed();
}

// The decoder reads the texels flat when the scanlines are too short or too long for run-length
// records, or when the first scanline does not start one.
bool pixelDataFits(Bytes& in, int width, int height)
{
    const int64_t flatBytes = int64_t(width) * height * 4;
    if (width < RLE_MIN_WIDTH || width > RLE_MAX_WIDTH || in.left() < 4)
        return in.left() >= flatBytes;
    for (int row = 0; row < height; ++row) {
        const unsigned char c1 = in.next(), c2 = in.next(), high = in.next();
        if (c1 != 2 || c2 != 2 || (high & 0x80)) {
            if (row == 0)
                return in.left() + 3 >= flatBytes;
            return false;
        }
        if (((int(high) << 8) | in.next()) != width)
            return false;
        for (int channel = 0; channel < 4; ++channel)
            if (!scanlineChannelFits(in, width))
                return false;
    }
    return !in.failed();
}

} // namespace

bool readRadianceImage(const QByteArray& bytes, RadianceImage& image)
{
    Bytes in(bytes);
    int width = 0, height = 0;
    if (!readHeader(in, width, height) || !pixelDataFits(in, width, height))
        return false;
    int decodedWidth = 0, decodedHeight = 0, components = 0;
    stbi_set_flip_vertically_on_load_thread(1);
    float* texels = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()), bytes.size(),
                                           &decodedWidth, &decodedHeight, &components, 3);
    const bool complete = texels && decodedWidth == width && decodedHeight == height;
    if (complete) {
        image.width = width;
        image.height = height;
        image.rgb.assign(texels, texels + size_t(width) * size_t(height) * 3);
    }
    stbi_image_free(texels);
    return complete;
}

} // namespace tav
