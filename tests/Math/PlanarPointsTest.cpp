// Bounding boxes, outline clean-up and best-fit planes of planar point sets.

#include "Math/PlanarPoints.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace tav::test {
namespace {

std::deque<dvec3> ring(const std::vector<dvec3>& points) { return std::deque<dvec3>(points.begin(), points.end()); }

// The expected points stand in their original order, so a case fixes which of two close points is
// kept: the earlier one.
struct CloseCase {
    std::string name;
    std::vector<dvec3> points;
    double tolerance;
    std::vector<dvec3> expected;
};

TEST(RemoveClosePoints, DropsNearDuplicatesAndStraightCorners)
{
    const std::vector<dvec3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const std::vector<CloseCase> cases = {
        {"clean square", square, 1e-4, square},
        {"point in the middle of a side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1e-4, square},
        {"duplicated corner", {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1e-4, square},
        {"near duplicate of a later corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5e-5, 0, 0}}, 1e-4, square},
        {"exactly the tolerance apart stays",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0.25}},
         0.25,
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0.25}}},
        {"three collinear points", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 1e-4, {{2, 2, 2}}},
        // The outline overshoots the corner and comes straight back.
        {"doubling back", {{0, 0, 0}, {3, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1e-4, square},
    };
    for (const CloseCase& c : cases) {
        std::deque<dvec3> points = ring(c.points);
        EXPECT_EQ(removeClosePoints(points, c.tolerance), int(c.expected.size())) << c.name;
        EXPECT_EQ(std::vector<dvec3>(points.begin(), points.end()), c.expected) << c.name;
    }
}

// The clean-up step by step as described, with the erasures in place.
std::deque<dvec3> removeClosePointsByErasing(std::deque<dvec3> points, double tolerance)
{
    // First pass: point i - 1 is kept and every later point closer than the tolerance goes,
    // wherever it lies in the outline. After an erasure j stays put, because the next point has
    // slid into its place.
    for (size_t i = 1; i <= points.size(); ++i)
        for (size_t j = i; j < points.size();) {
            const dvec3 d = points[i - 1] - points[j];
            // The comparison is strict, so points exactly the tolerance apart stay: at 0.25 it
            // reads 0.0625 < 0.0625, which is false.
            if (dot(d, d) < tolerance * tolerance)
                points.erase(points.begin() + long(j));
            else
                ++j;
        }
    // The neighbours wrap round the ends, and n is read again each time because an erasure shrinks
    // the outline. Three collinear points end as the last one: the first goes, then the second
    // with the last on both sides, and a single point has two zero vectors, where 0 > 0 keeps it.
    for (size_t i = 0; i < points.size();) {
        const size_t n = points.size();
        const dvec3 d1 = points[(i + n - 1) % n] - points[i], d2 = points[(i + 1) % n] - points[i];
        const dvec3 c = cross(d1, d2);
        // The squared cross product is the product of both squared lengths and the squared sine,
        // so a corner goes when its sine is below the tolerance. That covers a straight run and a
        // spike alike: when doubling back, (3, 0, 0) has d1 = (-3, 0, 0) and d2 = (-1, 0, 0),
        // whose cross product is zero.
        if (tolerance * tolerance * dot(d1, d1) * dot(d2, d2) > dot(c, c))
            points.erase(points.begin() + long(i));
        else
            ++i;
    }
    return points;
}

TEST(RemoveClosePoints, MatchesTheStepByStepErasureOnRandomOutlines)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        std::deque<dvec3> points;
        // Clustered points on a coarse grid, so that near duplicates and straight runs are common.
        for (int i = 0; i < 60; ++i)
            points.push_back(dvec3(std::round(coordinate(random) * 6) / 6 + coordinate(random) * 0.01,
                                   std::round(coordinate(random) * 3) / 3, 0.5));
        // Larger than the jitter and smaller than the grid step: points of one grid cell differ by
        // at most 0.01 in x and merge, while neighbouring cells are at least 1/6 - 0.01, about
        // 0.157, apart. So at most 7 * 4 = 28 of the 60 points survive the first pass.
        const double tolerance = 0.02;
        const std::deque<dvec3> expected = removeClosePointsByErasing(points, tolerance);
        EXPECT_EQ(removeClosePoints(points, tolerance), int(expected.size()));
        EXPECT_EQ(points, expected) << "round " << round;
    }
}

