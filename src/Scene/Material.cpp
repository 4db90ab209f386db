/*
 * Packs material channels into four 32-bit words, unpacks them, and copies chosen parts from one
 * material to another. Each word holds a 13-bit colour value on top, a 13-bit light value below it
 * and six low bits; words 0 and 2 share roughness between their low bits, words 1 and 3 metalness.
 * Flags and value lie outside the words, so the byte conversions do not carry them.
 */
#include "Scene/Material.h"

namespace tav {

Material Material::withFlagsAndValue(const MaterialWords& words, uint32_t flags, float value)
{
    Material m;
    m.words = words;
    // Bits 0 to 5 are dropped: 0xC5 is stored as 0xC0.
    m.flags = flags & ~0x3Fu;
    m.value = value;
    return m;
}

void Material::packChannels(const uint16_t colour[4], const uint16_t light[4], int rough, int metal)
{
    // Assigns whole words and so zeroes their low six bits; roughness and metalness must be set
    // after it. The lowest three bits of each channel are lost: 65535 becomes 8191.
    for (int i = 0; i < 4; ++i)
        words[i] = (uint32_t(colour[i] >> 3) << 19) | (uint32_t(light[i] >> 3) << 6);
    // Arithmetic shift of the (non-negative for 16-bit input) biased value.
    setRoughness((rough + 32768) >> 4);
    setMetalness((metal + 32768) >> 4);
}

std::array<float, 10> Material::unpack(bool signedValues) const
{
    // Takes back the bias of packChannels in its reduced scale: a roughness of 1600 is packed as
    // 34368 >> 4 = 2148 and comes back as 100, a sixteenth of the input.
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

// The groups do not overlap and together cover all 128 bits, so a mask with every group copies the
// words completely.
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
    // Add and emissive exclude each other: setting one clears the other, while clearing one leaves
    // the other alone. Emissive is handled last, so it wins if the source has both and the mask
    // names both.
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

std::array<uint8_t, 16> Material::packedBytes() const
{
    std::array<uint8_t, 16> bytes;
    // Lowest byte first whatever the machine's byte order: 0x11223344 gives 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = uint8_t(words[i] >> (8 * b));
    return bytes;
}

void Material::setPackedBytes(const uint8_t bytes[16])
{
    // Each byte is widened before the shift, since shifting a promoted int by 24 could reach its
    // sign bit.
    for (int i = 0; i < 4; ++i)
        words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16
            | uint32_t(bytes[4 * i + 3]) << 24;
}

} // namespace tav
