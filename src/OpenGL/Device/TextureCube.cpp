/*
 * Builds cube maps, either as empty storage of a given face size or from an equirectangular float
 * image. `loadhdr` stores the source texels and their dimensions; `compile` then resamples them on
 * the CPU, face by face, and uploads the result, after which the source is dropped. The face size
 * comes from `setSize` and is independent of the source's. The mipmap methods enable the texture,
 * set the levels up and disable it again, so they need a current context.
 */
#include "OpenGL/Device/TextureCube.h"

#include "Assert.h"
#include "Math/Angles.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/DebugTrace.h"
#include "OpenGL/Device/RadianceInput.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace tav {

namespace {

// The columns of each face's frame (table of the face conventions of cube-map sampling).
// clang-format off
const Matrix3f FACE_FRAMES[CUBE_FACES] = {
    {0, 0, -1,  0, -1, 0,  -1, 0, 0},
    {0, 0, 1,   0, -1, 0,  1, 0, 0},
    {1, 0, 0,   0, 0, 1,   0, -1, 0},
    {1, 0, 0,   0, 0, -1,  0, 1, 0},
    {1, 0, 0,   0, -1, 0,  0, 0, -1},
    {-1, 0, 0,  0, -1, 0,  0, 0, 1},
};
// clang-format on

// The source direction (g, h, l) of face texel (s, t); l is up in the equirectangular image.
void faceDirection(int face, float s, float t, float& g, float& h, float& l)
{
    // Each face holds one coordinate at 1 or -1 and spreads s and t, both between -1 and 1, over
    // the other two. The result is not normalised, as the caller takes only angles from it. The
    // centre of face 4 gives (0, 1, 0).
    switch (face) {
    case 0: g = -1, h = -s, l = t; break;
    case 1: g = 1, h = s, l = t; break;
    case 2: g = -s, h = t, l = -1; break;
    case 3: g = -s, h = -t, l = 1; break;
    case 4: g = -s, h = 1, l = t; break;
    default: g = s, h = -1, l = t; break;
    }
}

std::string hex(GLenum error)
{
    std::ostringstream text;
    text << std::hex << error;
    return text.str();
}

} // namespace

void cubeFaceFrame(int face, Matrix3f& frame)
{
    if (face >= 0 && face < CUBE_FACES)
        frame = FACE_FRAMES[face];
}

TextureCube::TextureCube(const std::string& file, int faceSize)
{
    setSize(faceSize);
    loadhdr(file);
}

TextureCube::TextureCube(int faceSize, GLenum storageFormat, GLenum pixelFormat, GLenum pixelType, GLenum wrapMode,
                         GLenum filterMode)
{
    setStorage(storageFormat, pixelFormat, pixelType, wrapMode, filterMode);
    setSize(faceSize);
}

TextureCube::~TextureCube() { disable(); }

GLenum TextureCube::target() const { return GL_TEXTURE_CUBE_MAP; }

void TextureCube::setSize(int faceSize)
{
    if (size.size() == 2 && size[0] == faceSize && size[1] == faceSize)
        return;
    size = {faceSize, faceSize};
    compiled = false;
}

void TextureCube::resampleFace(int face, int n, const float* source, int W, int H, float* rgb)
{
    // Samples lie at texel centres: for n = 4 the step is 0.5 and the coordinates are -0.75,
    // -0.25, 0.25 and 0.75.
    const float v = float(2.0 / n), t0 = float(1.0 / n - 1.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j, rgb += 3) {
            const float t = float(i) * v + t0, s = float(j) * v + t0;
            float g, h, l;
            faceDirection(face, s, t, g, h, l);
            const float phi = std::atan2(h, g);
            const float theta = std::atan2(l, std::sqrt(h * h + g * g));
            // phi runs from -pi to pi, so u runs from 0.75 W down to -0.25 W; the direction (1, 0,
            // 0) lands at a quarter of the width and half the height. Straight up gives w = 0, the
            // first row.
            const float u = float((0.25 - double(phi) / (2.0 * PI)) * W);
            const float w = float((0.5 - double(theta) / PI) * H);
            // The remainder of a negative number is not positive in C++, hence the added W. With W
            // = 1024, u = -0.25 gives x0 = 1023, x1 = 0 and fu = 0.75, so the blend runs across
            // the seam.
            const int x0 = (int(std::floor(u)) % W + W) % W, y0 = (int(std::floor(w)) % H + H) % H;
            const int x1 = (x0 + 1) % W, y1 = (y0 + 1) % H;
            const float fu = u - std::floor(u), fv = w - std::floor(w);
            for (int c = 0; c < 3; ++c) {
                auto p = [&](int x, int y) { return source[(size_t(x) + size_t(W) * size_t(y)) * 3 + size_t(c)]; };
                const float top = p(x0, y0) + (p(x1, y0) - p(x0, y0)) * fu;
                const float bottom = p(x0, y1) + (p(x1, y1) - p(x0, y1)) * fu;
                rgb[c] = top + (bottom - top) * fv;
            }
        }
}

