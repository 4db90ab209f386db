// Resampling curves to an even spacing, the relaxation step, the guards against spacings that
// would ask for unbounded points, and the derived curve that regenerates from its source with an
// undoable detail.

#include "Scene/Elements/Curve/CurveResample.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"

#include <cmath>

namespace tav::test {
namespace {

float distanceBetween(const vec3& a, const vec3& b) { return length(a - b); }

// The result's points along its walk (single chain).
std::vector<vec3> walked(const Curve& curve)
{
    std::vector<vec3> out;
    // Stored order need not follow the line, so the points are taken in walk order. The walk may
    // start at either end, and tests that care about direction compare the first and last x.
    for (int p : curve.pointWalkOrder())
        out.push_back(curve.points[size_t(p)].position);
    return out;
}

class CurveResampleTest : public CurveTest {};

TEST_F(CurveResampleTest, RelaxingMovesAnInnerPointHalfwayToItsNeighboursMidpoint)
{
    std::vector<vec3> points = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(4, 0, 0)};
    // The neighbours' midpoint is (0 + 4) / 2 = 2, and half the way from 1 to 2 is 1.5. The ends
    // have one neighbour each and stay where they are.
    relaxPointSpacing(points, false, 1);
    EXPECT_EQ(points[0], vec3(0, 0, 0));
    EXPECT_EQ(points[2], vec3(4, 0, 0));
    EXPECT_FLOAT_EQ(points[1].x, 1.5f);
    EXPECT_FLOAT_EQ(points[1].y, 0.0f);
    // Zero steps must leave the points untouched.
    relaxPointSpacing(points, false, 0);
    EXPECT_FLOAT_EQ(points[1].x, 1.5f);
}

// A straight chain: the number of points, the end on the chain's end, the gaps before relaxing.
TEST_F(CurveResampleTest, AStraightChainIsCutAtTheSpacing)
{
    struct Case {
        float length;
        bool twoPasses;
        size_t points;
    };
    // A length of 10 at spacing 1 gives 10 gaps and 11 points. 10.4 gives 11 as well: the
    // remaining 0.4 gets no extra point, and the last point still lies on the chain's end.
    for (const Case& c : {Case{10.0f, false, 11}, Case{10.0f, true, 11}, Case{10.4f, false, 11}}) {
        // The inner point sits at 0.3 of the length, so the source's own segments are uneven and
        // copying its points would not pass.
        auto source = std::make_unique<Curve>(
            std::vector<vec3>{vec3(0, 0, 0), vec3(c.length * 0.3f, 0, 0), vec3(c.length, 0, 0)}, false, 0);
        float spacing = 1.0f;
        std::deque<float> spacings;
        std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, c.twoPasses, 0.01));
        const std::vector<vec3> p = walked(*result);
        ASSERT_EQ(p.size(), c.points) << c.length;
        const vec3 first = p.front().x < p.back().x ? p.front() : p.back();
        const vec3 last = p.front().x < p.back().x ? p.back() : p.front();
        EXPECT_FLOAT_EQ(first.x, 0.0f);
        EXPECT_FLOAT_EQ(last.x, c.length);
        for (const vec3& q : p)
            EXPECT_FLOAT_EQ(q.y, 0.0f) << "relaxation keeps the points on the line";
        // The spacing values, one per point, are filled in only when the second pass is asked for.
        EXPECT_EQ(spacings.size(), c.twoPasses ? c.points : 0u);
        EXPECT_EQ(result->check(), "");
    }
}

TEST_F(CurveResampleTest, ZeroSpacingTakesTheMeanSegmentLengthAndWritesItBack)
{
    auto source = std::make_unique<Curve>(
        std::vector<vec3>{vec3(0, 0, 0), vec3(1, 0, 0), vec3(4, 0, 0), vec3(5, 0, 0), vec3(8, 0, 0)}, false, 0);
    float spacing = 0.0f;
    std::deque<float> spacings;
    std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, false, 0.01));
    // The segments are 1, 3, 1 and 3 long, so the mean is 8 / 4 = 2. The caller's variable
    // receives it, and a length of 8 then gives 4 gaps and 5 points.
    EXPECT_FLOAT_EQ(spacing, 2.0f);
    EXPECT_EQ(result->points.size(), 5u);
}

