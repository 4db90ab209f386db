#pragma once

// tav::Material: the surface description of every scene object. Four packed 32-bit
// words (uploaded to the GPU unchanged and decoded by the shader include MaterialUtils), a float
// value and a word of display flags.
//
// Bits of the packed words w0..w3:
//   bits 19..31 of w_i: colour channel i (w0 red, w1 green, w2 blue, w3 alpha), 0..8191, read / 8192
//   bits 6..18 of w_i:  light channel i (w0 red, w1 green, w2 blue; w3 thickness), 0..8191
//   roughness = (w0 & 63) * 64 + (w2 & 63), metalness = (w1 & 63) * 64 + (w3 & 63): 0..4095, 2048
//   the middle; their signed view is value - 2048.
//
// Flag and change-mask bits share one numbering: MaskColor..MaskThick and MaskValue occur only in
// masks, the others are flags (and select themselves in a mask).

#include "Math/Vector.h"

#include <array>
#include <cstdint>

namespace tav {

using MaterialWords = std::array<uint32_t, 4>;

struct Material {
    enum : uint32_t {
        MaskColor = 0x1,       // colour red, green, blue
        MaskLight = 0x2,       // light red, green, blue
        MaskRough = 0x4,       // roughness
        MaskMetal = 0x8,       // metalness
        MaskAlpha = 0x10,      // alpha
        MaskThick = 0x20,      // thickness
        FlagLit = 0x40,        // FLAG_LIT
        FlagGlower = 0x80,     // the glow is tinted by the colour, FLAG_COLOR_GLOWS
        FlagContours = 0x100,  // FLAG_CONTOURS
        FlagFeatures = 0x200,  // FLAG_FEATURES
        FlagTwoSided = 0x400,  // two-sided
        FlagFlipped = 0x800,   // normals reversed
        MaskValue = 0x1000,    // `value`
        FlagEmissive = 0x2000, // first colour mode: the light channels add glow to the colour
        FlagAdd = 0x4000,      // second colour mode, FLAG_ADD; exclusive with FlagEmissive
        MaskChannels = 0x3F,   // every packed channel group
    };

    static constexpr MaterialWords DEFAULT_WORDS = {0xFFF80020u, 0xFFF80020u, 0xFFF80000u, 0xFFF80000u};
    static constexpr uint32_t DEFAULT_FLAGS = FlagLit | FlagContours | FlagFeatures | FlagTwoSided; // 0x740
    static constexpr int CHANNEL_MAX = 8191;
    static constexpr int FIELD_MAX = 4095;

    MaterialWords words = DEFAULT_WORDS;
    float value = 1.0f;
    uint32_t flags = DEFAULT_FLAGS;

    // The default material: white, opaque, no light, roughness and metalness 2048, value 1, flags
    // Lit, Contours, Features, 2-Sided.
    Material() = default;

    // From channel values: colour red, green, blue, alpha and light red, green, blue, thickness on
    // the 0..8191 scale of the packed channels, each truncated toward zero and clamped; roughness
    // and metalness truncated toward zero, raised by 2048 when signedValues, clamped to 0..4095.
    // Value and flags are the default ones.
    Material(const vec4& colour, const vec4& light, float rough, float metal, bool signedValues);

    // These words and value; flags with bits 0..5 cleared.
    static Material withFlagsAndValue(const MaterialWords& words, uint32_t flags, float value);

    // Four 16-bit channels: colour red, green, blue, alpha or light red, green, blue, thickness.
    using Channels16 = std::array<uint16_t, 4>;
    // A plain material: the channels packed as packChannels packs them, roughness and metalness in
    // the middle (2048), the default value and flags.
    static Material plain(const Channels16& colour, const Channels16& light = {});
    // The material of the objects the view's actions make: plain opaque white.
    static Material white() { return plain({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}); }
    // Each byte b as the 16-bit channel b * 256: how colour bytes (of old files, of the view's
    // highlights) become channels for plain.
    static Channels16 channelsFromBytes(const uint8_t bytes[4]);

    // Rewrites all four words from 16-bit channels (the layout of scene files before 20211202):
    // channels keep their top 13 bits; roughness and metalness become clamp((v + 32768) >> 4, 0, 4095).
    void packChannels(const uint16_t colour[4], const uint16_t light[4], int rough, int metal);

