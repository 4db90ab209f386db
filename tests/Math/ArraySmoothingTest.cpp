/*
 * Checks in-place smoothing of float and vec3 arrays. In one pass an entry that may move becomes
 * the mean of its old value and the mean of its two neighbours, which gives weights 1/4, 1/2, 1/4.
 * The neighbour means go into a temporary array first, so a pass reads old values only. Locked
 * entries, and the two ends of an open array, keep their values.
 */
#include "Math/ArraySmoothing.h"

#include "Memory/ScratchpadMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SmoothFloatArray, OpenArrayKeepsItsEnds)
{
    std::vector<float> v = {0, 1, 0};
    smoothFloatArray(v, {false, false, false}, false, 1);
    EXPECT_EQ(v, (std::vector<float>{0, 0.5f, 0}));
}

TEST(SmoothFloatArray, ClosedArrayWrapsAround)
{
    // tmp = (0.5, 0, 0.5); result (0.25, 0.5, 0.25).
    std::vector<float> v = {0, 1, 0};
    smoothFloatArray(v, {false, false, false}, true, 1);
    EXPECT_EQ(v, (std::vector<float>{0.25f, 0.5f, 0.25f}));
}

TEST(SmoothFloatArray, ZeroOrNegativeIterationsChangeNothing)
{
    std::vector<float> v = {0, 1, 0, 5};
    smoothFloatArray(v, {}, true, 0);
    EXPECT_EQ(v, (std::vector<float>{0, 1, 0, 5}));
    smoothFloatArray(v, {}, true, -3);
    EXPECT_EQ(v, (std::vector<float>{0, 1, 0, 5}));
}

TEST(SmoothFloatArray, LockedEntriesNeverChange)
{
    std::vector<float> v = {0, 1, 0, 3, -2, 7};
    const std::vector<bool> locked = {false, true, false, false, true, false};
    smoothFloatArray(v, locked, true, 25);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[4], -2.0f);
    // The entries between -2 and 1 tend to -1 and 0, so v[0] creeps back towards its start value.
    // After 25 passes about 4 * 0.75^25 = 0.003 is left; many more passes could make this check
    // fail.
    EXPECT_NE(v[0], 0.0f);
}

TEST(SmoothFloatArray, SingleClosedEntryAndEmptyArrayStayUnchanged)
{
    std::vector<float> one = {4.5f};
    smoothFloatArray(one, {}, true, 3);
    EXPECT_EQ(one, std::vector<float>{4.5f});
    smoothFloatArray(one, {}, false, 3);
    EXPECT_EQ(one, std::vector<float>{4.5f});
    std::vector<float> none;
    smoothFloatArray(none, {}, true, 3);
    EXPECT_TRUE(none.empty());
}

TEST(SmoothFloatArray, TwoPassesRepeatTheStep)
{
    // Pass 1: tmp = (0, 0, 0.5, 0), v = (0, 0.5, 0.25, 0); pass 2: tmp = (0, 0.125, 0.25, 0),
    // v = (0, 0.3125, 0.25, 0).
    std::vector<float> v = {0, 1, 0, 0};
    // The empty flag list locks nothing, so entries 1 and 2 both move.
    smoothFloatArray(v, {}, false, 2);
    EXPECT_EQ(v, (std::vector<float>{0, 0.3125f, 0.25f, 0}));
}

TEST(SmoothVec3Array, SmoothsPerComponent)
{
    std::vector<vec3> v = {{0, 0, 0}, {1, 2, -4}, {0, 0, 0}};
    smoothVec3Array(v, {false, false, false}, false, 1);
    EXPECT_EQ(v[0], vec3(0, 0, 0));
    EXPECT_EQ(v[1], vec3(0.5f, 1, -2));
    EXPECT_EQ(v[2], vec3(0, 0, 0));

    std::vector<vec3> closed = {{0, 0, 0}, {1, 2, -4}, {0, 0, 0}};
    smoothVec3Array(closed, {false, true, false}, true, 1);
    EXPECT_EQ(closed[0], vec3(0.25f, 0.5f, -1));
    EXPECT_EQ(closed[1], vec3(1, 2, -4));
    EXPECT_EQ(closed[2], vec3(0.25f, 0.5f, -1));
}

// The temporary array lives in scratch pad 0; a larger array fails the pad's size assertion.
TEST(SmoothFloatArrayDeathTest, ArrayLargerThanPadZeroFails)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // One float over the capacity is the smallest array that must fail. The statement runs in a
    // child process, whose error output is matched against the text.
    EXPECT_DEATH(
        {
            std::vector<float> huge(tav::ScratchPad0::capacity<float>() + 1);
            smoothFloatArray(huge, {}, false, 1);
        },
        "scratch pad too small");
}

} // namespace
