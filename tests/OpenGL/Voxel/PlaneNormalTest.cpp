/*
 * Runs planeNormal over a table of point sets and compares the result by component. The table
 * fixes the sign of the normal as well as its direction, and covers ties and degenerate sets.
 */
#include "OpenGL/Voxel/PlaneNormal.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

TEST(PlaneNormalTest, FitsThePlaneOfTheLeastSpread)
{
    struct Case {
        const char* what;
        std::vector<vec3> points;
        vec3 normal;
    };
    // In the three-way tie the squared spread is 2 along each axis; in the next case it is 2, 8
    // and 2, so only x and z compete. The collinear points have a zero cross product, and dividing
    // by its length would give NaN, which fails the comparisons below.
    const Case cases[] = {
        {"three points: their triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}},
        {"three points wound the other way", {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {0, 0, -1}},
        {"collinear points stay unnormalised", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 0}},
        {"a square in z = 0", {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}, {0, 0, 1}},
        {"a square in x = 3", {{3, 1, 1}, {3, -1, 1}, {3, -1, -1}, {3, 1, -1}}, {1, 0, 0}},
        {"a square in y = 0", {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}}, {0, 1, 0}},
        {"a three-way tie goes to y", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, {0, 1, 0}},
        {"a tie of x and z goes to z", {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 1}, {0, 0, -1}}, {0, 0, 1}},
        {"coincident points give the zero vector", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const vec3 n = planeNormal(c.points.data(), c.points.size());
        EXPECT_NEAR(n.x, c.normal.x, 1e-6) << c.what;
        EXPECT_NEAR(n.y, c.normal.y, 1e-6) << c.what;
        EXPECT_NEAR(n.z, c.normal.z, 1e-6) << c.what;
    }
}

} // namespace
} // namespace tav