    // ---- raw fields ----------------------------------------------------------------------------
    int colorBits(int i) const { return int(words[i] >> 19); }
    int lightBits(int i) const { return int((words[i] >> 6) & 0x1FFFu); }
    int alpha() const { return colorBits(3); }
    int thickness() const { return lightBits(3); }
    int roughness() const { return int((words[0] & 63u) << 6 | (words[2] & 63u)); }
    int metalness() const { return int((words[1] & 63u) << 6 | (words[3] & 63u)); }
    int roughnessSigned() const { return roughness() - 2048; }
    int metalnessSigned() const { return metalness() - 2048; }

    // Each value clamped to 0..4095.
    void setRoughness(int r) { setField(0, 2, clampInt(r, FIELD_MAX)); }
    void setMetalness(int m) { setField(1, 3, clampInt(m, FIELD_MAX)); }

    // ---- channels ------------------------------------------------------------------------------
    vec4 colorChannels() const
    {
        return vec4(colorBits(0) / 8192.0f, colorBits(1) / 8192.0f, colorBits(2) / 8192.0f, colorBits(3) / 8192.0f);
    }
    // Light red, green, blue and thickness / 8192.
    vec4 lightChannels() const
    {
        return vec4(lightBits(0) / 8192.0f, lightBits(1) / 8192.0f, lightBits(2) / 8192.0f, lightBits(3) / 8192.0f);
    }

