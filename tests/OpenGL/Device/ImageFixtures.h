#pragma once

// Image files made by the tests: GIF animations of solid frames, and PNG bytes with a forged header.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tav::test {

// One frame of a test animation: a solid colour of the four-entry palette and its delay.
struct GifFrame {
    uint8_t colour;        // 0..3
    int delayCentiseconds; // 0: the file gives no delay
};

// The palette of gifBytes: red, green, blue, white.
extern const uint8_t gifPalette[4][3];

QByteArray gifBytes(int width, int height, const std::vector<GifFrame>& frames);

// A valid width x height PNG.
QByteArray pngBytes(int width, int height);
// A 1 x 1 PNG whose header claims the given size (with a correct checksum).
QByteArray pngWithHeaderSize(uint32_t width, uint32_t height);

// Writes the bytes to the path; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace tav::test
