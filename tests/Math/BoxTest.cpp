/*
 * Checks an axis-aligned box kept as a min and a max corner: growing from the empty state,
 * deriving size and centre, and mapping through matrices.
 */
#include "Math/Box.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(BoxTest, StartsEmptyAndGrowsByComponentwiseMinAndMax)
{
    tav::Box box;
    // The empty box is inverted, with the largest float in min and its negative in max, so the
    // first extend replaces both corners.
    EXPECT_EQ(box.min, dvec3(3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38));
    EXPECT_EQ(box.max, -box.min);
    EXPECT_EQ(box.min.x, double(std::numeric_limits<float>::max()));
    EXPECT_TRUE(box.isEmpty());
    box.extend(dvec3(1, -2, 3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.min, dvec3(1, -2, 3));
    EXPECT_EQ(box.max, dvec3(1, -2, 3));
    box.extend(dvec3(-1, 5, 3.5));
    EXPECT_EQ(box.min, dvec3(-1, -2, 3));
    EXPECT_EQ(box.max, dvec3(1, 5, 3.5));
    EXPECT_EQ(box.size(), dvec3(2, 7, 0.5));
    EXPECT_EQ(box.center(), dvec3(0, 1.5, 3.25));
}

TEST(BoxTest, GrowMatrixAndTransform)
{
    tav::Box box = tav::Box::fromCenterHalfSize(dvec3(1, 2, 3), dvec3(0.5, 1, 2));
    EXPECT_EQ(box.min, dvec3(0.5, 1, 1));
    box.grow(0.5);
    EXPECT_EQ(box.size(), dvec3(2, 3, 5));
    EXPECT_EQ(box.center(), dvec3(1, 2, 3));

    // The matrix maps the unit cube centred on the origin onto the box.
    const mat34 m = box.toMatrix();
    EXPECT_EQ(mat34TransformPoint(m, dvec3(-0.5, -0.5, -0.5)), box.min);
    EXPECT_EQ(mat34TransformPoint(m, dvec3(0.5, 0.5, 0.5)), box.max);

    // A quarter turn about z maps x to y and y to -x.
    const mat34 turn{{0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0}};
    // Here x' = 10 - y lies in [8, 10] and y' = x in [0, 1], so the new min mixes coordinates of
    // different source corners.
    const tav::Box turned = tav::Box(dvec3(0, 0, 0), dvec3(1, 2, 3)).transformed(turn);
    EXPECT_EQ(turned.min, dvec3(8, 0, 0));
    EXPECT_EQ(turned.max, dvec3(10, 1, 3));
}

} // namespace