    // Each clamped to 0..8191 into bits 19..31 of w0..w3.
    void setColorBits(int r, int g, int b, int a)
    {
        const int bits[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            setColorChannel(i, clampInt(bits[i], CHANNEL_MAX));
    }
    // Each clamped to 0..8191 into bits 6..18 of w0..w3.
    void setLightBits(int r, int g, int b, int thick)
    {
        const int bits[4] = {r, g, b, thick};
        for (int i = 0; i < 4; ++i)
            setLightChannel(i, clampInt(bits[i], CHANNEL_MAX));
    }
    // When normalized, c * 8192 first; then the truncated values (1.0 gives 8192, clamped to 8191).
    void setColor(const vec4& c, bool normalized)
    {
        for (int i = 0; i < 4; ++i)
            setColorChannel(i, channelFromFloat(c[i], normalized));
    }
    void setLight(const vec4& c, bool normalized)
    {
        for (int i = 0; i < 4; ++i)
            setLightChannel(i, channelFromFloat(c[i], normalized));
    }

    // ---- percent -------------------------------------------------------------------------------
    // 100 at the maximum, else value / 8192 * 100 (channels) or value / 4096 * 100 (fields).
    float alphaPercent() const { return channelPercent(alpha()); }
    float thickPercent() const { return channelPercent(thickness()); }
    float roughPercent() const { return fieldPercent(roughness()); }
    float metalPercent() const { return fieldPercent(metalness()); }

    // trunc(p / 100 * 8192) clamped to 0..8191, leaving every other bit.
    void setAlphaPercent(float p) { setColorChannel(3, truncClamp(p / 100.0f * 8192.0f, CHANNEL_MAX)); }
    void setThickPercent(float p) { setLightChannel(3, truncClamp(p / 100.0f * 8192.0f, CHANNEL_MAX)); }
    // trunc(p / 100 * 4096) clamped to 0..4095.
    void setRoughPercent(float p) { setField(0, 2, truncClamp(p / 100.0f * 4096.0f, FIELD_MAX)); }
    void setMetalPercent(float p) { setField(1, 3, truncClamp(p / 100.0f * 4096.0f, FIELD_MAX)); }

    // ---- flags ---------------------------------------------------------------------------------
    void setLit(bool on) { setFlag(FlagLit, on); }
    void setGlower(bool on) { setFlag(FlagGlower, on); }
    void setContours(bool on) { setFlag(FlagContours, on); }
    void setFeatures(bool on) { setFlag(FlagFeatures, on); }
    void setTwoSided(bool on) { setFlag(FlagTwoSided, on); }
    void setFlipped(bool on) { setFlag(FlagFlipped, on); }
    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

    // Ten floats: colour red, green, blue, alpha, light red, green, blue, thickness (0..8191),
    // roughness, metalness (0..4095, minus 2048 when signedValues).
    std::array<float, 10> unpack(bool signedValues) const;
    // The channel constructor applied to unpack's form.
    static MaterialWords pack(const std::array<float, 10>& channels, bool signedValues);

    // ---- averages ------------------------------------------------------------------------------
    // The mean of two materials (MaterialMean).
    static MaterialWords midpoint(const MaterialWords& a, const MaterialWords& b);

    // ---- masked edits --------------------------------------------------------------------------
    // Copies from `source` the packed fields the mask selects (MaskColor..MaskThick) and leaves all
    // other bits of target.
    static void copyMasked(Material& target, const MaterialWords& source, uint32_t mask);

    // Copies from other what the mask selects: the packed groups, then the flags 0x40..0x800, then
    // the exclusive pair FlagAdd / FlagEmissive (the one taken on clears the other), then `value`.
    void assignMasked(const Material& other, uint32_t mask);

    // Paints `source` into this material: the channel groups of `channels` (MaskColor..MaskThick),
    // where colour and light take only the red, green and blue components whose bits (1, 2, 4) are
    // set in colourComponents and lightComponents.
    void applyPaint(const MaterialWords& source, uint32_t channels, int colourComponents, int lightComponents);

    // ---- the draw uniforms ---------------------------------------------------------------------
    // The render-flag word of a draw (names of the shader include RenderFlags): FlagLit,
    // FlagGlower, FlagContours, FlagFeatures to bits 0..3, `flipped` to bit 4, FlagAdd to bit 5,
    // FlagEmissive to bit 6, and (shapeTag | 8) from bit 26 on, so bit 29 is always set.
    uint32_t renderFlags(bool flipped, int shapeTag) const;
    // renderFlags(false, shapeTag) as the bit pattern of a float.
    float renderFlagsAsFloat(int shapeTag) const;
    // Roughness r and metalness m as ((r - 2048) / 2048, (m - 2048) / 2048) when relative, else
    // (r / 2048 - 0.5, m / 2048 - 0.5).
    vec2 roughMetal(bool relative) const;
    // The colour channels and the light channels over 8192.
    vec4 colorAlpha() const;
    vec4 lightThick() const;

    // ---- stream form ---------------------------------------------------------------------------
    // The packed part as 16 little-endian bytes (scene files from version 20211202).
    std::array<uint8_t, 16> packedBytes() const;
    void setPackedBytes(const uint8_t bytes[16]);

private:
    static int clampInt(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
    // Truncation toward zero, clamped to 0..hi (NaN gives 0) without an out-of-range conversion.
    static int truncClamp(float v, int hi)
    {
        if (!(v > 0.0f))
            return 0;
        if (v >= float(hi))
            return hi;
        return int(v);
    }
    static float channelPercent(int c) { return c == CHANNEL_MAX ? 100.0f : float(c) / 8192.0f * 100.0f; }
    static float fieldPercent(int v) { return v == FIELD_MAX ? 100.0f : float(v) / 4096.0f * 100.0f; }
    static int channelFromFloat(float c, bool normalized)
    {
        return truncClamp(normalized ? c * 8192.0f : c, CHANNEL_MAX);
    }
    // v (already in 0..8191) into bits 19..31 or 6..18 of words[i].
    void setColorChannel(int i, int v) { words[i] = (words[i] & 0x7FFFFu) | (uint32_t(v) << 19); }
    void setLightChannel(int i, int v) { words[i] = (words[i] & ~(0x1FFFu << 6)) | (uint32_t(v) << 6); }
    // High six bits of v into bits 0..5 of words[high], low six into words[low].
    void setField(int high, int low, int v)
    {
        words[high] = (words[high] & ~63u) | (uint32_t(v) >> 6);
        words[low] = (words[low] & ~63u) | (uint32_t(v) & 63u);
    }
};

inline bool operator==(const Material& a, const Material& b)
{
    return a.words == b.words && a.value == b.value && a.flags == b.flags;
}
inline bool operator!=(const Material& a, const Material& b) { return !(a == b); }

// The ten-channel form of Material::unpack: colour r, g, b, alpha, light r, g, b, thickness,
// roughness, metalness.
using MaterialChannels = std::array<float, 10>;

// The channel-wise mean of packed materials, roughness and metalness in their signed view, repacked
// by the channel constructor (each mean truncated toward zero and clamped).
class MaterialMean {
public:
    void add(const MaterialWords& words);
    // The mean channels; zero when nothing was added.
    MaterialChannels meanChannels() const;
    // The mean packed; the default material when nothing was added.
    MaterialWords mean() const;

private:
    MaterialChannels sum{};
    int count = 0;
};

// Output = source, with each channel group the mask selects (MaskColor..MaskThick) replaced by
// source + (target - source) * t.
void lerpMaterialMasked(MaterialChannels& output, const MaterialChannels& source, const MaterialChannels& target,
                        float t, uint32_t mask);

static_assert(sizeof(Material) == 24, "four words, a float and a flag word");

} // namespace tav
