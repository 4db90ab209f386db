#pragma once

// Images read from files for textures. Image files are outside input: sizes are checked from the
// header before anything is decoded, and a file that is truncated, corrupt or beyond the limits
// below is refused as a whole, never decoded in part.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace tav {

// Still images: each side at most this, and at most this many bytes as RGBA.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImageBytes = int64_t(128) << 20;
// Animations become 3-D textures: each side and the frame count within what every OpenGL 4.0
// driver takes, and all frames together at most this many bytes as RGBA.
constexpr int kMaxAnimationSide = 2048;
constexpr int kMaxAnimationFrames = 1024;
constexpr int64_t kMaxAnimationBytes = int64_t(256) << 20;
// Image files are read only when regular (RegularFile.h) and at most this large.
constexpr int64_t kMaxImageFileBytes = kMaxAnimationBytes;
// The delay of a frame that gives none (seconds), so that playback never divides by zero.
constexpr float kMinimumFrameDelay = 0.02f;

// The image converted to RGBA8888; a null image when the file cannot be read or is refused.
QImage readImage(const QString& path);

// The frames of an animated image, each `width` x `height` RGBA, stacked in `rgba`.
struct ImageFrames {
    int width = 0;
    int height = 0;
    int count = 0;
    float firstDelay = kMinimumFrameDelay; // seconds
    std::vector<uint8_t> rgba;
};

// A GIF's frames as its player shows them (each frame drawn over the previous ones), any other image
// as one frame. With `flip` every frame is mirrored vertically. False when refused.
bool readImageFrames(const QString& path, bool flip, ImageFrames& frames);

} // namespace tav