TEST(PointsBoundingBox, WidensByThePointsMappedThroughTheTransform)
{
    const std::deque<dvec3> points = ring({{1, 2, 3}, {-1, 0, 5}});
    Box box;
    pointsBoundingBox(points, box, mat34());
    EXPECT_EQ(box, Box(dvec3(-1, 0, 3), dvec3(1, 2, 5)));
    // The doubled and shifted points are (2, 4, 16) and (-2, 0, 20); z still starts at 3 because
    // the box keeps its extent from the first call.
    pointsBoundingBox(points, box, transform(scale(2, 2, 2), dvec3(0, 0, 10)));
    EXPECT_EQ(box, Box(dvec3(-2, 0, 3), dvec3(2, 4, 20))) << "widened, not replaced";
}

// Plane coordinates mapped back reproduce the points.
void expectFrameReproduces(const std::deque<dvec3>& points, const std::deque<dvec2>& planar, const mat34& toSpace,
                           double tolerance, const std::string& what)
{
    // Fatal, since the loop below indexes planar by the positions in points. It leaves this
    // helper, not the calling test.
    ASSERT_EQ(planar.size(), points.size()) << what;
    for (size_t i = 0; i < points.size(); ++i)
        expectNear(mat34TransformPoint(toSpace, dvec3(planar[i].x, planar[i].y, 0)), points[i], tolerance, what);
}

TEST(BestFitPlane, PlanarPointsMapToPlaneCoordinatesAndBack)
{
    // Points in z = 2.5 and in a slanted plane through (1, 2, 3).
    const std::deque<dvec3> flat = ring({{0, 0, 2.5}, {3, 0, 2.5}, {3, 2, 2.5}, {1, 3, 2.5}, {-1, 1, 2.5}});
    const dvec3 normal = normalizedVec3d(dvec3(0.3, -0.5, 0.8));
    // Both are unit vectors at right angles in the plane, so plane coordinates map to space
    // without stretching.
    const dvec3 u = normalizedVec3d(perpendicularVec3d(normal)), w = cross(normal, u);
    std::deque<dvec3> slanted;
    for (const dvec2& q : std::vector<dvec2>{{0, 0}, {4, 0.5}, {3, 3}, {-1, 2}, {0.5, 1}})
        slanted.push_back(dvec3(1, 2, 3) + u * q.x + w * q.y);
    for (const auto& [name, points] : {std::pair{"z = 2.5", flat}, std::pair{"slanted", slanted}}) {
        std::deque<dvec2> planar;
        mat34 toSpace;
        EXPECT_TRUE(bestFitPlane(points, planar, toSpace, 1e-9)) << name;
        expectFrameReproduces(points, planar, toSpace, 1e-12, name);
        EXPECT_EQ(toSpace.translation(), points.front()) << name;
    }
}

TEST(BestFitPlane, AToleranceBeyondTheLeastExtentAnswersTrueWithoutTesting)
{
    // Not planar: z wanders by 0.2, the least extent.
    const std::deque<dvec3> points = ring({{0, 0, 0}, {2, 0, 0.2}, {2, 2, 0}, {0, 2, 0.2}, {1, 1, 0.1}});
    std::deque<dvec2> planar;
    mat34 toSpace;
    EXPECT_TRUE(bestFitPlane(points, planar, toSpace, 0.25));
    EXPECT_FALSE(bestFitPlane(points, planar, toSpace, 0.01));
    EXPECT_FALSE(bestFitPlane({}, planar, toSpace, 1.0));
    EXPECT_TRUE(planar.empty());
}

// Where the two coordinates the fit uses are collinear, the least-squares system is singular.
TEST(BestFitPlane, SingularFitsFallBackToThePolygonsOwnPlane)
{
    // A strip in the plane y = 2x, flat in z: z has the least extent but x and y are collinear.
    const std::deque<dvec3> strip = ring({{0, 0, 0}, {1, 2, 0}, {1, 2, 0.1}, {0, 0, 0.1}});
    // All on one line.
    const std::deque<dvec3> line = ring({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}});
    // On the line any two coordinates are collinear, so no choice of them avoids the singular
    // system. Many planes contain a line, which is why the points are checked and no particular
    // normal.
    for (const auto& [name, points] : {std::pair{"strip", strip}, std::pair{"line", line}}) {
        std::deque<dvec2> planar;
        mat34 toSpace;
        EXPECT_TRUE(bestFitPlane(points, planar, toSpace, 1e-9)) << name;
        expectFrameReproduces(points, planar, toSpace, 1e-12, name);
    }
}

} // namespace
} // namespace tav::test
