/*
 * Checks that a requested frame rate is bounded to a finite value of at least one, and that such a
 * rate gives a redraw interval of 0 to 1000 whole milliseconds.
 */
#include "OpenGL/Widget/FrameCap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

TEST(FrameCapTest, RatesAreHeldFiniteAndAtLeastOne)
{
    struct Case {
        float requested;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN has no nearer bound, so it takes the second argument, 75, while the infinities end at
    // FLT_MAX and 1.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-5.0f, 1.0f}, Case{1e-9f, 1.0f}, Case{nan, 75.0f}, Case{inf, FLT_MAX},
                          Case{-inf, 1.0f}, Case{30.0f, 30.0f}, Case{200.0f, 200.0f}}) {
        const float rate = boundedFrameRate(c.requested, 75.0f);
        EXPECT_EQ(rate, c.expected) << c.requested;
        const int interval = redrawIntervalMs(rate);
        EXPECT_GE(interval, 0) << c.requested;
        EXPECT_LE(interval, 1000) << c.requested;
    }
}

TEST(FrameCapTest, IntervalIsTruncatedMilliseconds)
{
    EXPECT_EQ(redrawIntervalMs(200.0f), 5);
    // 1000 / 30 is 33.33, cut to 33.
    EXPECT_EQ(redrawIntervalMs(30.0f), 33);
    EXPECT_EQ(redrawIntervalMs(1.0f), 1000);
    // The largest bounded rate gives a tiny fraction of a millisecond, which truncates to 0.
    EXPECT_EQ(redrawIntervalMs(FLT_MAX), 0);
}

} // namespace