bool TextureCube::compile()
{
    if (compiled)
        return true;
    glGetError();
    // A name already owned is kept and its faces are rewritten, so the ID stays the same after
    // another loadhdr; createGLTexture would delete it. Sampling parameters are set only for a new
    // name.
    const bool fresh = !ownsGLName();
    if (fresh)
        createGLTexture();
    else {
        glActiveTexture(GLenum(GL_TEXTURE0 + gNextTextureUnit));
        glBindTexture(GL_TEXTURE_CUBE_MAP, ID);
    }
    const int n = width();
    // Three floats per source texel are required: a 1024 x 512 image needs 6291456 bytes. With
    // less, the faces get storage with undefined contents.
    const bool resample = !data.empty() && sourceWidth > 0 && sourceHeight > 0
        && data.size() >= size_t(sourceWidth) * size_t(sourceHeight) * 3 * sizeof(float);
    for (int f = 0; f < CUBE_FACES; ++f) {
        if (!resample) {
            glTexImage2D(cubeFaceTarget(f), 0, GLint(internalFormat), n, n, 0, format, type, nullptr);
            continue;
        }
        float* face = ScratchPad0::instance().array<float>(size_t(n) * size_t(n) * 3);
        resampleFace(f, n, reinterpret_cast<const float*>(data.data()), sourceWidth, sourceHeight, face);
        if (fresh)
            glTexImage2D(cubeFaceTarget(f), 0, GLint(internalFormat), n, n, 0, format, type, face);
        else
            glTexSubImage2D(cubeFaceTarget(f), 0, 0, 0, n, n, format, type, face);
    }
    clearData();
    if (fresh) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GLint(filter));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GLint(filter));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GLint(wrap));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GLint(wrap));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GLint(wrap));
        // Makes lookups return the result of comparing a reference depth with the stored one, as
        // shadow samplers expect.
        if (format == GL_DEPTH_COMPONENT)
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const GLenum error = glGetError();
    compiled = error == GL_NO_ERROR;
    if (!compiled)
        debugTrace("ERROR TextureCube::compile " + path + " " + hex(error));
    return compiled;
}

namespace {

// The level count generateMipmaps applies to a cube of width faceSize.
int mipmapCount(int faceSize, int maxLevels, int lastCount)
{
    // A negative `maxLevels` repeats the last count, or takes the full chain when that is negative
    // too. For width 256 the full count is 9; a request for 4 gives 4, and a following -1 gives 4
    // again.
    const int full = int(std::floor(std::log2(double(std::max(faceSize, 1))))) + 1;
    return maxLevels < 0 ? (lastCount >= 0 ? lastCount : full) : std::min(full, maxLevels);
}

} // namespace

// Leaves the texture enabled, so the caller can work on the bound texture and then has to disable
// it.
int TextureCube::bindForMipmaps(int maxLevels)
{
    const int count = mipmapCount(width(), maxLevels, levelCount);
    levelCount = count;
    const bool ready = enable();
    TAV_ASSERT(ready && "enable()");
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, count);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return count;
}

int TextureCube::generateMipmaps(int maxLevels)
{
    const int count = bindForMipmaps(maxLevels);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    disable();
    return count;
}

int TextureCube::allocateMipmaps(int maxLevels)
{
    const int count = bindForMipmaps(maxLevels);
    // Generating fills levels 1 .. count, down to no less than one texel.
    std::vector<uint8_t> zeros;
    // For width 128, level 1 is 64 wide and level 3 is 16; the shift reaches 0 beyond level 7,
    // hence the lower bound of 1. One zeroed buffer serves the six faces of a level.
    for (int level = 1; level <= count; ++level) {
        const int n = std::max(width() >> level, 1);
        zeros.assign(size_t(bytesPerTexel()) * size_t(n) * size_t(n), 0);
        for (int f = 0; f < CUBE_FACES; ++f)
            glTexImage2D(cubeFaceTarget(f), level, GLint(internalFormat), n, n, 0, format, type, zeros.data());
    }
    disable();
    return count;
}

bool TextureCube::loadhdr(const std::string& hdrFile)
{
    QFile file(QString::fromStdString(hdrFile));
    // A file that does not open is passed on as an empty array, so readRadianceImage gives the
    // verdict in either case. The format and source fields change only after a successful decode.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    compiled = false;
    RadianceImage image;
    if (!readRadianceImage(bytes, image)) {
        debugTrace("ERROR TextureCube::loadhdr " + hdrFile);
        return false;
    }
    internalFormat = GL_RGB32F;
    format = GL_RGB;
    type = GL_FLOAT;
    wrap = GL_CLAMP_TO_EDGE;
    filter = GL_LINEAR;
    sourceWidth = image.width;
    sourceHeight = image.height;
    clearData();
    appendData(reinterpret_cast<const uint8_t*>(image.rgb.data()), image.rgb.size() * sizeof(float));
    return true;
}

bool TextureCube::load(const std::string& file)
{
    release();
    const QImage read(QString::fromStdString(file));
    if (read.isNull()) {
        debugTrace("ERROR TextureCube::load " + file);
        return false;
    }
    path = file;
    const bool alpha = read.hasAlphaChannel();
    internalFormat = alpha ? GL_RGBA8 : GL_RGB8;
    format = alpha ? GL_RGBA : GL_RGB;
    type = GL_UNSIGNED_BYTE;
    wrap = GL_CLAMP_TO_EDGE;
    filter = GL_LINEAR;
    const QImage image = read.mirrored(false, true);
    sourceWidth = image.width();
    sourceHeight = image.height();
    clearData();
    appendData(image.constBits(), size_t(image.sizeInBytes()));
    return true;
}

bool TextureCube::readBack(std::vector<uint8_t>& texels)
{
    if (!enable())
        return false;
    // Faces follow one another in index order. With GL_RGB32F, 12 bytes per texel, a face of width
    // 64 takes 49152 bytes, so face 2 starts at byte 98304.
    const size_t faceBytes = size_t(bytesPerTexel()) * size_t(width()) * size_t(width());
    texels.resize(faceBytes * CUBE_FACES);
    for (int f = 0; f < CUBE_FACES; ++f)
        glGetTexImage(cubeFaceTarget(f), 0, format, type, texels.data() + size_t(f) * faceBytes);
    disable();
    return true;
}

} // namespace tav
