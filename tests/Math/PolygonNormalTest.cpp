/*
 * Checks polygonNormal on double and float points: the direction follows the winding and the
 * length is 1, except that two points give zero and a tiny polygon gives its unscaled cross
 * product.
 */
#include "Math/PolygonNormal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PolygonNormal, UnitNormalOfTheFanInThePointsPrecision)
{
    const std::vector<dvec3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    EXPECT_EQ(polygonNormal(square.data(), 4), dvec3(0, 0, 1)) << "counter-clockwise in xy";
    EXPECT_EQ(polygonNormal(square.data(), 2), dvec3()) << "two points";
    const std::vector<vec3> clockwise = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}};
    EXPECT_EQ(polygonNormal(clockwise.data(), 3), vec3(0, 0, -1));
    // A concave L: the fan's areas of both signs add up to the polygon's.
    const std::vector<dvec3> l = {{0, 0, 0}, {0, 0, 3}, {0, 1, 3}, {0, 1, 1}, {0, 2.5, 1}, {0, 2.5, 0}};
    const dvec3 n = polygonNormal(l.data(), 6);
    EXPECT_NEAR(n.x, -1.0, 1e-15);
    EXPECT_EQ(n.y, 0.0);
    EXPECT_EQ(n.z, 0.0);
    // The cross product of the sides is 1e-11 * 1e-11 = 1e-22 and comes back as it is, neither
    // normalised nor replaced by zero.
    const std::vector<dvec3> tiny = {{0, 0, 0}, {1e-11, 0, 0}, {0, 1e-11, 0}};
    EXPECT_DOUBLE_EQ(polygonNormal(tiny.data(), 3).z, 1e-22) << "too short to normalise";
}

} // namespace
