/*
 * Reads image files into RGBA pixels for textures. Both entry points load the whole file under the
 * byte limit and test the image's size before decoding wherever its header gives one. A GIF is
 * first walked block by block, and the decoded frames are accepted only when they match what the
 * walk found. Other formats go through QImageReader, and the decoded size is tested again. The
 * caller's `ImageFrames` is written only on success.
 */
#include "OpenGL/Device/ImageInput.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

namespace tav {

namespace {

// The side limits alone would still admit 16384 x 16384 x 4 bytes = 1 GiB, so the byte limit is
// tested too: 16384 x 2048 just fits its 128 MiB. The product is taken in 64 bits because an int
// would overflow.
bool stillImageFits(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide
        && int64_t(size.width()) * size.height() * 4 <= kMaxImageBytes;
}

// Bounded reads over the bytes of a file; a read past the end fails and every later one too.
class ByteCursor {
public:
    explicit ByteCursor(const QByteArray& bytes) : bytes(bytes) {}

    bool failed() const { return readFailed; }
    bool atEnd() const { return at >= bytes.size(); }

    int byte()
    {
        if (readFailed || at >= bytes.size()) {
            readFailed = true;
            return 0;
        }
        return uint8_t(bytes[at++]);
    }
    int littleEndian16()
    {
        // The low byte needs its own statement, because C++ does not fix the order in which the
        // operands of `|` are evaluated. The bytes 0x40 0x01 give 0x0140 = 320.
        const int low = byte();
        return low | (byte() << 8);
    }
    void skip(int64_t count)
    {
        // Comparing with the bytes left, instead of adding to `at` first, keeps the sum from
        // overflowing. A failed skip leaves the position where it was.
        if (readFailed || count > int64_t(bytes.size()) - at)
            readFailed = true;
        else
            at += int(count);
    }
    // A chain of data sub-blocks, ended by an empty one.
    void skipSubBlocks()
    {
        // A failed read returns 0 and so ends the loop just as the empty block does; callers tell
        // the two apart through `failed()`.
        for (int length = byte(); length != 0 && !readFailed; length = byte())
            skip(length);
    }

private:
    // A reference, so the array must outlive the cursor.
    const QByteArray& bytes;
    int at = 0;
    bool readFailed = false;
};

struct GifLayout {
    int width = 0;
    int height = 0;
    int frames = 0;
};

void skipColourTable(ByteCursor& in, int packed)
{
    // The top bit says whether a table follows; the low three bits give its size. With 7 in them
    // there are 2 << 7 = 256 entries of 3 bytes, 768 in all.
    if (packed & 0x80)
        in.skip(3 * (2 << (packed & 7)));
}

// Walks the block structure without decoding: the screen size and the frame count, false for a file
// that is no complete GIF or holds more frames than allowed. A missing trailer is tolerated.
bool scanGif(const QByteArray& bytes, GifLayout& layout)
{
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return false;
    ByteCursor in(bytes);
    in.skip(6);
    layout.width = in.littleEndian16();
    layout.height = in.littleEndian16();
    const int packed = in.byte();
    // The background colour index and the pixel aspect ratio, neither of them needed here.
    in.skip(2);
    skipColourTable(in, packed);
    while (!in.failed() && !in.atEnd()) {
        const int block = in.byte();
        if (block == 0x3B)
            break;
        // An extension: one label byte, then sub-blocks.
        if (block == 0x21) {
            in.byte();
            in.skipSubBlocks();
        } else if (block == 0x2C) {
            // An image, counted as one frame. `layout.frames` is only ever incremented here, so
            // the caller must pass a fresh layout.
            if (++layout.frames > kMaxAnimationFrames)
                return false;
            // The frame's own position and size, four 16-bit values.
            in.skip(8);
            skipColourTable(in, in.byte());
            // The LZW minimum code size, which stands before the compressed data.
            in.byte();
            in.skipSubBlocks();
        } else {
            return false;
        }
    }
    // Data that ends between two blocks passes; data that ends inside one has set the failure
    // flag.
    return !in.failed() && layout.frames > 0;
}

bool animationFits(const GifLayout& layout)
{
    // At 2048 x 2048 a frame takes 16 MiB, so 16 such frames reach the 256 MiB limit.
    return layout.width > 0 && layout.height > 0 && layout.width <= kMaxAnimationSide
        && layout.height <= kMaxAnimationSide
        && int64_t(layout.width) * layout.height * 4 * layout.frames <= kMaxAnimationBytes;
}

bool decodeGif(const QByteArray& bytes, bool flip, ImageFrames& frames)
{
    GifLayout layout;
    if (!scanGif(bytes, layout) || !animationFits(layout))
        return false;
    int* delays = nullptr;
    int width = 0, height = 0, count = 0, channels = 0;
    // Set for false as well: the flag stays with the thread, and `readRadianceImage` leaves it on.
    stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
    stbi_uc* pixels = stbi_load_gif_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()), bytes.size(),
                                                &delays, &width, &height, &count, &channels, 4);
    const bool complete = pixels && width == layout.width && height == layout.height && count == layout.frames;
    if (complete) {
        frames.width = width;
        frames.height = height;
        frames.count = count;
        // Delays arrive in milliseconds: 100 becomes 0.1 s, while 10 would be 0.01 s and is raised
        // to the minimum.
        frames.firstDelay =
            delays && delays[0] > 0 ? std::max(delays[0] * 0.001f, kMinimumFrameDelay) : kMinimumFrameDelay;
        frames.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4 * size_t(count));
    }
    stbi_image_free(pixels);
    stbi_image_free(delays);
    return complete;
}

// The image the bytes hold; the file's suffix only hints at the format, the bytes decide.
QImage decodeImage(QByteArray& bytes, const QString& path)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    const QSize declared = reader.size();
    // Not every format declares its size up front; without one, only the test after decoding
    // applies.
    if (declared.isValid() && !stillImageFits(declared))
        return QImage();
    const QImage image = reader.read();
    if (image.isNull() || !stillImageFits(image.size()))
        return QImage();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

QImage readImage(const QString& path)
{
    QByteArray bytes;
    return readRegularFile(path, kMaxImageFileBytes, bytes) == FileRefusal::None ? decodeImage(bytes, path)
                                                                                : QImage();
}

bool readImageFrames(const QString& path, bool flip, ImageFrames& frames)
{
    QByteArray bytes;
    if (readRegularFile(path, kMaxImageFileBytes, bytes) != FileRefusal::None)
        return false;
    // Once this prefix matches, a file refused as a GIF is not tried as another format.
    if (bytes.startsWith("GIF8"))
        return decodeGif(bytes, flip, frames);
    QImage image = decodeImage(bytes, path);
    // Counted as an animation of one frame, so the 2048 side limit applies here and not the larger
    // one for still images.
    if (image.isNull() || !animationFits({image.width(), image.height(), 1}))
        return false;
    if (flip)
        image = image.mirrored(false, true);
    frames.width = image.width();
    frames.height = image.height();
    frames.count = 1;
    frames.firstDelay = kMinimumFrameDelay;
    frames.rgba.resize(size_t(image.sizeInBytes()));
    // One copy is enough because rows of four-byte texels carry no padding.
    std::memcpy(frames.rgba.data(), image.constBits(), frames.rgba.size());
    return true;
}

} // namespace tav
