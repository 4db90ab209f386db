// The triangulation library behind runTriangle: its switches, the regions it keeps, refinement and
// the guarded segments, and the refusal of degenerate input.

#include "Math/TriangleLibrary.h"

#include "Math/TriangulationFixtures.h"
#include "Support/ElementDoubles.h"

#include <limits>

namespace tav::test {
namespace {

// Every test leaves as many elements as it found (the triangulation makes none).
using TriangleLibraryTest = ElementCountFixture<::testing::Test>;

// Seven combinations of the flags with the string each must give. Setting pointsOnly drops the
// "p"; quality adds "q30"; and quality and boundaryFlag each take away one "Y", so "QpYYz" with
// both set becomes "Qpq30z".
TEST_F(TriangleLibraryTest, SwitchStringsOfTheThreeFlags)
{
    struct Row {
        bool quality, boundaryFlag, pointsOnly;
        std::string switches;
    };
    const std::vector<Row> rows = {
        {false, false, false, "QpYYz"}, {true, false, false, "QpYq30z"}, {false, true, false, "QpYz"},
        {true, true, false, "Qpq30z"},  {false, true, true, "QYz"},      {true, true, true, "Qq30z"},
        {false, false, true, "QYYz"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(triangleSwitches(row.quality, row.boundaryFlag, row.pointsOnly), row.switches);
}

// A triangulation of n points in convex position that adds no points has n - 2 triangles, so the
// ring of 32 must give 30. The lists are built by hand here because runTriangle takes flat arrays,
// two numbers a point and two indices a segment.
TEST_F(TriangleLibraryTest, AConvexPolygonGivesNMinusTwoTrianglesOverItsOwnPoints)
{
    for (int n : {3, 4, 7, 32}) {
        const std::vector<dvec2> ring = turned(ellipse(n, 2.0, 1.3), 0.37);
        double* points = nullptr;
        int* triangles = nullptr;
        int pointCount = -1, triangleCount = -1;
        std::vector<double> coordinates;
        for (const dvec2& p : ring)
            coordinates.insert(coordinates.end(), {p.x, p.y});
        std::vector<int> segments;
        for (const Segment& s : ringSegments(n))
            segments.insert(segments.end(), s.begin(), s.end());
        ASSERT_TRUE(runTriangle(coordinates.data(), n, segments.data(), n, points, pointCount, triangles, triangleCount,
                                false, false, false));
        EXPECT_EQ(pointCount, n);
        EXPECT_EQ(triangleCount, n - 2);
        // Turning by 0.37 leaves rounded coordinates, and the comparison has no tolerance, so the
        // library may not shift or rescale its input points in what it returns.
        for (int i = 0; i < 2 * n; ++i)
            EXPECT_EQ(points[i], coordinates[size_t(i)]) << "input points come back exactly";
        for (int i = 0; i < 3 * triangleCount; ++i)
            EXPECT_TRUE(triangles[i] >= 0 && triangles[i] < n);
        // The caller owns both lists and gives them back with std::free, not delete[].
        std::free(points);
        std::free(triangles);
    }
}

// Turned and moved outlines, so that every side is slanted and split points are rounded.
std::vector<std::vector<dvec2>> slantedOutlines()
{
    std::vector<std::vector<dvec2>> outlines;
    for (int t = 0; t < 12; ++t) {
        // The angles run from 0.01 to 2.903 radians and hit no multiple of a quarter turn, which
        // would put the rectangle and the L back on the axes.
        const double angle = 0.01 + 0.263 * t;
        outlines.push_back(turned(rectangle(3.0 + 0.37 * t, 1.0 + 0.29 * (t % 5)), angle));
        outlines.push_back(turned(lShape(), angle, dvec2(-4.1, 2.9)));
        outlines.push_back(turned(ellipse(5 + t, 2.0, 1.3), angle));
        outlines.push_back(turned(wavyDisc(40), angle, dvec2(1e3, -2e3)));
    }
    return outlines;
}

TEST_F(TriangleLibraryTest, QualityRefinementLeavesNoAngleBelowThirtyDegrees)
{
    for (const std::vector<dvec2>& ring : slantedOutlines()) {
        const PlanarMesh mesh = triangulated("Qpq30z", ring, ringSegments(int(ring.size())));
        EXPECT_GE(smallestAngle(mesh), 30.0 - 1e-9) << ring.size() << " points from " << ring[0].x;
        // The tolerance grows with the area. The sum is of signed areas, so a clockwise triangle
        // would subtract from it; the check of orientation below rules out overlaps that cancel.
        EXPECT_NEAR(totalArea(mesh), polygonArea(ring), 1e-9 * std::fabs(polygonArea(ring)));
        EXPECT_TRUE(allCounterClockwise(mesh));
        for (size_t i = 0; i < ring.size(); ++i)
            EXPECT_EQ(mesh.points[i], ring[i]);
    }
}

TEST_F(TriangleLibraryTest, ConvexHullRefinementWithoutSegments)
{
    const std::vector<dvec2> ring = turned(lShape(), 0.7);
    const PlanarMesh mesh = triangulated("Qq30z", ring);
    EXPECT_GE(smallestAngle(mesh), 30.0 - 1e-9);
    // The L without its concave corner (1, 1).
    const std::vector<dvec2> hull = turned({{0, 0}, {3, 0}, {3, 1}, {1, 2.5}, {0, 2.5}}, 0.7);
    // The L covers 4.5 and the hull adds the triangle (1, 1), (3, 1), (1, 2.5) of area 1.5, so the
    // mesh must cover 6. Both outlines are turned alike, with the default offset.
    EXPECT_NEAR(totalArea(mesh), polygonArea(hull), 1e-9);
}

// "Y" guards the outline, "YY" every segment: the points added stay off them.
TEST_F(TriangleLibraryTest, GuardedSegmentsTakeNoPoints)
{
    for (const std::vector<dvec2>& outline : slantedOutlines()) {
        const std::vector<Segment> sides = ringSegments(int(outline.size()));
        const PlanarMesh boundaryGuarded = triangulated("QpYq30z", outline, sides);
        EXPECT_EQ(addedPointsOnSegments(boundaryGuarded, outline.size(), sides), 0);
        EXPECT_NEAR(totalArea(boundaryGuarded), polygonArea(outline), 1e-9 * std::fabs(polygonArea(outline)));
        // edgesOf stores the lower index first, so the closing side {n - 1, 0} has to be looked up
        // as {0, n - 1}. Finding a side as one edge shows that it was left whole.
        for (const Segment& s : sides)
            EXPECT_TRUE(edgesOf(boundaryGuarded).count({std::min(s[0], s[1]), std::max(s[0], s[1])}));
    }
    // An outer square with an inner one: "Y" may split the inner segments, "YY" may not.
    std::vector<dvec2> points = turned(rectangle(4, 4), 0.3);
    // The strip is 2 by 0.2. A triangle inside it on an unsplit long side has a smallest angle of
    // at most about 11.3 degrees (height 0.2 over half the side), so reaching 30 calls for points
    // on these sides.
    const std::vector<dvec2> inner = turned({{1, 1}, {3, 1}, {3, 1.2}, {1, 1.2}}, 0.3);
    points.insert(points.end(), inner.begin(), inner.end());
    std::vector<Segment> outerSides = ringSegments(4), innerSides = ringSegments(4, 4);
    std::vector<Segment> all = outerSides;
    all.insert(all.end(), innerSides.begin(), innerSides.end());
    const PlanarMesh once = triangulated("QpYq30z", points, all);
    EXPECT_EQ(addedPointsOnSegments(once, points.size(), outerSides), 0);
    EXPECT_GT(addedPointsOnSegments(once, points.size(), innerSides), 0) << "inner segments are split";
    const PlanarMesh twice = triangulated("QpYYq30z", points, all);
    EXPECT_EQ(addedPointsOnSegments(twice, points.size(), all), 0);
    EXPECT_NEAR(totalArea(twice), 16.0, 1e-9);
}

struct NestedCase {
    std::string switches;
    double angle;
};

// Both sides of a closed inner curve keep their triangles (the boolean cut faces rely on it); what
// lies outside the outer curve goes.
TEST_F(TriangleLibraryTest, RegionsInsideInnerSegmentsStayTriangulated)
{
    for (const NestedCase& c : std::vector<NestedCase>{{"QpYYz", 0.0}, {"QpYYz", 0.41}, {"Qpq30z", 0.41}}) {
        // The offset is dvec2() in place of the default (0.3, -1.7), as the way back to unturned
        // coordinates below only rotates.
        std::vector<dvec2> points = turned(rectangle(4, 4), c.angle, dvec2());
        const std::vector<dvec2> inner = turned({{1, 1}, {2.5, 1}, {2.5, 3}, {1, 3}}, c.angle, dvec2());
        points.insert(points.end(), inner.begin(), inner.end());
        // A stray point beyond the outer square.
        points.push_back(turned({{6, 6}}, c.angle, dvec2())[0]);
        std::vector<Segment> segments = ringSegments(4);
        const std::vector<Segment> innerSides = ringSegments(4, 4);
        segments.insert(segments.end(), innerSides.begin(), innerSides.end());
        const PlanarMesh mesh = triangulated(c.switches, points, segments);
        EXPECT_NEAR(totalArea(mesh), 16.0, 1e-9) << c.switches;
        double innerArea = 0.0;
        const double c0 = std::cos(c.angle), s0 = std::sin(c.angle);
        for (const TriangleIndices& t : mesh.triangles) {
            // A centroid lies strictly inside its triangle, and no triangle straddles an inner
            // side, so testing this one point places the whole triangle. Turning it by -angle lets
            // the test use the unturned bounds.
            const dvec2 centre =
                (mesh.points[size_t(t[0])] + mesh.points[size_t(t[1])] + mesh.points[size_t(t[2])]) / 3.0;
            const dvec2 local(c0 * centre.x + s0 * centre.y, -s0 * centre.x + c0 * centre.y);
            EXPECT_TRUE(local.x > 0 && local.x < 4 && local.y > 0 && local.y < 4) << "nothing outside";
            if (local.x > 1 && local.x < 2.5 && local.y > 1 && local.y < 3)
                innerArea +=
                    signedArea(mesh.points[size_t(t[0])], mesh.points[size_t(t[1])], mesh.points[size_t(t[2])]);
        }
        // The inner rectangle is 1.5 by 2, so its triangles must add up to 3; a hole there would
        // leave 0 here and 13 in the total.
        EXPECT_NEAR(innerArea, 3.0, 1e-9) << "the inner region is covered";
        const auto edges = edgesOf(mesh);
        // Under "Qpq30z" a segment may be split by added points and so need not be an edge between
        // its two end points.
        if (c.switches == "QpYYz")
            for (const Segment& s : segments)
                EXPECT_TRUE(edges.count({std::min(s[0], s[1]), std::max(s[0], s[1])})) << "each segment is an edge";
    }
}

TEST_F(TriangleLibraryTest, WithoutSegmentsThePointsFillTheirConvexHull)
{
    const std::vector<dvec2> ring = lShape();
    // The segments are passed, but without "p" they have no effect: the area is the hull's 6, not
    // the L's 4.5.
    const PlanarMesh mesh = triangulated("QYYz", ring, ringSegments(6));
    EXPECT_EQ(mesh.points.size(), ring.size());
    EXPECT_NEAR(totalArea(mesh), polygonArea({{0, 0}, {3, 0}, {3, 1}, {1, 2.5}, {0, 2.5}}), 1e-12);
    const PlanarMesh outline = triangulated("QpYYz", ring, ringSegments(6));
    EXPECT_NEAR(totalArea(outline), polygonArea(ring), 1e-12) << "with segments the concave corner stays";
}

TEST_F(TriangleLibraryTest, CrossingSegmentsGetTheirCrossingAsAnAddedPoint)
{
    // Points 4 to 7 end two inner diagonals, (1, 1)-(3, 3) and (1, 3)-(3, 1), which cross at (2,
    // 2), where there is no input point.
    const std::vector<dvec2> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 3}, {1, 3}, {3, 1}};
    std::vector<Segment> segments = ringSegments(4);
    segments.push_back({4, 5});
    segments.push_back({6, 7});
    const PlanarMesh mesh = triangulated("Qpz", points, segments);
    ASSERT_EQ(mesh.points.size(), points.size() + 1);
    EXPECT_NEAR(mesh.points.back().x, 2.0, 1e-12);
    EXPECT_NEAR(mesh.points.back().y, 2.0, 1e-12);
    EXPECT_NEAR(totalArea(mesh), 16.0, 1e-12);
    // Set to true first, so that the check passes only if the call itself reports failure. The
    // overload with ok is needed because the shorter one expects success.
    bool ok = true;
    triangulated("QpYYz", points, segments, ok);
    EXPECT_FALSE(ok) << "no point may be added on a segment";
    const PlanarMesh inner = triangulated("QpYz", points, segments);
    EXPECT_EQ(inner.points.size(), points.size() + 1) << "the crossing is on inner segments only";
}

TEST_F(TriangleLibraryTest, WithoutZeroBasedIndicesCountFromOne)
{
    const std::vector<dvec2> square = rectangle(1, 1);
    std::vector<Segment> sides;
    for (const Segment& s : ringSegments(4))
        sides.push_back({s[0] + 1, s[1] + 1});
    const PlanarMesh mesh = triangulated("QpYY", square, sides);
    ASSERT_EQ(mesh.triangles.size(), 2u);
    // The indices here are one above the places in mesh.points, so the area and angle helpers,
    // which index from 0, can't be applied: index 4 would read past the four points.
    for (const TriangleIndices& t : mesh.triangles)
        for (int index : t)
            EXPECT_TRUE(index >= 1 && index <= 4);
}

struct DegenerateCase {
    std::string name;
    std::string switches;
    std::vector<dvec2> points;
    std::vector<Segment> segments;
};

TEST_F(TriangleLibraryTest, DegenerateInputFailsWithNothingAllocated)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<dvec2> square = rectangle(1, 1);
    // A figure eight: its sides cross at (1, 0.5), on the boundary.
    const std::vector<dvec2> eight = {{0, 0}, {2, 1}, {2, 0}, {0, 1}};
    // Some rows are wrong by very little: 2.0000000000000004 is the next double after 2, and index
    // 4 is one past the square's corners 0 to 3. In the row with no area inside, the two segments
    // are the same side taken both ways and enclose nothing.
    const std::vector<DegenerateCase> cases = {
        {"no points", "QpYYz", {}, {}},
        {"two points", "QpYYz", {{0, 0}, {1, 0}}, {{0, 1}}},
        {"three points, two equal", "QpYYz", {{0, 0}, {1, 0}, {0, 0}}, ringSegments(3)},
        {"duplicate points", "QpYYz", {{0, 0}, {1, 0}, {1, 1}, {1, 0}}, ringSegments(4)},
        {"collinear", "QpYYz", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, ringSegments(4)},
        {"collinear, quality", "Qq30z", {{0, 0}, {1, 1}, {2, 2}}, {}},
        {"collinear but for rounding", "QpYYz", {{0, 0}, {1, 1}, {2, 2.0000000000000004}}, ringSegments(3)},
        {"not a number", "QpYYz", {{0, 0}, {1, 0}, {nan, 1}}, ringSegments(3)},
        {"infinite", "Qq30z", {{0, 0}, {inf, 0}, {1, 1}}, {}},
        {"segment to no point", "QpYYz", square, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"negative index", "QpYYz", square, {{0, 1}, {1, 2}, {2, 3}, {3, -1}}},
        {"segment on one point", "QpYYz", square, {{0, 1}, {1, 2}, {2, 3}, {3, 3}}},
        {"crossing, guarded", "QpYYz", eight, ringSegments(4)},
        {"crossing on the boundary", "QpYq30z", eight, ringSegments(4)},
        {"open outline", "QpYYz", square, {{0, 1}, {1, 2}, {2, 3}}},
        {"no area inside", "QpYYz", {{0, 0}, {1, 0}, {1, 1}, {2, 2}}, {{0, 1}, {1, 0}}},
        {"unknown switch", "QpXz", square, ringSegments(4)},
        {"angle beyond 60", "Qpq61z", square, ringSegments(4)},
    };
    for (const DegenerateCase& c : cases) {
        std::vector<double> coordinates;
        for (const dvec2& p : c.points)
            coordinates.insert(coordinates.end(), {p.x, p.y});
        std::vector<int> indices;
        for (const Segment& s : c.segments)
            indices.insert(indices.end(), s.begin(), s.end());
        // triangulate is called directly, since the triangulated helper frees the lists and
        // returns only copies, which would hide the pointers and counts checked below.
        TriangleInput in;
        in.points = coordinates.data();
        in.pointCount = int(c.points.size());
        in.segments = indices.data();
        in.segmentCount = int(c.segments.size());
        TriangleOutput out;
        // A stale 99 shows that failure resets the count to 0, not merely leaves it alone.
        out.pointCount = 99;
        EXPECT_FALSE(triangulate(c.switches.c_str(), in, out)) << c.name;
        EXPECT_EQ(out.points, nullptr) << c.name;
        EXPECT_EQ(out.triangles, nullptr) << c.name;
        EXPECT_EQ(out.pointCount, 0) << c.name;
        EXPECT_EQ(out.triangleCount, 0) << c.name;
    }
    TriangleOutput out;
    EXPECT_FALSE(triangulate(nullptr, TriangleInput(), out));
}

// Small angles fixed by the input cannot be mended; refinement still ends, with a valid result.
TEST_F(TriangleLibraryTest, RefinementEndsOnSharpInputCorners)
{
    // The corner at the origin lies between slopes 0.005 and 0.06, about 3.1 degrees, so no
    // refinement can reach 30 and the test checks only the area (1.75) and the orientation.
    const std::vector<dvec2> needle = {{0, 0}, {10, 0.05}, {10, 0.2}, {5, 0.3}};
    const PlanarMesh mesh = triangulated("Qpq30z", needle, ringSegments(4));
    EXPECT_NEAR(totalArea(mesh), polygonArea(needle), 1e-9);
    EXPECT_TRUE(allCounterClockwise(mesh));
}

} // namespace
} // namespace tav::test
