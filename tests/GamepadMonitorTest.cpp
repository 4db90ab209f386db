// The gamepad record's button sets: each button's previous bit moves only with its own change.

#include "GamepadMonitor.h"

#include <gtest/gtest.h>

namespace {

TEST(GamepadMonitorTest, AButtonsPreviousStateMovesOnlyWithItsOwnChange)
{
    GamepadInput input;
    input.setButton(0, true);
    EXPECT_EQ(input.currentButtons, 0x1);
    EXPECT_EQ(input.previousButtons, 0x0);
    input.setButton(0, false);
    EXPECT_EQ(input.currentButtons, 0x0);
    EXPECT_EQ(input.previousButtons, 0x1);
    input.setButton(1, true);
    EXPECT_EQ(input.currentButtons, 0x2);
    EXPECT_EQ(input.previousButtons, 0x1) << "pressing B leaves both A bits";
    input.setButton(15, true);
    EXPECT_EQ(input.currentButtons, 0x8002);
}

} // namespace
