/*
 * Manages a texture's CPU bytes, its GL name and the texture unit it is bound to. Units are handed
 * out like a stack through one shared counter: `enable` compiles if needed, binds at the counter
 * and raises it, and `disable` unbinds and lowers it. Textures in use together must therefore be
 * disabled last to first, as `GLObjectList::clear` does. A format table tells the sampling methods
 * how to read `data`, which they do without touching OpenGL.
 */
#include "OpenGL/Device/Texture.h"

#include "Assert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace tav {

// The next free texture unit, shared by all textures. It is right only while units are given back
// in reverse order: with units 0 and 1 taken, the texture on 1 has to go first.
int gNextTextureUnit = 0;

namespace {

// How the CPU sees one texel of an internal format.
enum class ChannelType { None, U8, S8, U16, S16, U32, S32, F32 };

struct FormatInfo {
    GLenum internalFormat;
    int bytesPerTexel;
    int dataType; // 0 float or normalised, 1 signed integer, 2 unsigned integer
    // In stored units, so normalised GL_RGBA8 has 255 and not 1. The 32-bit limits are powers of
    // two because a float cannot hold 2147483647 exactly.
    float maxValue;
    // `None` marks formats whose texels the CPU cannot read here, such as the half floats; their
    // byte size is still listed.
    ChannelType element;
    int channels;
};

// clang-format off
const FormatInfo formats[] = {
    {GL_R8, 1, 0, 255, ChannelType::U8, 1},      {GL_RG8, 2, 0, 255, ChannelType::U8, 2},
    {GL_RGB8, 3, 0, 255, ChannelType::U8, 3},    {GL_RGBA8, 4, 0, 255, ChannelType::U8, 4},
    {GL_R8I, 1, 1, 127, ChannelType::S8, 1},     {GL_RG8I, 2, 1, 127, ChannelType::S8, 2},
    {GL_RGB8I, 3, 1, 127, ChannelType::S8, 3},   {GL_RGBA8I, 4, 1, 127, ChannelType::S8, 4},
    {GL_R8UI, 1, 2, 255, ChannelType::U8, 1},    {GL_RG8UI, 2, 2, 255, ChannelType::U8, 2},
    {GL_RGB8UI, 3, 2, 255, ChannelType::U8, 3},  {GL_RGBA8UI, 4, 2, 255, ChannelType::U8, 4},
    {GL_R16F, 2, 0, 1, ChannelType::None, 1},    {GL_RG16F, 4, 0, 1, ChannelType::None, 2},
    {GL_RGB16F, 6, 0, 1, ChannelType::None, 3},  {GL_RGBA16F, 8, 0, 1, ChannelType::None, 4},
    {GL_R16I, 2, 1, 32767, ChannelType::S16, 1}, {GL_RG16I, 4, 1, 32767, ChannelType::S16, 2},
    {GL_RGB16I, 6, 1, 32767, ChannelType::S16, 3}, {GL_RGBA16I, 8, 1, 32767, ChannelType::S16, 4},
    {GL_R16UI, 2, 2, 65535, ChannelType::U16, 1}, {GL_RG16UI, 4, 2, 65535, ChannelType::U16, 2},
    {GL_RGB16UI, 6, 2, 65535, ChannelType::U16, 3}, {GL_RGBA16UI, 8, 2, 65535, ChannelType::U16, 4},
    {GL_R32F, 4, 0, 1, ChannelType::F32, 1},     {GL_RG32F, 8, 0, 1, ChannelType::F32, 2},
    {GL_RGB32F, 12, 0, 1, ChannelType::F32, 3},  {GL_RGBA32F, 16, 0, 1, ChannelType::F32, 4},
    {GL_R32I, 4, 1, 2147483648.0f, ChannelType::S32, 1},  {GL_RG32I, 8, 1, 2147483648.0f, ChannelType::S32, 2},
    {GL_RGB32I, 12, 1, 2147483648.0f, ChannelType::S32, 3}, {GL_RGBA32I, 16, 1, 2147483648.0f, ChannelType::S32, 4},
    {GL_R32UI, 4, 2, 4294967296.0f, ChannelType::U32, 1}, {GL_RG32UI, 8, 2, 4294967296.0f, ChannelType::U32, 2},
    {GL_RGB32UI, 12, 2, 4294967296.0f, ChannelType::U32, 3}, {GL_RGBA32UI, 16, 2, 4294967296.0f, ChannelType::U32, 4},
};
// clang-format on

// Formats the table does not list: no CPU access, float storage.
const FormatInfo unlisted = {0, 0, 0, 1, ChannelType::None, 1};

const FormatInfo& formatInfo(GLenum internalFormat)
{
    const auto found = std::find_if(std::begin(formats), std::end(formats), [internalFormat](const FormatInfo& f) {
        return f.internalFormat == internalFormat;
    });
    return found == std::end(formats) ? unlisted : *found;
}

template <class T>
float elementAt(const std::vector<uint8_t>& data, size_t element)
{
    T value;
    // Copied instead of read through a cast pointer, which would break the aliasing rules.
    // Integers beyond 2^24 lose precision in the float: 16777217 reads as 16777216.
    std::memcpy(&value, data.data() + element * sizeof(T), sizeof(T));
    return float(value);
}

size_t elementSize(ChannelType element)
{
    switch (element) {
    case ChannelType::U8:
    case ChannelType::S8: return 1;
    case ChannelType::U16:
    case ChannelType::S16: return 2;
    case ChannelType::U32:
    case ChannelType::S32:
    case ChannelType::F32: return 4;
    case ChannelType::None: break;
    }
    // Zero tells `texel` that the format cannot be read.
    return 0;
}

} // namespace