TEST_F(CurveResampleTest, ARingDropsThePointThatWouldLieOnItsStart)
{
    std::vector<vec3> square = {vec3(0, 0, 0), vec3(3, 0, 0), vec3(3, 3, 0), vec3(0, 3, 0)};
    auto source = std::make_unique<Curve>(square, true, 0);
    float spacing = 1.0f;
    std::deque<float> spacings;
    std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, true, 0.01));
    // The perimeter is 12, so a walk at spacing 1 would set its thirteenth point on the first.
    // Without it, 12 points and 12 segments close the ring.
    EXPECT_EQ(result->points.size(), 12u);
    EXPECT_EQ(result->segments.size(), 12u);
    EXPECT_EQ(openEndCount(*result), 0);
    // A ring returns no spacing values even with two passes, unlike an open chain.
    EXPECT_TRUE(spacings.empty());
}

TEST_F(CurveResampleTest, TwoChainsStayTwoChains)
{
    auto source = std::make_unique<Curve>(std::vector<vec3>{vec3(0, 0, 0), vec3(4, 0, 0)}, false, 0);
    Curve other(std::vector<vec3>{vec3(0, 5, 0), vec3(0, 9, 0)}, false, 0);
    source->append(other);
    // The chains have to be worked out again after the append, before the curve is walked. Each is
    // 4 long and gives 5 points with two open ends.
    source->changed(0);
    float spacing = 1.0f;
    std::deque<float> spacings;
    std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, false, 0.01));
    EXPECT_EQ(result->chainCount, 2);
    EXPECT_EQ(result->points.size(), 10u);
    EXPECT_EQ(openEndCount(*result), 4);
}

TEST_F(CurveResampleTest, GrowingScalesSpreadThePointsWider)
{
    std::vector<vec3> line = pointsAlong(11, vec3(2, 0, 0));
    std::vector<float> scales;
    // The scales run from 1 at x = 0 to 3 at x = 20, so the gaps should widen with x.
    for (int i = 0; i <= 10; ++i)
        scales.push_back(1.0f + 0.2f * float(i));
    auto source = std::make_unique<Curve>(line, scales, std::vector<bool>{}, false);
    float spacing = 1.0f;
    std::deque<float> spacings;
    std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, true, 0.01));
    EXPECT_TRUE(result->oriented);
    const std::vector<vec3> p = walked(*result);
    // The two gaps compared below use the points 0, 1 and n - 3, n - 2. More than six points keep
    // them apart.
    ASSERT_GT(p.size(), 6u);
    const bool forward = p.front().x < p.back().x;
    const vec3 a0 = forward ? p[0] : p[p.size() - 1], a1 = forward ? p[1] : p[p.size() - 2];
    const vec3 b0 = forward ? p[p.size() - 2] : p[1], b1 = forward ? p[p.size() - 3] : p[2];
    EXPECT_LT(distanceBetween(a0, a1), distanceBetween(b0, b1));
    // The spacing values follow the result's points; the low end is where the scales are small.
    ASSERT_EQ(spacings.size(), result->points.size());
    // The spacing values are in stored order and not in walk order, so the direction is asked
    // again from the stored points.
    const bool firstIsLow = result->points.front().position.x < result->points.back().position.x;
    EXPECT_LT(firstIsLow ? spacings.front() : spacings.back(), firstIsLow ? spacings.back() : spacings.front());
}

