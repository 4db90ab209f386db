// The standard curve shapes: point and segment counts, closure, corners, ends and normalisation of
// every factory, and the perpendicular, bounded displacement of the lightning curve.

#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/CurveFixtures.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace tav::test {
namespace {

constexpr float PI_F = 3.14159265f;
// A full turn as a float. The factories also close a sweep that is only nearly full: 6.28318 is
// about 5e-6 short and closes, while 6.28 is 0.003 short and stays open.
constexpr float FULL = 6.2831855f;

int cornerCount(const Curve& curve)
{
    int n = 0;
    for (const CurvePoint& p : curve.points)
        n += p.corner() ? 1 : 0;
    return n;
}

void expectNear(const vec3& actual, const vec3& expected, const std::string& where)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << where;
}

// One expected shape. The first and last positions are in stored order, so the table also pins
// where a factory starts and which way it goes round.
struct ShapeCase {
    const char* name;
    std::function<Curve*()> make;
    size_t points, segments;
    int openEnds, corners;
    vec3 first, last;
    vec3 offset;
    float scale;
};

TEST_F(CurveTest, EveryFactoryBuildsItsShape)
{
    const float c45 = std::sqrt(0.5f);
    // Polygon points lie at (sin, cos) of their angle, clockwise from the top. A closed sweep
    // leaves out the last point, which would fall on the first: 4 sides give 4 points, but 5 on a
    // half circle. A chain link with c steps per half circle has 2 (c + 1) + 4 points: 24 gives c
    // = 12 and 30 points, while 1 and 0 both come to c = 1 and 8.
    const ShapeCase cases[] = {
        {"segment", [] { return makeSegmentCurve(); }, 2, 1, 2, 2, vec3(0, 0, 0), vec3(1, 0, 0), vec3(0.5f, 0, 0),
         1.0f},
        {"line 16", [] { return makeLineCurve(16, 0); }, 17, 16, 2, 2, vec3(0, 0, 0), vec3(1, 0, 0), vec3(), 1.0f},
        {"line 0 as 1", [] { return makeLineCurve(0, 0); }, 2, 1, 2, 2, vec3(0, 0, 0), vec3(1, 0, 0), vec3(), 1.0f},
        {"square", [] { return makeRegularPolygonCurve(4, false, 0.0f, FULL); }, 4, 4, 0, 0, vec3(0, 1, 0),
         vec3(-1, 0, 0), vec3(), 2.0f},
        {"sharp square", [] { return makeRegularPolygonCurve(4, true, 0.0f, FULL); }, 4, 4, 0, 4, vec3(0, 1, 0),
         vec3(-1, 0, 0), vec3(), 2.0f},
        {"half circle", [] { return makeRegularPolygonCurve(4, false, 0.0f, PI_F); }, 5, 4, 2, 2, vec3(0, 1, 0),
         vec3(0, -1, 0), vec3(), 2.0f},
        {"sweep 6.28318 closes", [] { return makeRegularPolygonCurve(8, false, 0.0f, 6.28318f); }, 8, 8, 0, 0,
         vec3(0, 1, 0), vec3(-c45, c45, 0), vec3(), 2.0f},
        {"sweep 6.28 stays open", [] { return makeRegularPolygonCurve(8, false, 0.0f, 6.28f); }, 9, 8, 2, 2,
         vec3(0, 1, 0), vec3(std::sin(6.28f), std::cos(6.28f), 0), vec3(), 2.0f},
        {"start angle", [] { return makeRegularPolygonCurve(4, false, PI_F / 2, FULL); }, 4, 4, 0, 0, vec3(1, 0, 0),
         vec3(0, 1, 0), vec3(), 2.0f},
        {"closed polygon of 0 sides as 2", [] { return makeRegularPolygonCurve(0, false, 0.0f, FULL); }, 2, 2, 0, 0,
         vec3(0, 1, 0), vec3(0, -1, 0), vec3(), 2.0f},
        {"rectangle", [] { return makeRectangleCurve(2.0f, 1.0f); }, 4, 4, 0, 4, vec3(0, 0, 0), vec3(2, 0, 0),
         vec3(1, 0.5f, 0), 2.0f},
        {"chain link 24", [] { return makeChainlinkCurve(24, false); }, 30, 30, 0, 0, vec3(0.9f, 1, 0),
         vec3(-0.9f, 1, 0), vec3(), 4.0f},
        {"sharp chain link", [] { return makeChainlinkCurve(24, true); }, 30, 30, 0, 4, vec3(0.9f, 1, 0),
         vec3(-0.9f, 1, 0), vec3(), 4.0f},
        // One step per half circle: its arc is the straight side x = ±1.
        {"chain link 1", [] { return makeChainlinkCurve(1, false); }, 8, 8, 0, 0, vec3(0.9f, 1, 0), vec3(-0.9f, 1, 0),
         vec3(), 2.0f},
        {"chain link 0", [] { return makeChainlinkCurve(0, false); }, 8, 8, 0, 0, vec3(0.9f, 1, 0), vec3(-0.9f, 1, 0),
         vec3(), 2.0f},
        {"helix", [] { return makeHelixCurve(32, 2); }, 33, 32, 2, 2, vec3(0, 1, 0), vec3(2, 1, 0), vec3(1, 0, 0),
         2.0f},
        {"lightning 1", [] { return makeLightningCurve(1, 0); }, 2, 1, 2, 2, vec3(-0.5f, 0, 0), vec3(0.5f, 0, 0),
         vec3(), 1.0f},
        // Its one point has no segment, and the curve's change drops isolated points.
        {"lightning 0", [] { return makeLightningCurve(0, 0); }, 0, 0, 0, 0, vec3(), vec3(), vec3(), 1.0f},
    };
    for (const ShapeCase& c : cases) {
        // The factories return a plain pointer that the caller has to delete.
        const std::unique_ptr<Curve> curve(c.make());
        // This has to stop the test on a mismatch, because front and back below are undefined on
        // an empty vector.
        ASSERT_EQ(curve->points.size(), c.points) << c.name;
        EXPECT_EQ(curve->segments.size(), c.segments) << c.name;
        EXPECT_FALSE(curve->oriented) << c.name;
        EXPECT_EQ(curve->getDataType(), 0) << c.name;
        EXPECT_EQ(curve->check(), "") << c.name;
        EXPECT_EQ(openEndCount(*curve), c.openEnds) << c.name;
        EXPECT_EQ(cornerCount(*curve), c.corners) << c.name;
        if (c.points == 0)
            continue;
        expectNear(curve->points.front().position, c.first, c.name);
        expectNear(curve->points.back().position, c.last, c.name);
        expectNear(curve->normOffset, c.offset, c.name);
        EXPECT_NEAR(curve->normScale, c.scale, 1e-5f) << c.name;
    }
}