// Deletes the name only. The unit counter is lowered in `disable`, so a texture should be disabled
// before it is destroyed.
Texture::~Texture() { deleteGLTexture(); }

bool Texture::enable()
{
    // Compiled before a unit is taken, since `createGLTexture` binds on the counter's unit without
    // claiming it.
    if (!compile())
        return false;
    // Enables do not nest: a second call keeps the unit and leaves the counter alone, and one
    // `disable` releases it.
    if (enabled)
        return true;
    boundUnit = gNextTextureUnit;
    glActiveTexture(GLenum(GL_TEXTURE0 + boundUnit));
    glBindTexture(target(), ID);
    ++gNextTextureUnit;
    enabled = true;
    return true;
}

int Texture::bindUnit() { return enable() ? boundUnit : -1; }

void Texture::disable()
{
    if (!enabled)
        return;
    glActiveTexture(GLenum(GL_TEXTURE0 + boundUnit));
    glBindTexture(target(), 0);
    if (gNextTextureUnit > 0)
        --gNextTextureUnit;
    enabled = false;
}

// Not a valid GL target; a texture that is to be bound needs its own.
GLenum Texture::target() const { return 0; }

void Texture::setData(const void* bytes, int count)
{
    // A negative count is treated as zero, which empties the data and leaves `bytes` unread.
    data.resize(size_t(std::max(count, 0)));
    if (count > 0)
        std::memcpy(data.data(), bytes, size_t(count));
    filled += std::max(count, 0);
    compiled = false;
}

void Texture::release()
{
    releaseGLObject();
    clearData();
}

// `disable` comes first, while the name still exists, to unbind it and return its unit. The CPU
// data survives, whereas `release` drops it too.
void Texture::releaseGLObject()
{
    disable();
    deleteGLTexture();
    compiled = false;
}

// On success the texture stays enabled and holds its unit until `disable`; -1 means it could not
// be compiled.
int Texture::unit() { return enable() ? boundUnit : -1; }

// Compiles when needed but takes no texture unit.
GLuint Texture::id() { return compile() ? ID : 0; }

bool Texture::load(const std::string&) { return true; }

bool Texture::readBack(std::vector<uint8_t>&) { return true; }

int Texture::readBackInto(void*) { return -1; }

int Texture::width() const { return size.empty() ? 0 : size[0]; }

int Texture::height() const { return size.size() < 2 ? 0 : size[1]; }

int Texture::depth() const { return size.size() < 3 ? 0 : size[2]; }

int Texture::bytesPerTexel() const { return formatInfo(internalFormat).bytesPerTexel; }

int Texture::zeroQuery() const { return 0; }

int Texture::dataType() const { return formatInfo(internalFormat).dataType; }

float Texture::maxValue() const { return formatInfo(internalFormat).maxValue; }

// Reads the first channel of a texel, unscaled. For GL_RG16UI, index 3 is element 3 x 2 = 6, at
// bytes 12 and 13. Unreadable formats, negative indexes and positions past the data give 0.
float Texture::texel(int index) const
{
    const FormatInfo& info = formatInfo(internalFormat);
    const size_t bytes = elementSize(info.element);
    if (bytes == 0 || index < 0)
        return 0.0f;
    const size_t element = size_t(index) * size_t(info.channels);
    if ((element + 1) * bytes > data.size())
        return 0.0f;
    switch (info.element) {
    case ChannelType::U8: return elementAt<uint8_t>(data, element);
    case ChannelType::S8: return elementAt<int8_t>(data, element);
    case ChannelType::U16: return elementAt<uint16_t>(data, element);
    case ChannelType::S16: return elementAt<int16_t>(data, element);
    case ChannelType::U32: return elementAt<uint32_t>(data, element);
    case ChannelType::S32: return elementAt<int32_t>(data, element);
    case ChannelType::F32: return elementAt<float>(data, element);
    case ChannelType::None: break;
    }
    return 0.0f;
}

