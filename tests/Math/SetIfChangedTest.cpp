// Values stored only when they change.

#include "Math/SetIfChanged.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SetIfChangedTest, OnlyAChangeIsStoredAndReported)
{
    float value = 1.5f;
    EXPECT_FALSE(setFloatIfChanged(value, 1.5f));
    EXPECT_TRUE(setFloatIfChanged(value, 2.5f));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(setFloatIfChanged(value, NAN));
    EXPECT_TRUE(setFloatIfChanged(value, NAN)); // a NaN never equals the stored one
    EXPECT_TRUE(setFloatIfChanged(value, 0.0f));
    EXPECT_EQ(value, 0.0f);

    uint8_t flag = 0;
    EXPECT_FALSE(setBoolIfChanged(flag, 0));
    EXPECT_TRUE(setBoolIfChanged(flag, 1));
    EXPECT_EQ(flag, 1);
}

} // namespace
