/*
 * Converts surface settings between packed words and forms that are easier to work on: ten floats
 * for averaging and blending, vectors and a flag word for drawing, and bytes for streams. Averages
 * go unpack, sum, divide, then pack through the channel constructor, which truncates and clamps.
 * Masked edits stay on the packed words and move bits unchanged, so fields that are not selected
 * keep their exact values. Display flags and the float value travel apart from the words, and
 * conversions that return only words drop them.
 */
#include "Scene/Base/Material.h"

#include <cstring>

namespace tav {

// Bits 0..5 mean channel groups in a mask and nothing in a flag word. Left in, they would make two
// otherwise equal materials differ, since operator== compares the whole word.
Material Material::withFlagsAndValue(const MaterialWords& words, uint32_t flags, float value)
{
    Material m;
    m.words = words;
    m.flags = flags & ~0x3Fu;
    m.value = value;
    return m;
}

Material Material::plain(const Channels16& colour, const Channels16& light)
{
    Material material;
    material.packChannels(colour.data(), light.data(), 0, 0);
    return material;
}

// A byte of 255 becomes 65280, which packChannels shifts to 8160, so full bytes stop a little
// short of 8191.
Material::Channels16 Material::channelsFromBytes(const uint8_t bytes[4])
{
    return {uint16_t(bytes[0] << 8), uint16_t(bytes[1] << 8), uint16_t(bytes[2] << 8), uint16_t(bytes[3] << 8)};
}

void Material::packChannels(const uint16_t colour[4], const uint16_t light[4], int rough, int metal)
{
    // This assignment zeroes bits 0..5 of every word, so roughness and metalness must be written
    // after it. An input of 0 gives 32768 >> 4 = 2048, the middle.
    for (int i = 0; i < 4; ++i)
        words[i] = (uint32_t(colour[i] >> 3) << 19) | (uint32_t(light[i] >> 3) << 6);
    // Arithmetic shift of the (non-negative for 16-bit input) biased value.
    setRoughness((rough + 32768) >> 4);
    setMetalness((metal + 32768) >> 4);
}

namespace {

// Truncation toward zero of a value of any size; NaN gives 0.
int truncated(float v)
{
    if (!(v == v))
        return 0;
    // The limits lie far outside 0..4095, so the later clamp gives the same field, while the
    // conversion to int and the added 2048 cannot overflow.
    if (v > 1.0e7f)
        return 10000000;
    if (v < -1.0e7f)
        return -10000000;
    return int(v);
}

} // namespace

Material::Material(const vec4& colour, const vec4& light, float rough, float metal, bool signedValues)
{
    for (int i = 0; i < 4; ++i) {
        setColorChannel(i, truncClamp(colour[i], CHANNEL_MAX));
        setLightChannel(i, truncClamp(light[i], CHANNEL_MAX));
    }
    // The offset is added after truncation, so signed values round toward the middle: -0.5 becomes
    // 0 and then 2048, where adding first would give 2047.
    const int offset = signedValues ? 2048 : 0;
    setRoughness(truncated(rough) + offset);
    setMetalness(truncated(metal) + offset);
}

MaterialWords Material::pack(const std::array<float, 10>& c, bool signedValues)
{
    return Material(vec4(c[0], c[1], c[2], c[3]), vec4(c[4], c[5], c[6], c[7]), c[8], c[9], signedValues).words;
}

// Uses the signed view, which mean must match when it packs. Roughness 2047 and 2048 add as -1 and
// 0, and their mean of -0.5 truncates to 2048.
void MaterialMean::add(const MaterialWords& words)
{
    Material material;
    material.words = words;
    const MaterialChannels channels = material.unpack(true);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += channels[i];
    ++count;
}

MaterialChannels MaterialMean::meanChannels() const
{
    MaterialChannels channels = sum;
    if (count > 0)
        for (float& channel : channels)
            channel /= float(count);
    return channels;
}

MaterialWords MaterialMean::mean() const
{
    return count == 0 ? Material::DEFAULT_WORDS : Material::pack(meanChannels(), true);
}

MaterialWords Material::midpoint(const MaterialWords& a, const MaterialWords& b)
{
    MaterialMean mean;
    mean.add(a);
    mean.add(b);
    return mean.mean();
}

// Each field is a small integer that a float holds exactly, so pack restores the same words if
// given the same signedValues. A mismatch shifts roughness and metalness by 2048.
std::array<float, 10> Material::unpack(bool signedValues) const
{
    const float offset = signedValues ? 2048.0f : 0.0f;
    return {float(colorBits(0)),         float(colorBits(1)),        float(colorBits(2)), float(colorBits(3)),
            float(lightBits(0)),         float(lightBits(1)),        float(lightBits(2)), float(lightBits(3)),
            float(roughness()) - offset, float(metalness()) - offset};
}

namespace {

constexpr uint32_t COLOUR_BITS = 0x1FFFu << 19, LIGHT_BITS = 0x1FFFu << 6, LOW_SIX_BITS = 63u;

// The bits of w0..w3 that each change-mask group owns.
struct ChannelGroup {
    uint32_t mask;
    MaterialWords bits;
};

// The groups do not overlap and together cover all 128 bits, so MaskChannels copies the words
// whole. Roughness and metalness each own bits in two words, because their halves are stored
// apart.
constexpr ChannelGroup CHANNEL_GROUPS[] = {
    {Material::MaskColor, {COLOUR_BITS, COLOUR_BITS, COLOUR_BITS, 0}},
    {Material::MaskLight, {LIGHT_BITS, LIGHT_BITS, LIGHT_BITS, 0}},
    {Material::MaskRough, {LOW_SIX_BITS, 0, LOW_SIX_BITS, 0}},
    {Material::MaskMetal, {0, LOW_SIX_BITS, 0, LOW_SIX_BITS}},
    {Material::MaskAlpha, {0, 0, 0, COLOUR_BITS}},
    {Material::MaskThick, {0, 0, 0, LIGHT_BITS}},
};

} // namespace

void Material::copyMasked(Material& target, const MaterialWords& source, uint32_t mask)
{
    for (const ChannelGroup& group : CHANNEL_GROUPS) {
        if (!(mask & group.mask))
            continue;
        for (int i = 0; i < 4; ++i)
            target.words[i] = (target.words[i] & ~group.bits[i]) | (source[i] & group.bits[i]);
    }
}

void Material::assignMasked(const Material& other, uint32_t mask)
{
    copyMasked(*this, other.words, mask & MaskChannels);
    for (uint32_t flag : {FlagLit, FlagGlower, FlagContours, FlagFeatures, FlagTwoSided, FlagFlipped})
        if (mask & flag)
            setFlag(flag, other.hasFlag(flag));
    // Taking Add on clears Emissive even when the mask leaves Emissive out; taking Add off leaves
    // Emissive alone. If both are selected and set in other, the later Emissive step wins.
    if (mask & FlagAdd) {
        if (other.hasFlag(FlagAdd))
            flags = (flags & ~uint32_t(FlagEmissive)) | FlagAdd;
        else
            flags &= ~uint32_t(FlagAdd);
    }
    if (mask & FlagEmissive) {
        if (other.hasFlag(FlagEmissive))
            flags = (flags & ~uint32_t(FlagAdd)) | FlagEmissive;
        else
            flags &= ~uint32_t(FlagEmissive);
    }
    if (mask & MaskValue)
        value = other.value;
}

void Material::applyPaint(const MaterialWords& source, uint32_t channels, int colourComponents, int lightComponents)
{
    for (int k = 0; k < 3; ++k) {
        if ((channels & MaskColor) && (colourComponents & (1 << k)))
            words[k] = (words[k] & ~COLOUR_BITS) | (source[k] & COLOUR_BITS);
        if ((channels & MaskLight) && (lightComponents & (1 << k)))
            words[k] = (words[k] & ~LIGHT_BITS) | (source[k] & LIGHT_BITS);
    }
    // Colour and light are removed from the mask because copyMasked would copy all three
    // components. With channels 0x5 and colourComponents 5, red and blue are taken above and only
    // roughness here.
    copyMasked(*this, source, channels & ~uint32_t(MaskColor | MaskLight));
}

void lerpMaterialMasked(MaterialChannels& output, const MaterialChannels& source, const MaterialChannels& target,
                        float t, uint32_t mask)
{
    // The channels of each change-mask group in the ten-channel form.
    static constexpr struct {
        uint32_t mask;
        int first, count;
    } GROUPS[] = {{Material::MaskColor, 0, 3}, {Material::MaskAlpha, 3, 1}, {Material::MaskLight, 4, 3},
                  {Material::MaskThick, 7, 1}, {Material::MaskRough, 8, 1}, {Material::MaskMetal, 9, 1}};
    // The output may be the same array as source but not as target, which this copy would
    // overwrite before the blend reads it. t is not clamped, so values outside 0..1 extrapolate.
    output = source;
    for (const auto& group : GROUPS)
        if (mask & group.mask)
            for (int i = group.first; i < group.first + group.count; ++i)
                output[size_t(i)] = source[size_t(i)] + (target[size_t(i)] - source[size_t(i)]) * t;
}

uint32_t Material::renderFlags(bool flipped, int shapeTag) const
{
    // material flag -> render-flag bit
    static constexpr uint32_t bits[][2] = {{FlagLit, 1u << 0},      {FlagGlower, 1u << 1}, {FlagContours, 1u << 2},
                                           {FlagFeatures, 1u << 3}, {FlagAdd, 1u << 5},    {FlagEmissive, 1u << 6}};
    // Only the low six bits of the tag survive the shift. Tag 1 with the default flags gives
    // 0x2400000D. The material's own FlagFlipped is not read; the caller passes that state as an
    // argument.
    uint32_t word = (uint32_t(shapeTag) | 8u) << 26;
    for (const auto& [flag, bit] : bits)
        if (hasFlag(flag))
            word |= bit;
    return flipped ? word | (1u << 4) : word;
}

// Bit 29 lies in the float's exponent and bits 23..25 stay zero, so the pattern is a normal
// number, not a denormal, infinity or NaN that could be altered on the way.
float Material::renderFlagsAsFloat(int shapeTag) const
{
    const uint32_t word = renderFlags(false, shapeTag);
    float pattern;
    std::memcpy(&pattern, &word, sizeof pattern);
    return pattern;
}

vec2 Material::roughMetal(bool relative) const
{
    const float r = float(roughness()), m = float(metalness());
    // The middle value 2048 gives 0 in the relative form and 0.5 in the other, which runs from
    // -0.5 to just under 1.5.
    if (relative)
        return vec2((r - 2048.0f) / 2048.0f, (m - 2048.0f) / 2048.0f);
    return vec2(r / 2048.0f - 0.5f, m / 2048.0f - 0.5f);
}

vec4 Material::colorAlpha() const
{
    return vec4(float(colorBits(0)), float(colorBits(1)), float(colorBits(2)), float(colorBits(3))) / 8192.0f;
}

vec4 Material::lightThick() const
{
    return vec4(float(lightBits(0)), float(lightBits(1)), float(lightBits(2)), float(lightBits(3))) / 8192.0f;
}

std::array<uint8_t, 16> Material::packedBytes() const
{
    std::array<uint8_t, 16> bytes;
    // Shifts fix the byte order whatever the host's endianness.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = uint8_t(words[i] >> (8 * b));
    return bytes;
}

void Material::setPackedBytes(const uint8_t bytes[16])
{
    // The casts to uint32_t come before the shifts because a promoted byte of 128 or more shifted
    // by 24 would reach the sign bit of int.
    for (int i = 0; i < 4; ++i)
        words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16
            | uint32_t(bytes[4 * i + 3]) << 24;
}

} // namespace tav