// Rows follow one another in `data`: at width 4, (1, 2) is index 9. `x` must lie within the row.
float Texture::texelAt(int x, int y) const { return texel(x + y * width()); }

// Whole coordinates fall exactly on texels, with no half-texel offset. Between neighbours 10 and
// 20, a fraction of 0.25 gives 12.5. Outside the image the edge texels repeat.
float Texture::bilinear(float x, float y) const
{
    const int w = width(), h = height();
    // `floor` and not a cast, which would round -0.5 to 0; the fractions below thus stay from 0 up
    // to 1 for negative coordinates too.
    const int gx = int(std::floor(x)), gy = int(std::floor(y));
    // The inner `max` keeps the upper bound from falling below 0 for an empty texture, where
    // `clamp` would be undefined.
    const int x0 = std::clamp(gx, 0, std::max(w - 1, 0)), x1 = std::clamp(gx + 1, 0, std::max(w - 1, 0));
    const int y0 = std::clamp(gy, 0, std::max(h - 1, 0)), y1 = std::clamp(gy + 1, 0, std::max(h - 1, 0));
    const float fx = x - float(gx), fy = y - float(gy);
    const float t00 = texel(x0 + w * y0), t10 = texel(x1 + w * y0);
    const float t11 = texel(x1 + w * y1), t01 = texel(x0 + w * y1);
    const float top = t00 + (t10 - t00) * fx;
    const float bottom = t01 + (t11 - t01) * fx;
    return top + (bottom - top) * fy;
}

int Texture::generateMipmaps(int maxLevels)
{
    // A 300 x 200 texture gives floor(log2 300) + 1 = 9. The 1 in the list avoids the logarithm of
    // zero, and a negative `maxLevels` sets no limit.
    int levels = int(std::floor(std::log2(double(std::max({width(), height(), 1}))))) + 1;
    if (maxLevels >= 0)
        levels = std::min(levels, maxLevels);
    // Noted before `enable`, which may compile: a newly made GL texture has default parameters, so
    // they must be set even when the level count is unchanged.
    const bool wasCompiled = compiled;
    const bool ready = enable();
    TAV_ASSERT(ready && "enable()");
    if (!wasCompiled || levels != mipLevels) {
        mipLevels = levels;
        glTexParameteri(target(), GL_TEXTURE_MAX_LEVEL, levels);
        glTexParameteri(target(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    glGenerateMipmap(target());
    // Leaves the texture disabled even when it was enabled on entry.
    disable();
    return levels;
}

// Replaces the CPU data with level 0 as OpenGL holds it. When enabling fails, the old data stays.
bool Texture::downloadData()
{
    if (!enable())
        return false;
    data.resize(size_t(bytesPerTexel()) * size_t(std::max(height(), 0)) * size_t(std::max(width(), 0)));
    glGetTexImage(target(), 0, format, type, data.data());
    disable();
    return true;
}

void Texture::createGLTexture()
{
    deleteGLTexture();
    glGenTextures(1, &ID);
    ownsName = true;
    // Binds on the next free unit without advancing the counter, so the new texture is left bound
    // for its setup and no enabled texture's unit is disturbed.
    glActiveTexture(GLenum(GL_TEXTURE0 + gNextTextureUnit));
    glBindTexture(target(), ID);
}

// The name stays in `ID` after deletion; only a name this texture still owns is deleted, so a name
// OpenGL has handed to another texture since is never touched.
void Texture::deleteGLTexture()
{
    if (ownsName)
        glDeleteTextures(1, &ID);
    ownsName = false;
}

void Texture::clearData()
{
    data.clear();
    filled = 0;
}

void Texture::appendData(const uint8_t* bytes, size_t count)
{
    // Appends at `filled`, not at the end of `data`: with 6 bytes filled, adding 4 leaves exactly
    // 10, and anything beyond that is cut off.
    data.resize(size_t(filled) + count);
    std::memcpy(data.data() + filled, bytes, count);
    filled += int(count);
}

} // namespace tav
