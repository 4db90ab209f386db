/*
 * Checks the packing of a normal into one 32-bit word, x in the lowest ten bits, then y, then z,
 * and the way back for the axes.
 */
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PackedNormalTest, PacksEachComponentAsTenBitTwosComplement)
{
    // Full scale is 511, so 1 packs as 511 and -1 as -511, which is 1024 - 511 = 0x201 in ten
    // bits.
    const struct {
        vec3 normal;
        uint32_t word;
    } cases[] = {
        {{1, 0, 0}, 511u},
        {{0, 0, -1}, 0x201u << 20},
        {{0, -1, 0}, 0x201u << 10},
        {{0.9999f, 0, 0}, 510u},           // truncated toward zero
        {{-0.0005f, 0, 0}, 0u},            // -0.26 truncates to 0, not -1
        {{2, -3, 0}, 511u | 0x201u << 10}, // out of range: clamped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packNormal(c.normal), c.word) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        // Three components fill 30 bits; a negative one must not spill its sign into the top two.
        EXPECT_EQ(packNormal(c.normal) >> 30, 0u);
    }
}

TEST(PackedNormalTest, UnpacksUnitAxesExactly)
{
    EXPECT_EQ(unpackNormal(packNormal(vec3(1, 0, 0))), vec3(1, 0, 0));
    EXPECT_EQ(unpackNormal(packNormal(vec3(0, 0, -1))), vec3(0, 0, -1));
    EXPECT_EQ(unpackNormal(packNormal(vec3(0, -1, 0))), vec3(0, -1, 0));
}

TEST(PackedNormalTest, NotANumberPacksAsZero) { EXPECT_EQ(packNormal(vec3(std::nanf(""), 0, 1)), 511u << 20); }

} // namespace
} // namespace tav
