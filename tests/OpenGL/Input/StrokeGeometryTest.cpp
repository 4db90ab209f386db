// The path a drawn stroke is shaped into: golden counts, flags and positions of the tagged shapes
// (arcs, Béziers, corners, the two-point circles, lenses and segments), the unshaped spline
// drawing, and straight, finite output where the arc constructions would divide by zero.

#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/StrokeShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tav {
namespace {

struct TaggedPoint {
    vec3 position;
    int32_t tag;
    float radius = 1.0f;
};

// A world pick of the stroke whose path-point radius is `radius` (one pixel vector, twice as
// large a pick radius), normal +z.
ViewPick taggedPick(const TaggedPoint& point)
{
    ViewPick pick;
    pick.controlType = point.tag;
    pick.position = dvec3(point.position);
    pick.normal = dvec3(0, 0, 1);
    pick.pixelVector = dvec3(1, 0, 0);
    pick.radius = 2.0f * point.radius;
    return pick;
}

struct Shaped {
    std::vector<vec3> positions, normals;
    std::vector<float> radii;
    std::vector<bool> sharp;
};

Shaped shapePath(const std::vector<TaggedPoint>& points, bool closed, bool splineMode = false)
{
    Assemblor gesture;
    gesture.splineMode = splineMode;
    for (const TaggedPoint& point : points) {
        if (gesture.strokes.empty())
            gesture.beginStroke(taggedPick(point));
        else
            gesture.strokes.back().picks.push_back(taggedPick(point));
    }
    Shaped out;
    mat34 frame;
    gesture.buildPathGeometry(frame, out.positions, out.normals, out.radii, out.sharp, closed, mat34());
    EXPECT_EQ(out.radii.size(), out.positions.size());
    EXPECT_EQ(out.sharp.size(), out.positions.size());
    for (const vec3& p : out.positions)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "a finite point";
    return out;
}

std::vector<size_t> sharpIndices(const Shaped& shaped)
{
    std::vector<size_t> set;
    for (size_t i = 0; i < shaped.sharp.size(); ++i)
        if (shaped.sharp[i])
            set.push_back(i);
    return set;
}

void expectNear(const vec3& actual, const vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

// Three points on the unit circle about (1, 0, 0): a corner, an arc point, a corner.
const std::vector<TaggedPoint> CORNER_ARC_CORNER = {
    {vec3(0, 0, 0), 0, 1.0f}, {vec3(1, 1, 0), 1, 2.0f}, {vec3(2, 0, 0), 0, 3.0f}};

// Corner, arc, corner: 20 points along the circumcircle from the first point to the middle one,
// 20 on to the last, and the last point itself; only the first and the last are corners.
TEST(StrokeGeometryTest, AnArcPointBetweenTwoCornersBendsTheirSegmentsIntoTheirCircumcircle)
{
    const Shaped out = shapePath(CORNER_ARC_CORNER, false);
    ASSERT_EQ(out.positions.size(), 41u);
    EXPECT_EQ(sharpIndices(out), (std::vector<size_t>{0, 40}));
    for (size_t i = 0; i < out.positions.size(); ++i)
        EXPECT_NEAR(length(out.positions[i] - vec3(1, 0, 0)), 1.0f, 1e-5) << "point " << i << " on the circle";
    expectNear(out.positions[0], vec3(0, 0, 0), "first");
    expectNear(out.positions[20], vec3(1, 1, 0), "the arc point");
    expectNear(out.positions[40], vec3(2, 0, 0), "last");
    expectNear(out.positions[10], vec3(1.0f - std::sqrt(0.5f), std::sqrt(0.5f), 0), "halfway to the arc point");
    EXPECT_FLOAT_EQ(out.radii[0], 1.0f);
    EXPECT_FLOAT_EQ(out.radii[20], 2.0f);
    EXPECT_FLOAT_EQ(out.radii[40], 3.0f);
    EXPECT_TRUE(out.normals.empty()) << "only the two-point shapes and spline drawings give normals";
}

// A run of arc points on one circle stays on it: each further arc leaves the point before along
// the tangent the chain brought there.
TEST(StrokeGeometryTest, ArcChainsMeetWithCommonTangentsAndFollowOneCircle)
{
    std::vector<TaggedPoint> points;
    for (int i = 0; i <= 5; ++i) {
        const float angle = 0.5f * float(i);
        points.push_back({vec3(std::cos(angle), std::sin(angle), 0), i == 0 || i == 5 ? 0 : 1});
    }
    const Shaped out = shapePath(points, false);
    ASSERT_EQ(out.positions.size(), 5u * 20u + 1u);
    for (size_t i = 0; i < out.positions.size(); ++i)
        EXPECT_NEAR(length(out.positions[i]), 1.0f, 1e-4) << "point " << i;
    EXPECT_EQ(sharpIndices(out), (std::vector<size_t>{0, 100}));
}

// A closed path that begins with arcs and ends on corners closes into its first point on the arc
// that leaves it backwards: two arcs, the corner, and the closing arc from the last corner, all on
// the circle the first arcs lie on.
TEST(StrokeGeometryTest, AClosedPathEndingOnACornerClosesOnTheArcItBeganWith)
{
    const std::vector<TaggedPoint> points = {
        {vec3(1, 0, 0), 1}, {vec3(0, 1, 0), 1}, {vec3(-1, 0, 0), 0}, {vec3(0, -1, 0), 0}};
    const Shaped out = shapePath(points, true);
    ASSERT_EQ(out.positions.size(), 61u);
    EXPECT_EQ(sharpIndices(out), (std::vector<size_t>{40, 41}));
    for (size_t i = 0; i < out.positions.size(); ++i)
        EXPECT_NEAR(length(out.positions[i]), 1.0f, 1e-5) << "point " << i;
    expectNear(out.positions[51], vec3(std::sqrt(0.5f), -std::sqrt(0.5f), 0), "the closing arc's middle");
}

// Smooth between two corners: the corner, the Bézier into the smooth point without its ends, the
// Bézier on from it without its end, the corner; both pieces leave the smooth point in one
// direction.
TEST(StrokeGeometryTest, ASmoothPointJoinsItsNeighboursByBeziersWithoutAKink)
{
    const std::vector<TaggedPoint> points = {{vec3(0, 0, 0), 0}, {vec3(1, 1, 0), 2}, {vec3(2, 0, 0), 0}};
    const Shaped out = shapePath(points, false);
    ASSERT_EQ(out.positions.size(), 41u);
    EXPECT_EQ(sharpIndices(out), (std::vector<size_t>{0, 40}));
    expectNear(out.positions[20], vec3(1, 1, 0), "the smooth point");
    // The pieces mirror each other about x = 1 and arrive level: no kink at the smooth point.
    const vec3 in = normalizedVec3f(out.positions[20] - out.positions[19]);
    const vec3 on = normalizedVec3f(out.positions[21] - out.positions[20]);
    EXPECT_NEAR(in.y, -on.y, 1e-5);
    EXPECT_LT(std::fabs(in.y), 0.1f) << "one tangent at the smooth point";
    EXPECT_NEAR(out.positions[20].y, 1.0f, 1e-6);
    for (const vec3& p : out.positions)
        EXPECT_LE(p.y, 1.0f + 1e-5f) << "the smooth point is the top";
}

// Free points and spline drawings are not shaped; a spline drawing keeps its normals and flags
// exactly the corners whatever the other tags say.
TEST(StrokeGeometryTest, FreePointsAndSplineDrawingsComeBackUnshaped)
{
    const std::vector<TaggedPoint> free = {{vec3(0, 0, 0), 3}, {vec3(1, 2, 0), 3}, {vec3(3, 1, 0), 3}};
    const Shaped freeOut = shapePath(free, false);
    ASSERT_EQ(freeOut.positions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(freeOut.positions[i], free[i].position);
    EXPECT_TRUE(sharpIndices(freeOut).empty());

    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const Shaped spline = shapePath(CORNER_ARC_CORNER, closed, true);
        ASSERT_EQ(spline.positions.size(), 3u);
        ASSERT_EQ(spline.normals.size(), 3u);
        EXPECT_EQ(spline.positions[1], vec3(1, 1, 0));
        EXPECT_EQ(spline.normals[1], vec3(0, 0, 1));
        EXPECT_EQ(sharpIndices(spline), (std::vector<size_t>{0, 2}));
    }
}

// A closed path of two points: a circle on their diameter for an arc point with anything, a lens
// for smooth (or free) points with a smooth or corner one, the five points there and back for two
// corners. Each half of 32 points; a corner keeps its flag at its point.
TEST(StrokeGeometryTest, AClosedPathOfTwoPointsBecomesACircleALensOrTheSegmentThereAndBack)
{
    const vec3 p0(0, 0, 0), p1(2, 0, 0);
    const struct {
        const char* tags;
        bool circle; // else a lens
        std::vector<size_t> sharp;
    } cases[] = {
        {"aa", true, {}}, {"ab", true, {}}, {"ba", true, {}},  {"as", true, {32}}, {"sa", true, {0}},
        {"af", true, {}}, {"bb", false, {}}, {"ff", false, {}}, {"bs", false, {32}}, {"sb", false, {0}},
    };
    const auto tagOf = [](char c) { return c == 's' ? 0 : c == 'a' ? 1 : c == 'b' ? 2 : 3; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        const Shaped out = shapePath({{p0, tagOf(c.tags[0]), 1.0f}, {p1, tagOf(c.tags[1]), 3.0f}}, true);
        ASSERT_EQ(out.positions.size(), 64u);
        ASSERT_EQ(out.normals.size(), 64u);
        EXPECT_EQ(sharpIndices(out), c.sharp);
        expectNear(out.positions[0], p0, "first half from p0");
        expectNear(out.positions[32], p1, "second half from p1");
        EXPECT_FLOAT_EQ(out.radii[0], 1.0f);
        EXPECT_FLOAT_EQ(out.radii[32], 3.0f);
        EXPECT_EQ(out.normals[0], vec3(0, 0, 1));
        for (size_t i = 1; i < 64; ++i)
            EXPECT_EQ(out.normals[i], vec3()) << i;
        if (c.circle) {
            for (const vec3& p : out.positions)
                EXPECT_NEAR(length(p - vec3(1, 0, 0)), 1.0f, 1e-5);
            // The halves bulge to either side of the diameter, in the xz plane.
            EXPECT_NEAR(std::fabs(out.positions[16].z), 1.0f, 1e-5);
            EXPECT_NEAR(out.positions[16].z, -out.positions[48].z, 1e-5);
        } else {
            // Each lens half bulges by 0.3 of the chord to its side (0.75 · 0.4), in the xy plane.
            EXPECT_NEAR(out.positions[16].y, 0.6f, 1e-5);
            EXPECT_NEAR(out.positions[48].y, -0.6f, 1e-5);
        }
    }

    const Shaped segment = shapePath({{p0, 0, 1.0f}, {p1, 0, 3.0f}}, true);
    ASSERT_EQ(segment.positions.size(), 5u);
    const vec3 mid(1, 0, 0);
    EXPECT_EQ(segment.positions, (std::vector<vec3>{p0, mid, p1, mid, p0}));
    EXPECT_EQ(segment.radii, (std::vector<float>{1, 2, 3, 2, 1}));
    EXPECT_EQ(segment.sharp, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(segment.normals, (std::vector<vec3>{vec3(0, 0, 1), vec3(), vec3(0, 0, 1), vec3(), vec3(0, 0, 1)}));
}

// Collinear arc points and a tangent along the next chord have no circle: the piece is straight,
// its points kept with their corner flags, and nothing is NaN.
TEST(StrokeGeometryTest, CollinearArcPointsAndATangentAlongTheChordGiveStraightFinitePieces)
{
    const Shaped collinear = shapePath({{vec3(0, 0, 0), 0}, {vec3(1, 0, 0), 1}, {vec3(2, 0, 0), 0}}, false);
    EXPECT_EQ(collinear.positions, (std::vector<vec3>{vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0)}));
    EXPECT_EQ(sharpIndices(collinear), (std::vector<size_t>{0, 2}));

    const Shaped longRun =
        shapePath({{vec3(0, 0, 0), 0}, {vec3(1, 0, 0), 1}, {vec3(2, 0, 0), 1}, {vec3(4, 0, 0), 0}}, false);
    EXPECT_EQ(longRun.positions.size(), 4u);

    // The circle through the first three leaves (2, 0, 0) straight down, where the last point lies.
    const Shaped parallel =
        shapePath({{vec3(0, 0, 0), 0}, {vec3(1, 1, 0), 1}, {vec3(2, 0, 0), 1}, {vec3(2, -1, 0), 0}}, false);
    ASSERT_EQ(parallel.positions.size(), 42u);
    expectNear(parallel.positions[40], vec3(2, 0, 0), "the arc point that leaves straight");
    expectNear(parallel.positions[41], vec3(2, -1, 0), "last");
    EXPECT_EQ(sharpIndices(parallel), (std::vector<size_t>{0, 41}));

    const Shaped repeated = shapePath({{vec3(1, 1, 0), 0}, {vec3(1, 1, 0), 1}, {vec3(1, 1, 0), 1}}, true);
    EXPECT_EQ(repeated.positions.size(), 3u);
}

// The arc pieces themselves: the circle from a tangent touches it and passes through both ends;
// the circumcircle passes through its three points with tangents along them.
TEST(StrokeGeometryTest, ArcPiecesTouchTheirTangentsAndPassThroughTheirPoints)
{
    const vec3 s(0, 0, 0), e(2, 0, 0);
    for (const vec3& t : {vec3(0, 1, 0), vec3(1, 1, 0), vec3(-1, 1, 0), vec3(1, 0, 1)}) {
        const StrokeArc arc = arcFromTangent(s, t, e);
        ASSERT_FALSE(arc.straight);
        EXPECT_NEAR(length(arc.centre - s), arc.radius, 1e-5);
        EXPECT_NEAR(length(arc.centre - e), arc.radius, 1e-5);
        EXPECT_NEAR(dot(arc.centre - s, t), 0.0f, 1e-5) << "the radius at the start is normal to the tangent";
        EXPECT_NEAR(dot(arc.centre - e, arc.tangentB), 0.0f, 1e-5);
        std::vector<vec3> points;
        emitArc(s, t, e, arc.centre, arc.radius, 8, points);
        expectNear(points.back(), e, "the arc ends at the end");
        EXPECT_GT(dot(points[1] - points[0], t), 0.0f) << "it leaves along the tangent";
        EXPECT_GT(dot(points[8] - points[7], arc.tangentB), 0.0f) << "it arrives along the end tangent";
    }
    EXPECT_TRUE(arcFromTangent(s, vec3(3, 0, 0), e).straight);
    EXPECT_TRUE(arcFromTangent(s, vec3(), e).straight);

    const StrokeArc circle = circumcircle(vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 0));
    expectNear(circle.centre, vec3(1, 0, 0), "centre");
    EXPECT_NEAR(circle.radius, 1.0f, 1e-6);
    expectNear(circle.tangentA, vec3(0, 1, 0), "tangent at a");
    expectNear(circle.tangentB, vec3(1, 0, 0), "tangent at b");
    expectNear(circle.tangentC, vec3(0, -1, 0), "tangent at c");
}

} // namespace
} // namespace tav
