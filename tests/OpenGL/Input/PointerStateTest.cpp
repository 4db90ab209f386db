// The pointer sample: what moves to the previous one and when a sample counts as a change.

#include "OpenGL/Input/PointerState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

TEST(PointerStateTest, AnUpdateShiftsTheSampleAndTellsWhetherAnythingChanged)
{
    PointerState state;
    EXPECT_TRUE(state.update(10, 20, 1, 0, 0));
    EXPECT_EQ(state.previous, vec2(0, 0));
    EXPECT_EQ(state.current, vec2(10, 20));
    EXPECT_EQ(state.delta, vec2(10, 20));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{0, 1, 0, 0, 0, 0}));

    // The same position and buttons: no change.
    EXPECT_FALSE(state.update(10, 20, 1, 0, 0));
    EXPECT_EQ(state.delta, vec2(0, 0));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 0}));

    // A button alone, the position alone, and the wheel each count.
    EXPECT_TRUE(state.update(10, 20, 1, 0, 1));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
    EXPECT_EQ(state.delta, vec2(1, 0));
    EXPECT_FALSE(state.update(11, 20, 1, 0, 1));
    state.wheel = -1.0f;
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
    state.wheel = NAN;
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
}

} // namespace
} // namespace tav