TEST_F(CurveTest, AChainLinkIsAStadiumWithAPointNearEachEndOfItsSides)
{
    const std::unique_ptr<Curve> curve(makeChainlinkCurve(4, true));
    // c = 2: the right arc is points 1 .. 3, the left arc 6 .. 8.
    const std::vector<vec3> expected = {vec3(0.9f, 1, 0),  vec3(1, 1, 0),      vec3(2, 0, 0),   vec3(1, -1, 0),
                                        vec3(0.9f, -1, 0), vec3(-0.9f, -1, 0), vec3(-1, -1, 0), vec3(-2, 0, 0),
                                        vec3(-1, 1, 0),    vec3(-0.9f, 1, 0)};
    ASSERT_EQ(curve->points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expectNear(curve->points[i].position, expected[i], "point " + std::to_string(i));
    // The corners are the points at x = ±0.9 and not the ends of the arcs at ±1. They cut the ring
    // into four runs, two arcs and two sides.
    for (const size_t corner : {0u, 4u, 5u, 9u})
        EXPECT_TRUE(curve->points[corner].corner()) << corner;
    EXPECT_EQ(curve->runCount, 4);
}

// The chord of midpoint m of a power-of-two subdivision: its neighbours at the largest power of
// two that divides m.
std::pair<int, int> chordOf(int m, int n)
{
    // For m = 6 of 8, h grows to 2 and the chord is 4 to 8; for m = 4 it grows to 4 and the chord
    // is 0 to 8. The test against n also ends the loop for m = 0, which every power of two
    // divides.
    int h = 1;
    while (m % (2 * h) == 0 && 2 * h < n)
        h *= 2;
    return {m - h, m + h};
}

TEST_F(CurveTest, LightningMovesEveryMidpointAcrossItsChordByABoundedAmount)
{
    constexpr int N = 256;
    // The factory draws from std::rand, so a fixed seed makes the run repeatable; the second curve
    // below relies on the same seed.
    std::srand(1);
    const std::unique_ptr<Curve> curve(makeLightningCurve(N, 0));
    ASSERT_EQ(curve->points.size(), size_t(N + 1));
    EXPECT_EQ(curve->check(), "");
    double largest = 0.0;
    for (int m = 1; m < N; ++m) {
        const auto [i0, i1] = chordOf(m, N);
        const vec3 a = curve->points[size_t(i0)].position, b = curve->points[size_t(i1)].position;
        // The ends of the chord belong to a coarser level and were placed before m, so their final
        // positions still give the midpoint that m was moved from.
        const vec3 offset = curve->points[size_t(m)].position - (a + b) * 0.5f;
        const float chord = length(b - a);
        // The part along the chord is divided by the squared chord, so the same tolerance holds
        // for the longest chord and the shortest.
        EXPECT_NEAR(dot(offset, b - a) / (chord * chord), 0.0f, 1e-5f) << m;
        // A vector with 0.2 in each of three components has the length 0.2 x sqrt(3), about 0.35
        // of the chord. Removing its part along the chord can only shorten it.
        EXPECT_LE(length(offset), 0.2f * std::sqrt(3.0f) * chord * (1 + 1e-5f)) << m;
        largest = std::max(largest, double(length(offset) / chord));
    }
    // A straight line would pass both checks in the loop, so at least one midpoint has to move
    // visibly.
    EXPECT_GT(largest, 0.05) << "the midpoints are displaced";

    // Seeding again must reproduce every point exactly, so the positions are compared without a
    // tolerance.
    std::srand(1);
    const std::unique_ptr<Curve> again(makeLightningCurve(N, 0));
    for (int i = 0; i <= N; ++i)
        EXPECT_EQ(again->points[size_t(i)].position, curve->points[size_t(i)].position) << i;
}

} // namespace
} // namespace tav::test
