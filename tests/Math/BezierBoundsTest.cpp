#include "Math/BezierBounds.h"

#include <gtest/gtest.h>

namespace {

// A straight tube along x with growing radius: points (0, 0, 0, r0) ... (3, 0, 0, r3).
const dvec4 line[4] = {{0, 0, 0, 2}, {1, 0, 0, 2}, {2, 0, 0, 2}, {3, 0, 0, 4}};

TEST(CubicBezierBounds, NegativeSegmentsGiveTheEmptyBox)
{
    EXPECT_EQ(cubicBezierBounds(line, -1, 1.0), tav::Box());
    EXPECT_EQ(cubicBezierBounds(line, -5, 1.0), tav::Box());
}

TEST(CubicBezierBounds, ZeroSegmentsSampleTheStartOnly)
{
    // Half width h = r0 * radiusScale * 0.5 = 2 * 1.5 * 0.5.
    const tav::Box box = cubicBezierBounds(line, 0, 1.5);
    EXPECT_EQ(box.min, dvec3(-1.5, -1.5, -1.5));
    EXPECT_EQ(box.max, dvec3(1.5, 1.5, 1.5));
}

TEST(CubicBezierBounds, OneSegmentSamplesOnlyTheEndPoints)
{
    // The control points bulge far out in y; with one segment only the ends count.
    const dvec4 arch[4] = {{0, 0, 0, 0}, {0, 100, 0, 0}, {1, 100, 0, 0}, {1, 0, 0, 2}};
    const tav::Box box = cubicBezierBounds(arch, 1, 1.0);
    EXPECT_EQ(box.min, dvec3(0, -1, -1));
    EXPECT_EQ(box.max, dvec3(2, 1, 1));
}

TEST(CubicBezierBounds, SamplesFollowTheBernsteinWeights)
{
    // Two segments: s = 0, 0.5, 1. At 0.5 the weights are 1/8, 3/8, 3/8, 1/8.
    const dvec4 arch[4] = {{0, 0, 0, 0}, {0, 8, 0, 0}, {1, 8, 0, 0}, {1, 0, 0, 0}};
    const tav::Box box = cubicBezierBounds(arch, 2, 1.0);
    EXPECT_EQ(box.min, dvec3(0, 0, 0));
    EXPECT_EQ(box.max, dvec3(1, 6, 0)); // centre (0.5, 6, 0)

    const tav::Box radii = cubicBezierBounds(line, 2, 1.0);
    // Middle radius (2 + 6 + 6 + 4) / 8 = 2.25, half width 1.125 at x = 1.5; end half widths 1, 2.
    EXPECT_EQ(radii.min, dvec3(-1, -2, -2));
    EXPECT_EQ(radii.max, dvec3(5, 2, 2));
}

TEST(CubicBezierBounds, ManySegmentsStayInsideTheControlHull)
{
    const dvec4 curve[4] = {{0, 0, 0, 0}, {1, 2, 0, 0}, {2, -2, 1, 0}, {3, 0, 0, 0}};
    const tav::Box box = cubicBezierBounds(curve, 64, 1.0);
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_NEAR(box.max.x, 3.0, 1e-12);
    EXPECT_GT(box.max.y, 0.5);
    EXPECT_LT(box.min.y, -0.5);
    EXPECT_LT(box.max.y, 2.0);
    EXPECT_GT(box.min.y, -2.0);
}

} // namespace
