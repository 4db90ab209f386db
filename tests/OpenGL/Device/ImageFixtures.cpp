/*
 * Builds small image files in memory for the texture tests and writes them to disk. A GIF is put
 * together byte by byte: header, palette, then for each frame a control block, an image descriptor
 * and LZW codes cut into sub-blocks, and a trailer. PNGs come from Qt's writer; the forged one has
 * its size fields overwritten and the checksum computed again afterwards.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace tav::test {

const uint8_t gifPalette[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

namespace {

void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// LZW data of a solid frame with 2-bit colours: a clear code before every second pixel keeps the
// code width at 3 bits, so the codes can be written without a dictionary.
QByteArray solidFrameCodes(int pixels, uint8_t colour)
{
    // With 2-bit colours the codes 0 to 3 are the colours themselves, so clear is 1 << 2 = 4 and
    // end is the next one.
    const int clear = 4, end = 5;
    QByteArray bytes;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](int value) {
        // Codes are packed from the lowest bit up. The codes 4, 1, 1 give 4 + (1 << 3) + (1 << 6)
        // = 0x4C as the first byte and leave one bit for the next.
        bits |= uint32_t(value) << count;
        count += 3;
        while (count >= 8) {
            bytes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        // After a clear the first pixel adds no dictionary entry and the second adds entry 6. A
        // third would add entry 7, and the decoder would then expect 4-bit codes.
        if (i % 2 == 0)
            code(clear);
        code(colour);
    }
    code(end);
    if (count > 0)
        bytes.append(char(bits & 0xFF));
    return bytes;
}

void putSubBlocks(QByteArray& out, const QByteArray& data)
{
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
}

uint32_t crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
        // which replaces a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(QByteArray& out, int at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = char((value >> (24 - 8 * k)) & 0xFF);
}

} // namespace

QByteArray gifBytes(int width, int height, const std::vector<GifFrame>& frames)
{
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0x81)); // a global table of 4 colours
    out.append('\0');
    out.append('\0');
    for (const auto& colour : gifPalette)
        out.append(reinterpret_cast<const char*>(colour), 3);
    // A frame's codes depend only on its colour and the common size, so each colour is encoded
    // once however many frames there are.
    const QByteArray codes[4] = {solidFrameCodes(width * height, 0), solidFrameCodes(width * height, 1),
                                 solidFrameCodes(width * height, 2), solidFrameCodes(width * height, 3)};
    for (const GifFrame& frame : frames) {
        out.append("\x21\xF9\x04\x04", 4); // graphic control: keep the frame
        put16(out, frame.delayCentiseconds);
        out.append('\0');
        out.append('\0');
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append('\0');
        out.append(char(2)); // LZW minimum code size
        putSubBlocks(out, codes[frame.colour & 3]);
    }
    out.append(char(0x3B));
    return out;
}

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngWithHeaderSize(uint32_t width, uint32_t height)
{
    QByteArray bytes = pngBytes(1, 1);
    // Signature (8), chunk length (4), "IHDR" (4), then width and height; the CRC covers type and data.
    putBigEndian32(bytes, 16, width);
    putBigEndian32(bytes, 20, height);
    // Must come after both size fields are written. The type (4) and the header data (13) make 17
    // bytes from offset 12, so the checksum lies at 12 + 17 = 29.
    putBigEndian32(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An empty array writes 0 bytes and compares equal, so it counts as success and leaves an
    // empty file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace tav::test
