// Triangulating 2-D rings and planar 3-D polygons.

#include "Math/PlanarTriangulation.h"

#include "Math/TransformFixtures.h"
#include "Math/TriangulationFixtures.h"

namespace tav::test {
namespace {

// An L-shaped outline in a slanted plane, and its plane frame.
struct SlantedPolygon {
    std::deque<dvec3> points;
    // The unit length matters: areaInSpace takes a dot product with it, and a longer normal would
    // scale the area.
    dvec3 normal = normalizedVec3d(dvec3(0.2, -0.6, 0.7));
};

SlantedPolygon slantedL()
{
    SlantedPolygon polygon;
    // With the normal these form an orthonormal frame, so the outline keeps its size and its area
    // in space equals polygonArea(lShape()).
    const dvec3 u = normalizedVec3d(perpendicularVec3d(polygon.normal)), w = cross(polygon.normal, u);
    for (const dvec2& q : lShape())
        polygon.points.push_back(dvec3(5, -2, 1) + u * q.x + w * q.y);
    return polygon;
}

// Sums half the cross product of two sides of each triangle, measured along the normal. The sum is
// signed, so a triangle wound against the others subtracts and shows up as missing area.
double areaInSpace(const std::deque<dvec3>& points, const std::deque<TriangleIndices>& triangles, const dvec3& normal)
{
    double area = 0.0;
    for (const TriangleIndices& t : triangles)
        area += 0.5
            * dot(cross(points[size_t(t[1])] - points[size_t(t[0])], points[size_t(t[2])] - points[size_t(t[0])]),
                  normal);
    return area;
}

TEST(TriangulatePlanarPolygon, ThePolygonsPointsComeBackFirstAndTheAreaIsCovered)
{
    const SlantedPolygon polygon = slantedL();
    for (const bool quality : {false, true}) {
        std::deque<dvec3> points;
        std::deque<TriangleIndices> triangles;
        ASSERT_TRUE(triangulatePlanarPolygon(polygon.points, points, triangles, quality, false, false));
        ASSERT_GE(points.size(), polygon.points.size());
        EXPECT_EQ(points.size() > polygon.points.size(), quality) << "only quality adds points";
        for (size_t i = 0; i < polygon.points.size(); ++i)
            expectNear(points[i], polygon.points[i], 1e-12, "point " + std::to_string(i));
        // The sign follows the winding of the triangles, which this test leaves open.
        EXPECT_NEAR(std::fabs(areaInSpace(points, triangles, polygon.normal)), polygonArea(lShape()), 1e-12);
        for (const dvec3& p : points)
            EXPECT_NEAR(dot(p - polygon.points[0], polygon.normal), 0.0, 1e-12) << "in the plane";
    }
}

TEST(TriangulatePlanarPolygon, FailsForTooFewOrDegeneratePointsAndLeavesTheOutputs)
{
    // One marker entry in each output: a failed call must neither clear them nor append to them.
    std::deque<dvec3> points = {dvec3(9, 9, 9)};
    std::deque<TriangleIndices> triangles = {TriangleIndices{7, 7, 7}};
    // In turn: too few points, four points on one line, and an outline that runs from (1, 0) to
    // (1, 1) and back, whose corners are not collinear but enclose no area.
    const std::vector<std::deque<dvec3>> polygons = {
        {dvec3(0, 0, 0), dvec3(1, 0, 0)},
        {dvec3(0, 0, 0), dvec3(1, 1, 1), dvec3(2, 2, 2), dvec3(5, 5, 5)},
        {dvec3(0, 0, 0), dvec3(1, 0, 0), dvec3(1, 1, 0), dvec3(1, 0, 0)},
    };
    for (const std::deque<dvec3>& polygon : polygons) {
        EXPECT_FALSE(triangulatePlanarPolygon(polygon, points, triangles, false, false, false));
        EXPECT_EQ(points.size(), 1u);
        EXPECT_EQ(triangles.size(), 1u);
    }
}

TEST(TriangulatePoints2D, TheRingsSidesAreSegmentsUnlessPointsOnly)
{
    const std::vector<dvec2> outline = turned(lShape(), 0.4);
    const std::deque<dvec2> ring(outline.begin(), outline.end());
    std::deque<dvec2> points;
    std::deque<TriangleIndices> triangles;
    ASSERT_TRUE(triangulatePoints2D(ring, points, triangles, false, false, false));
    // A simple polygon of six points without added ones splits into 6 - 2 = 4 triangles.
    EXPECT_EQ(triangles.size(), ring.size() - 2);
    // With the last flag set the notch of the L is filled as well, which makes 2 * 6 - 5 - 2 = 5
    // triangles instead of 4.
    ASSERT_TRUE(triangulatePoints2D(ring, points, triangles, false, false, true));
    // Six points, five of them on the hull: 2n - h - 2 triangles.
    EXPECT_EQ(triangles.size(), 2 * ring.size() - 5 - 2);
    EXPECT_EQ(points.size(), ring.size());
}

} // namespace
} // namespace tav::test
