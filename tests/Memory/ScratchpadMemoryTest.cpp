/*
 * Checks fixed-size scratch pads, each a single block reached through instance() and handed out as
 * typed views that start at its first byte. A pad outlives the test that uses it, and several
 * tests share SmallPad. The zero-fill test therefore has to read it before the view test writes
 * floats into it.
 */
#include "Memory/ScratchpadMemory.h"

#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using SmallPad = tav::ScratchPad<4096, 100>;
using OtherSmallPad = tav::ScratchPad<4096, 101>;

TEST(ScratchPadTest, HasExactlySizeBytesZeroFilledAfterFirstUse)
{
    SmallPad& pad = SmallPad::instance();
    EXPECT_EQ(pad.size(), 4096u);
    const uint8_t* bytes = pad.array<uint8_t>(4096);
    bool zero = true;
    for (int i = 0; i < 4096; ++i)
        zero = zero && bytes[i] == 0;
    EXPECT_TRUE(zero);
    EXPECT_EQ(&SmallPad::instance(), &pad);
}

TEST(ScratchPadTest, PadsOfEqualSizeAreToldApartById)
{
    // The id is a template argument, so equal sizes with different ids are separate types with
    // separate memory.
    EXPECT_NE(static_cast<void*>(SmallPad::instance().array<char>(1)),
              static_cast<void*>(OtherSmallPad::instance().array<char>(1)));
}

TEST(ScratchPadTest, EveryArrayViewStartsAtThePadAndMayUseAllOfIt)
{
    SmallPad& pad = SmallPad::instance();
    float* floats = pad.array<float>(1024);
    double* doubles = pad.array<double>(512);
    EXPECT_EQ(static_cast<void*>(floats), static_cast<void*>(doubles));
    floats[1023] = 1.5f; // the last element is in the pad
    EXPECT_EQ(floats[1023], 1.5f);
    // A vec3 takes 12 bytes: 4096 / 12 gives 341 whole elements, with 4 bytes left over.
    EXPECT_EQ(SmallPad::capacity<vec3>(), 341u);
    EXPECT_NE(pad.array<vec3>(341), nullptr);
    // A request for no elements still yields a usable address, not null.
    EXPECT_NE(pad.array<float>(0), nullptr);
}

TEST(ScratchPadTest, TheProgramPadsHaveTheirSizes)
{
    EXPECT_EQ(tav::ScratchPad0::instance().size(), 268435456u);
    EXPECT_EQ(tav::ScratchPad1::instance().size(), 134217728u);
    EXPECT_EQ(tav::ScratchPad2::instance().size(), 67108864u);
    EXPECT_EQ(tav::ScratchPad3::instance().size(), 67108864u);
    EXPECT_EQ(tav::ScratchPad0::capacity<float>(), 67108864u);
    EXPECT_EQ(tav::ScratchPad0::capacity<vec3>(), 22369621u);
}

TEST(ScratchPadDeathTest, AskingForMoreThanThePadHoldsFails)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // 1025 floats need 4100 bytes, a single element past the 4096 available.
    EXPECT_DEATH((void)SmallPad::instance().array<float>(1025), "scratch pad too small for the requested array");
    EXPECT_DEATH((void)SmallPad::instance().array<uint8_t>(4097), "scratch pad too small");
    EXPECT_DEATH((void)SmallPad::instance().array<vec3>(342), "scratch pad too small");
    // An element count whose byte size overflows is refused as well.
    EXPECT_DEATH((void)SmallPad::instance().array<double>(SIZE_MAX / 4), "scratch pad too small");
}

} // namespace
