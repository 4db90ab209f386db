/*
 * Checks the conversion between 16-bit and 32-bit floats, and a triple of halves that converts
 * each component by itself. Decoding is exact, so fixed values are compared with equality, and bit
 * patterns are used where equality cannot tell values apart. Encoding drops the extra mantissa
 * bits, and the last test ties both directions together over all 65536 patterns.
 */
#include "Math/Half3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies the bits out, since == treats 0 and -0 as equal and a NaN as unequal to itself.
uint32_t floatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct HalfCase {
    uint16_t half;
    float value;
};

TEST(Half3Test, ConversionTable)
{
    const float inf = std::numeric_limits<float>::infinity();
    // For 0xC100 the sign is set, the exponent field is 16 and the mantissa 256: -(1 + 256 / 1024)
    // * 2^(16 - 15) = -2.5.
    const HalfCase cases[] = {
        {0x0000, 0.0f},
        {0x3C00, 1.0f},
        {0xBC00, -1.0f},
        {0x4000, 2.0f},
        {0xC100, -2.5f},
        {0x3555, 0.333251953125f},
        {0x7BFF, 65504.0f},
        {0x0400, 6.103515625e-05f},        // smallest normal, 2^-14
        {0x03FF, 6.097555160522461e-05f},  // largest subnormal, 1023 * 2^-24
        {0x0001, 5.9604644775390625e-08f}, // 2^-24
        {0x8001, -5.9604644775390625e-08f},
        {0x7C00, inf},
        {0xFC00, -inf},
    };
    for (const HalfCase& c : cases) {
        EXPECT_EQ(halfToFloat(c.half), c.value) << std::hex << c.half;
        const tav::Half3 h{c.half, c.half, c.half};
        const vec3 v = h.toVec3f();
        EXPECT_EQ(v.x, c.value);
        EXPECT_EQ(v.z, c.value);
        EXPECT_EQ(h.toPoint3f(), v);
    }
}

TEST(Half3Test, NegativeZeroKeepsItsSign)
{
    const float f = halfToFloat(0x8000);
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(std::signbit(f));
    EXPECT_EQ(floatBits(f), 0x80000000u);
}

TEST(Half3Test, NaNStaysNaNWithThePayloadShifted)
{
    const float f = halfToFloat(0x7E00);
    EXPECT_TRUE(std::isnan(f));
    // The mantissa moves up by 13 bits: 0x200 becomes 0x400000.
    EXPECT_EQ(floatBits(f), 0x7FC00000u);
    EXPECT_EQ(floatBits(halfToFloat(0x7C01)), 0x7F802000u);
}

TEST(Half3Test, ComponentsConvertSeparately)
{
    const tav::Half3 h{0x3C00, 0xC000, 0x3800};
    EXPECT_EQ(h.toVec3f(), vec3(1.0f, -2.0f, 0.5f));
}

TEST(Half3Test, EncodingTruncates)
{
    EXPECT_EQ(floatToHalf(1.0f), 0x3C00);
    EXPECT_EQ(floatToHalf(-2.5f), 0xC100);
    EXPECT_EQ(floatToHalf(65504.0f), 0x7BFF);
    EXPECT_EQ(floatToHalf(2051.0f), 0x6801); // 2050: truncated, not rounded
    EXPECT_EQ(floatToHalf(65520.0f), 0x7C00);
    // 1e-5 / 2^-24 is about 167.8, cut to 167 = 0xA7.
    EXPECT_EQ(floatToHalf(1e-5f), 0x00A7);
    EXPECT_EQ(floatToHalf(std::numeric_limits<float>::quiet_NaN()), 0x7E00);
    EXPECT_EQ(floatToHalf(std::numeric_limits<float>::infinity()), 0x7C00);
    EXPECT_EQ(floatToHalf(-std::numeric_limits<float>::infinity()), 0xFC00);
    EXPECT_EQ(floatToHalf(-0.0f), 0x8000);
    EXPECT_EQ(floatToHalf(5.9604644775390625e-08f), 0x0001);
}

TEST(Half3Test, EveryHalfRoundTrips)
{
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop. NaN
    // patterns must keep their payload too.
    for (uint32_t h = 0; h < 0x10000; ++h)
        ASSERT_EQ(floatToHalf(halfToFloat(uint16_t(h))), h) << std::hex << h;
}

} // namespace