// A zero scale (a half underflowed in a file) or a tiny detail used to walk forever or ask for
// billions of points: the walk is held to the chain's length over the point bound, with one warning.
TEST_F(CurveResampleTest, SpacingsTooSmallForTheChainAreRaisedWithOneWarning)
{
    struct Case {
        const char* name;
        float spacing;
        float scale;
    };
    // On a chain of length 2 the first case would ask for about 2e30 points, and in the second a
    // step of spacing times scale is zero and gets nowhere.
    for (const Case& c : {Case{"detail 1e-30", 1e-30f, 1.0f}, Case{"zero scales", 1.0f, 0.0f}}) {
        LogLines log;
        std::vector<vec3> line = pointsAlong(3, vec3(1, 0, 0));
        std::unique_ptr<Curve> source;
        if (c.scale == 1.0f)
            source = std::make_unique<Curve>(line, false, 0);
        else
            source = std::make_unique<Curve>(line, std::vector<float>(3, c.scale), std::vector<bool>{}, false);
        float spacing = c.spacing;
        std::deque<float> spacings;
        std::unique_ptr<Curve> result(resampleCurve(*source, spacing, spacings, false, false, 0.01));
        EXPECT_LE(result->points.size(), size_t(MAX_RESAMPLED_POINTS) + 2) << c.name;
        // Falling back to the two ends alone would also meet the upper bound, so it is ruled out
        // here.
        EXPECT_GT(result->points.size(), 2u) << c.name;
        EXPECT_EQ(log.texts().size(), 1u) << c.name;
    }
}

class UCurveTest : public SceneTest {};

TEST_F(UCurveTest, ADerivedCurveRegeneratesFromItsSource)
{
    // Without a source the derived curve makes an empty one of its own, so source can be used
    // without a null check.
    UCurve empty(Shared<Curve>(), 0.5f);
    ASSERT_TRUE(empty.source);
    EXPECT_TRUE(empty.points.empty());

    Shared<Curve> source(new Curve(std::vector<vec3>{vec3(0, 0, 0), vec3(4, 0, 0)}, false, 0));
    UCurve derived(source, 1.0f);
    EXPECT_EQ(derived.points.size(), 5u);
    EXPECT_EQ(derived.curve(), source.object);

    // Setting points on the derived curve changes its source and resets the detail to the mean
    // segment length: 6 / 2 = 3.
    derived.setPoints({vec3(0, 0, 0), vec3(3, 0, 0), vec3(6, 0, 0)}, {}, false);
    EXPECT_EQ(source->points.size(), 3u);
    EXPECT_FLOAT_EQ(derived.detail, 3.0f) << "the source's length over its segments";

    std::unique_ptr<Element> clone(derived.clone());
    auto& copy = static_cast<UCurve&>(*clone);
    // The clone gets its own copy of the source; sharing it would let an edit of one curve change
    // the other.
    EXPECT_NE(copy.source.object, source.object);
    EXPECT_EQ(copy.points.size(), derived.points.size());
}

TEST_F(UCurveTest, DetailChangesMergeIntoOneUndoStep)
{
    Shared<Curve> source(new Curve(std::vector<vec3>{vec3(0, 0, 0), vec3(4, 0, 0)}, false, 0));
    UCurve derived(source, 1.0f);
    History& history = History::instance();
    derived.setDetail(1.0f);
    EXPECT_EQ(history.count(), 0) << "the current value records nothing";
    derived.setDetail(0.1f);
    derived.setDetail(0.2f);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Curve Detail");
    EXPECT_EQ(derived.points.size(), 21u);
    // Undoing goes back to the value before the first merged change, 1.0, and not to the 0.1 in
    // between. The points are regenerated too: 4 / 1 gives 5, where 4 / 0.2 gave 21.
    history.undoLast();
    EXPECT_FLOAT_EQ(derived.detail, 1.0f);
    EXPECT_EQ(derived.points.size(), 5u);
    // Moving to step 0 applies the merged step again and brings back its last value.
    history.moveTo(0);
    EXPECT_FLOAT_EQ(derived.detail, 0.2f);
    EXPECT_EQ(derived.points.size(), 21u);
}

} // namespace
} // namespace tav::test
