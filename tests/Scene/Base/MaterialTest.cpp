/*
 * Pins down how a material packs ten fields into four 32-bit words, beside a separate value and
 * flag word, and how a mask selects the parts copied from another material. Each word holds a
 * 13-bit colour channel in its top bits, a 13-bit light channel below it, and six bits that are
 * half of roughness or metalness. The accessor test writes one field and reads all the others to
 * catch spills. The masked assignment tests build their expected results with those same setters,
 * so a broken setter can make them fail too.
 */
#include "Scene/Base/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using tav::Material;
using tav::MaterialWords;

namespace {

TEST(MaterialTest, DefaultMaterial)
{
    const Material m;
    // Roughness and metalness are 2048 = 32 * 64, so their upper halves put 0x20 into words 0 and
    // 1, and their lower halves leave words 2 and 3 ending in zero.
    EXPECT_EQ(m.words, (MaterialWords{0xFFF80020u, 0xFFF80020u, 0xFFF80000u, 0xFFF80000u}));
    EXPECT_EQ(m.value, 1.0f);
    // 0x740 is Lit 0x40, Contours 0x100, Features 0x200 and TwoSided 0x400.
    EXPECT_EQ(m.flags, 0x740u);
    // Channels are divided by 8192, one more than the largest raw value, so a full channel reads
    // slightly below 1.
    const float c = 8191.0f / 8192.0f;
    EXPECT_EQ(m.colorChannels(), vec4(c, c, c, c));
    EXPECT_EQ(m.lightChannels(), vec4(0, 0, 0, 0));
    EXPECT_EQ(m.roughness(), 2048);
    EXPECT_EQ(m.metalness(), 2048);
    // Plain division would give about 99.99 for 8191; the percent view reports the largest raw
    // value as exactly 100.
    EXPECT_EQ(m.alphaPercent(), 100.0f);
    EXPECT_EQ(m.thickPercent(), 0.0f);
    EXPECT_EQ(m.roughPercent(), 50.0f);
    EXPECT_EQ(m.metalPercent(), 50.0f);
}

// One row per field: how to write a raw value, how to read it back, the field's bits in each word.
struct FieldCase {
    std::string name;
    int maximum;
    std::function<void(Material&, int)> write;
    std::function<int(const Material&)> read;
    MaterialWords bits;
};

std::vector<FieldCase> fieldTable()
{
    constexpr uint32_t colour = 0xFFF80000u, light = 0x0007FFC0u, low6 = 0x3Fu;
    auto colorWriter = [](int channel) {
        return [channel](Material& m, int v) {
            // setColorBits writes all four channels at once, so the other three are read first and
            // handed back unchanged.
            int bits[4] = {m.colorBits(0), m.colorBits(1), m.colorBits(2), m.colorBits(3)};
            bits[channel] = v;
            m.setColorBits(bits[0], bits[1], bits[2], bits[3]);
        };
    };
    auto lightWriter = [](int channel) {
        return [channel](Material& m, int v) {
            int bits[4] = {m.lightBits(0), m.lightBits(1), m.lightBits(2), m.lightBits(3)};
            bits[channel] = v;
            m.setLightBits(bits[0], bits[1], bits[2], bits[3]);
        };
    };
    auto colorReader = [](int channel) { return [channel](const Material& m) { return m.colorBits(channel); }; };
    auto lightReader = [](int channel) { return [channel](const Material& m) { return m.lightBits(channel); }; };
    return {
        {"red", 8191, colorWriter(0), colorReader(0), {colour, 0, 0, 0}},
        {"green", 8191, colorWriter(1), colorReader(1), {0, colour, 0, 0}},
        {"blue", 8191, colorWriter(2), colorReader(2), {0, 0, colour, 0}},
        {"alpha", 8191, colorWriter(3), colorReader(3), {0, 0, 0, colour}},
        {"light red", 8191, lightWriter(0), lightReader(0), {light, 0, 0, 0}},
        {"light green", 8191, lightWriter(1), lightReader(1), {0, light, 0, 0}},
        {"light blue", 8191, lightWriter(2), lightReader(2), {0, 0, light, 0}},
        {"thickness", 8191, lightWriter(3), lightReader(3), {0, 0, 0, light}},
        {"roughness",
         4095,
         [](Material& m, int v) { m.setRoughness(v); },
         [](const Material& m) { return m.roughness(); },
         {low6, 0, low6, 0}},
        {"metalness",
         4095,
         [](Material& m, int v) { m.setMetalness(v); },
         [](const Material& m) { return m.metalness(); },
         {0, low6, 0, low6}},
    };
}

TEST(MaterialTest, AccessorTable)
{
    const std::vector<FieldCase> table = fieldTable();
    // The fields cover all 128 bits exactly once.
    for (int w = 0; w < 4; ++w) {
        // Collects the bits claimed so far: an overlap fails inside the loop, and a gap fails the
        // comparison with all ones after it.
        uint32_t all = 0;
        for (const FieldCase& f : table) {
            EXPECT_EQ(all & f.bits[w], 0u) << f.name;
            all |= f.bits[w];
        }
        EXPECT_EQ(all, 0xFFFFFFFFu);
    }
    for (const FieldCase& f : table) {
        // 63 and 64 lie on either side of the split between the lower and upper six bits of
        // roughness and metalness, where a wrong shift would show.
        for (int v : {0, 1, 2, 63, 64, 1000, 2048, f.maximum - 1, f.maximum}) {
            // Start from every bit set and from none: only the field's bits may change.
            for (uint32_t background : {0u, 0xFFFFFFFFu}) {
                Material m = Material::withFlagsAndValue({background, background, background, background}, 0, 0);
                f.write(m, v);
                EXPECT_EQ(f.read(m), v) << f.name << " = " << v;
                for (int w = 0; w < 4; ++w)
                    EXPECT_EQ(m.words[w] & ~f.bits[w], background & ~f.bits[w]) << f.name << " word " << w;
                for (const FieldCase& other : table) {
                    if (other.name != f.name) {
                        // On a background of ones, every other field must still read its maximum,
                        // and on zeros it must read 0. This also catches spills through the
                        // readers, not just in the words.
                        EXPECT_EQ(other.read(m), background ? other.maximum : 0) << f.name << " touched " << other.name;
                    }
                }
            }
        }
        // Out of range values are clamped.
        Material m;
        // Cutting off the excess bits instead of clamping would turn maximum + 1 into 0.
        f.write(m, f.maximum + 1);
        EXPECT_EQ(f.read(m), f.maximum) << f.name;
        f.write(m, -1);
        EXPECT_EQ(f.read(m), 0) << f.name;
        f.write(m, std::numeric_limits<int>::max());
        EXPECT_EQ(f.read(m), f.maximum) << f.name;
    }
}

TEST(MaterialTest, SignedViews)
{
    Material m;
    // The signed view is the raw value minus 2048, so the 12-bit range 0 to 4095 becomes -2048 to
    // 2047 and the default reads 0.
    EXPECT_EQ(m.roughnessSigned(), 0);
    m.setRoughness(0);
    m.setMetalness(4095);
    EXPECT_EQ(m.roughnessSigned(), -2048);
    EXPECT_EQ(m.metalnessSigned(), 2047);
}

TEST(MaterialTest, PercentAccessors)
{
    Material m;
    m.setRoughPercent(100);
    // 100 percent of 4096 is one past the largest raw value, so it is stored as 4095 and still
    // reads back as 100.
    EXPECT_EQ(m.roughness(), 4095);
    EXPECT_EQ(m.roughPercent(), 100.0f);
    m.setRoughPercent(-5);
    EXPECT_EQ(m.roughness(), 0);
    EXPECT_EQ(m.roughPercent(), 0.0f);
    m.setRoughPercent(25);
    // The scale is 4096, not 4095, so 25 percent gives exactly 1024 and survives the round trip.
    EXPECT_EQ(m.roughness(), 1024);
    EXPECT_EQ(m.roughPercent(), 25.0f);

    m.setMetalPercent(75);
    EXPECT_EQ(m.metalness(), 3072);
    EXPECT_EQ(m.metalPercent(), 75.0f);
    m.setMetalPercent(1000);
    EXPECT_EQ(m.metalness(), 4095);

    m.setThickPercent(12.5f);
    // Thickness has 13 bits and scales by 8192: 12.5 percent is 1024.
    EXPECT_EQ(m.thickness(), 1024);
    EXPECT_EQ(m.thickPercent(), 12.5f);
    // Converting NaN to an integer is undefined in C++, so the setter has to catch it; the result
    // must be 0.
    m.setThickPercent(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m.thickness(), 0);
}

TEST(MaterialTest, AlphaPercentLeavesTheOtherBitsOfW3)
{
    Material m;
    m.setThickPercent(33);
    // 0xABC has non-zero lower six bits, so word 3 holds live metalness bits under alpha and
    // thickness that a careless write would destroy.
    m.setMetalness(0xABC);
    // 0x7FFFF covers the 19 bits below alpha: thickness and half of metalness.
    const uint32_t low = m.words[3] & 0x7FFFFu;
    const MaterialWords before = m.words;
    m.setAlphaPercent(50);
    EXPECT_EQ(m.alpha(), 4096);
    EXPECT_EQ(m.words[3] & 0x7FFFFu, low);
    EXPECT_EQ(m.words[0], before[0]);
    EXPECT_EQ(m.words[1], before[1]);
    EXPECT_EQ(m.words[2], before[2]);
    EXPECT_EQ(m.alphaPercent(), 50.0f);
    m.setAlphaPercent(100);
    EXPECT_EQ(m.alpha(), 8191);
    EXPECT_EQ(m.alphaPercent(), 100.0f);
    m.setAlphaPercent(-1);
    EXPECT_EQ(m.alpha(), 0);
}

TEST(MaterialTest, ChannelSetters)
{
    Material m;
    // With true the channels are fractions of 8192: 0.5 becomes 4096, and 1 would be 8192 but is
    // clamped to 8191.
    m.setColor(vec4(1, 0.5f, 0, 1), true);
    EXPECT_EQ(m.colorBits(0), 8191);
    EXPECT_EQ(m.colorBits(1), 4096);
    EXPECT_EQ(m.colorBits(2), 0);
    EXPECT_EQ(m.colorBits(3), 8191);
    // With false the numbers are raw values: fractions are cut off, so 7.99 becomes 7, and -3 and
    // 9000 are clamped to 0 and 8191.
    m.setColor(vec4(100.9f, -3, 9000, 7.99f), false);
    EXPECT_EQ(m.colorBits(0), 100);
    EXPECT_EQ(m.colorBits(1), 0);
    EXPECT_EQ(m.colorBits(2), 8191);
    EXPECT_EQ(m.colorBits(3), 7);
    m.setLight(vec4(0.25f, 0.125f, 2, 0.5f), true);
    EXPECT_EQ(m.lightChannels(), vec4(0.25f, 0.125f, 8191.0f / 8192.0f, 0.5f));
    EXPECT_EQ(m.colorBits(0), 100); // the colour is untouched
    EXPECT_EQ(m.roughness(), 2048);
}

TEST(MaterialTest, PackChannelsFromSixteenBitValues)
{
    const uint16_t white[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t black[4] = {0, 0, 0, 0};
    Material m;
    m.value = 3.0f;
    m.flags = 0x40;
    // Filled with junk so that the comparison proves every bit is rewritten, while value and flags
    // must keep their own settings.
    m.words = {1, 2, 3, 4};
    m.packChannels(white, black, 0, 0);
    EXPECT_EQ(m.words, Material().words);
    EXPECT_EQ(m.value, 3.0f);
    EXPECT_EQ(m.flags, 0x40u);

    // The signed inputs are moved up by 32768 and divided by 16: -32768 gives 0, and 32767 gives
    // 65535 / 16, cut to 4095.
    m.packChannels(white, black, -32768, 32767);
    EXPECT_EQ(m.roughness(), 0);
    EXPECT_EQ(m.metalness(), 4095);

    const uint16_t seven[4] = {7, 8, 0x8000, 15};
    // A 16-bit channel is shifted right by three to fit 13 bits: 0x8000 / 8 = 4096.
    m.packChannels(seven, seven, 0, 0);
    EXPECT_EQ(m.colorBits(0), 0); // the low three bits are dropped
    EXPECT_EQ(m.colorBits(1), 1);
    EXPECT_EQ(m.colorBits(2), 4096);
    EXPECT_EQ(m.lightBits(3), 1);
    // Inputs on both sides of a step: 15 becomes 32783 and still falls into step 2048, like 0,
    // while -16 is the nearest value that drops a full step.
    m.packChannels(white, black, -16, 15);
    EXPECT_EQ(m.roughness(), 2047); // arithmetic shift of 32752
    EXPECT_EQ(m.metalness(), 2048);
}

// Bytes widen to the top of 16-bit channels, so a full byte stays below the channel maximum; the
// rest of a plain material is the default one, whatever the channels.
TEST(MaterialTest, PlainMaterialFromChannels)
{
    // Without a second argument the light channels are zero, which together with full colour is
    // the default material.
    EXPECT_EQ(Material::plain({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), Material());

    const uint8_t bytes[4] = {255, 128, 1, 0};
    EXPECT_EQ(Material::channelsFromBytes(bytes), (Material::Channels16{0xFF00, 0x8000, 0x0100, 0}));
    const Material m = Material::plain({0, 7, 8, 0x8000}, Material::channelsFromBytes(bytes));
    // Colour comes first: 0, 7, 8 and 0x8000 shift down to 0, 0, 1 and 4096. The light bytes were
    // widened first, so 255 becomes 0xFF00 and then 8160, and 1 becomes 0x0100 and then 32.
    EXPECT_EQ(m.unpack(false), (tav::MaterialChannels{0, 0, 1, 4096, 8160, 4096, 32, 0, 2048, 2048}));
    EXPECT_EQ(m.value, 1.0f);
    EXPECT_EQ(m.flags, Material::DEFAULT_FLAGS);
}

TEST(MaterialTest, Unpack)
{
    const Material m;
    const auto u = m.unpack(false);
    EXPECT_EQ(u[0], 8191.0f);
    EXPECT_EQ(u[3], 8191.0f);
    EXPECT_EQ(u[4], 0.0f);
    EXPECT_EQ(u[8], 2048.0f);
    EXPECT_EQ(u[9], 2048.0f);
    // The argument moves only the last two entries, roughness and metalness, to their signed form;
    // the colour stays as it was.
    const auto s = m.unpack(true);
    EXPECT_EQ(s[8], 0.0f);
    EXPECT_EQ(s[9], 0.0f);
    EXPECT_EQ(s[0], 8191.0f);
}

TEST(MaterialTest, WithFlagsAndValueClearsTheMaskOnlyBits)
{
    const MaterialWords words = {1, 2, 3, 4};
    // The low six mask bits select packed fields during assignment and are not flags, so 0xFFF is
    // stored as 0xFC0.
    const Material m = Material::withFlagsAndValue(words, 0xFFF, 0.5f);
    EXPECT_EQ(m.flags, 0xFC0u);
    EXPECT_EQ(m.words, words);
    EXPECT_EQ(m.value, 0.5f);
}

TEST(MaterialTest, FlagSetters)
{
    // Starting from no flags, each setter must raise exactly its own bit and clear it again, with
    // nothing left over for the next.
    Material m = Material::withFlagsAndValue(Material().words, 0, 1);
    const std::vector<std::pair<void (Material::*)(bool), uint32_t>> setters = {
        {&Material::setLit, 0x40},       {&Material::setGlower, 0x80},    {&Material::setContours, 0x100},
        {&Material::setFeatures, 0x200}, {&Material::setTwoSided, 0x400}, {&Material::setFlipped, 0x800}};
    for (const auto& [setter, bit] : setters) {
        (m.*setter)(true);
        EXPECT_EQ(m.flags, bit);
        (m.*setter)(false);
        EXPECT_EQ(m.flags, 0u);
    }
}

// ---- masked assignment --------------------------------------------------------------------------

Material sourceMaterial()
{
    // Colour, light, roughness, metalness and value all differ from a default material, so a part
    // copied by mistake shows up.
    Material s;
    s.setColorBits(1, 2, 3, 4);
    s.setLightBits(5, 6, 7, 8);
    s.setRoughness(0x9AB);
    s.setMetalness(0x123);
    s.value = 42.0f;
    s.flags = 0x0A80; // Glower, Features, Flipped
    return s;
}

// One masked copy and the change it should make. Mask bits 0x1 to 0x20 pick packed fields, with
// alpha (0x10) and thickness (0x20) separate from their three neighbours (0x1 and 0x2); 0x40 to
// 0x800 are the flags' own bits, and 0x1000 picks value.
struct MaskCase {
    uint32_t mask;
    std::function<void(Material&)> expected; // applied to a copy of the default target
};

TEST(MaterialTest, AssignMaskedTable)
{
    const Material source = sourceMaterial();
    const std::vector<MaskCase> table = {
        {0, [](Material&) {}},
        {0x1, [](Material& m) { m.setColorBits(1, 2, 3, m.alpha()); }},
        {0x10, [](Material& m) { m.setColorBits(m.colorBits(0), m.colorBits(1), m.colorBits(2), 4); }},
        {0x11, [](Material& m) { m.setColorBits(1, 2, 3, 4); }},
        {0x2, [](Material& m) { m.setLightBits(5, 6, 7, m.thickness()); }},
        {0x20, [](Material& m) { m.setLightBits(0, 0, 0, 8); }},
        {0x4, [](Material& m) { m.setRoughness(0x9AB); }},
        {0x8, [](Material& m) { m.setMetalness(0x123); }},
        {0x3F,
         [](Material& m) {
             m.setColorBits(1, 2, 3, 4);
             m.setLightBits(5, 6, 7, 8);
             m.setRoughness(0x9AB);
             m.setMetalness(0x123);
         }},
        {0x40, [](Material& m) { m.setLit(false); }},
        {0x80, [](Material& m) { m.setGlower(true); }},
        {0x100, [](Material& m) { m.setContours(false); }},
        {0x200, [](Material& m) { m.setFeatures(true); }},
        {0x400, [](Material& m) { m.setTwoSided(false); }},
        {0x800, [](Material& m) { m.setFlipped(true); }},
        {0xFC0, [](Material& m) { m.flags = 0x0A80; }},
        {0x1000, [](Material& m) { m.value = 42.0f; }},
    };
    for (const MaskCase& c : table) {
        Material target;
        target.assignMasked(source, c.mask);
        Material expected;
        c.expected(expected);
        // Compares whole materials, so a change to a part outside the mask fails just like a
        // missing copy.
        EXPECT_EQ(target, expected) << std::hex << "mask 0x" << c.mask;
    }
    Material all;
    all.assignMasked(source, 0x1FFF);
    EXPECT_EQ(all, source);
}

TEST(MaterialTest, AssignMaskedExclusiveColourModes)
{
    Material withAdd;
    withAdd.flags |= Material::FlagAdd;
    Material withEmissive;
    withEmissive.flags |= Material::FlagEmissive;
    const Material neither;

    Material t;
    t.flags |= Material::FlagEmissive;
    // The mask names only 0x4000, yet setting that mode must also clear 0x2000, because the two
    // may not be set together.
    t.assignMasked(withAdd, 0x4000);
    EXPECT_FALSE(t.hasFlag(0x2000));
    EXPECT_TRUE(t.hasFlag(0x4000));

    // Here the source has 0x2000 and lacks 0x4000, so the target switches over from one mode to
    // the other.
    t.assignMasked(withEmissive, 0x6000);
    EXPECT_TRUE(t.hasFlag(0x2000));
    EXPECT_FALSE(t.hasFlag(0x4000));

    t.assignMasked(withAdd, 0x6000); // 0x4000 sets itself, then 0x2000 is cleared
    EXPECT_FALSE(t.hasFlag(0x2000));
    EXPECT_TRUE(t.hasFlag(0x4000));

    t.assignMasked(neither, 0x2000); // only 0x2000 is cleared
    EXPECT_TRUE(t.hasFlag(0x4000));
    t.assignMasked(neither, 0x4000);
    EXPECT_FALSE(t.hasFlag(0x4000));

    t.flags |= 0x2000;
    t.assignMasked(withEmissive, 0x4000); // other lacks 0x4000: clears it, keeps 0x2000
    EXPECT_TRUE(t.hasFlag(0x2000));
    // The six ordinary flags must come through all these mode changes untouched.
    EXPECT_EQ(t.flags & 0xFFF, Material().flags);
}

TEST(MaterialTest, CopyMaskedReplacesExactlyTheSelectedBits)
{
    const MaterialWords ones = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // The expected bits for each mask. 0x4 and 0x8 touch the low six bits of alternate words, and
    // 0xFFC0 selects no packed field, so the words must stay as they are.
    const std::vector<std::pair<uint32_t, MaterialWords>> table = {
        {0x1, {0xFFF80000u, 0xFFF80000u, 0xFFF80000u, 0}},
        {0x10, {0, 0, 0, 0xFFF80000u}},
        {0x2, {0x0007FFC0u, 0x0007FFC0u, 0x0007FFC0u, 0}},
        {0x20, {0, 0, 0, 0x0007FFC0u}},
        {0x4, {0x3F, 0, 0x3F, 0}},
        {0x8, {0, 0x3F, 0, 0x3F}},
        {0x3F, ones},
        {0xFFC0, {0, 0, 0, 0}},
    };
    for (const auto& [mask, bits] : table) {
        Material target = Material::withFlagsAndValue({0, 0, 0, 0}, 0, 0);
        Material::copyMasked(target, ones, mask);
        EXPECT_EQ(target.words, bits) << std::hex << mask;
        Material full = Material::withFlagsAndValue(ones, 0, 0);
        // The reverse direction is needed too: a copy that only set bits would pass the first half
        // but could not write zeros over ones.
        Material::copyMasked(full, {0, 0, 0, 0}, mask);
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(full.words[w], ~bits[w]) << std::hex << mask;
    }
}

TEST(MaterialTest, StreamFormIsSixteenLittleEndianBytes)
{
    Material m;
    // Each byte holds its own position plus one, so a swapped byte or word order shows at once;
    // 0x04030201 must come out as 1, 2, 3, 4.
    m.words = {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du};
    const auto bytes = m.packedBytes();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], i + 1);
    Material r;
    r.setPackedBytes(bytes.data());
    EXPECT_EQ(r.words, m.words);
    // The 16 bytes carry the words only, so a reader keeps the value and flags it had before.
    EXPECT_EQ(r.value, 1.0f);
    EXPECT_EQ(r.flags, 0x740u);
}

TEST(MaterialTest, DrawUniformsPackFlagsAndRoughMetal)
{
    struct Case {
        uint32_t flags;
        bool flipped;
        int shapeTag;
        uint32_t word;
    };
    // Lit, Glower, Contours and Features map to bits 0 to 3, the flipped argument to bit 4, Add to
    // bit 5 and Emissive to bit 6. The shape tag starts at bit 26: 7 << 26 is 0x1c000000, which
    // with the constant 0x20000000 gives 0x3c000000. The last row shows that the stored TwoSided
    // and Flipped flags add nothing; only the argument sets bit 4.
    const Case cases[] = {
        {0, false, 0, 0x20000000u},
        {Material::FlagLit | Material::FlagGlower, false, 0, 0x20000003u},
        {Material::FlagContours | Material::FlagFeatures, true, 1, 0x2400001cu},
        {Material::FlagAdd, false, 7, 0x3c000020u},
        {Material::FlagEmissive | Material::FlagTwoSided | Material::FlagFlipped, false, 0, 0x20000040u},
    };
    for (const Case& c : cases) {
        Material m;
        m.flags = c.flags;
        EXPECT_EQ(m.renderFlags(c.flipped, c.shapeTag), c.word) << std::hex << c.flags;
        const float asFloat = m.renderFlagsAsFloat(c.shapeTag);
        uint32_t bits;
        // Copies the bytes, since converting the float would give its numeric value instead of its
        // bits. With bit 29 set and bit 30 clear, these words are ordinary floats, neither
        // denormal nor NaN.
        std::memcpy(&bits, &asFloat, sizeof bits);
        EXPECT_EQ(bits, c.word & ~(1u << 4)) << "never the flipped bit, " << std::hex << c.flags;
    }
    Material m;
    m.setRoughness(1024);
    m.setMetalness(3072);
    // 1024 / 2048 - 0.5 = 0 and 3072 / 2048 - 0.5 = 1. With true another 0.5 is taken off, which
    // centres the default 2048 on zero.
    EXPECT_EQ(m.roughMetal(false), vec2(1024.0f / 2048 - 0.5f, 3072.0f / 2048 - 0.5f));
    EXPECT_EQ(m.roughMetal(true), vec2(-0.5f, 0.5f));
}

} // namespace
