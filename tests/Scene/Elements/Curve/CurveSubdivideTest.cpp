// Subdivision of curves and its undoable step: positions by the B-spline rule, corners kept, the
// per-point halves and the segment materials split, and undo giving back every list.

#include "Scene/Elements/Curve/CurveCommands.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/SceneFixtures.h"

#include "Math/Half3.h"

namespace tav::test {
namespace {

void expectClose(const vec3& actual, const vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST_F(CurveTest, SubdividingAChainSmoothsItsInnerPointsAndKeepsItsEnds)
{
    const std::vector<vec3> p = {vec3(0, 0, 0), vec3(1, 2, 0), vec3(4, 0, 0)};
    auto curve = orientedChain(p);
    curve->pointData[0].aux = floatToHalf(1.0f);
    curve->pointData[1].aux = floatToHalf(3.0f);
    curve->pointData[1].scale = floatToHalf(3.0f);
    curve->subdivide(true);
    EXPECT_EQ(curve->check(), "");
    ASSERT_EQ(curve->points.size(), 5u);
    EXPECT_EQ(curve->segments.size(), 4u);
    EXPECT_EQ(curve->points[0].position, p[0]);
    EXPECT_EQ(curve->points[2].position, p[2]);
    expectClose(curve->points[1].position, (p[0] + p[1] * 6.0f + p[2]) / 8.0f);
    // Midpoints take the mean scale and aux of their ends, then every aux is halved.
    const int between = curve->nextPoint(0, -1);
    EXPECT_EQ(curve->points[size_t(between)].position, (p[0] + p[1]) * 0.5f);
    EXPECT_EQ(halfToFloat(curve->pointData[size_t(between)].scale), 2.0f);
    EXPECT_EQ(halfToFloat(curve->pointData[size_t(between)].aux), 1.0f);
    EXPECT_EQ(halfToFloat(curve->pointData[1].aux), 1.5f);
    EXPECT_EQ(curve->pointList(mat34()).size(), 5u);
}

TEST_F(CurveTest, SubdividingASquareOfCornersKeepsTheCorners)
{
    auto curve = orientedChain(unitSquare(), true, {true, true, true, true});
    curve->subdivide(true);
    EXPECT_EQ(curve->check(), "");
    ASSERT_EQ(curve->points.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(curve->points[i].position, unitSquare()[i]);
    // The midpoint of the closing side (3, 0) comes first.
    EXPECT_EQ(curve->points[4].position, vec3(0, 0.5f, 0));
    EXPECT_EQ(curve->runCount, 4);
}

TEST_F(CurveTest, SubdividingMaterialsSplitsEachSegmentAtTheChannelMean)
{
    auto curve = orientedChain(pointsAlong(2, vec3(1, 0, 0)));
    curve->setDataType(1);
    const Material a(vec4(100, 0, 8191, 8191), vec4(0, 50, 0, 0), -3, 10, true);
    const Material b(vec4(201, 0, 8191, 8191), vec4(0, 0, 0, 0), 0, -10, true);
    curve->segmentMaterials[0] = CurveSegmentMaterials{a.words, b.words};
    curve->updateGeometry(1);
    ASSERT_EQ(curve->segmentMaterials.size(), 2u);
    const Material mean(vec4(150, 0, 8191, 8191), vec4(0, 25, 0, 0), -1, 0, true);
    EXPECT_EQ(curve->segmentMaterials[0].a, a.words);
    EXPECT_EQ(curve->segmentMaterials[0].b, mean.words);
    EXPECT_EQ(curve->segmentMaterials[1].a, mean.words);
    EXPECT_EQ(curve->segmentMaterials[1].b, b.words);
}

class CurveCommandTest : public SceneTest {};

TEST_F(CurveCommandTest, SubdivisionIsUndoneAndRedoneExactly)
{
    Shared<Element> element(orientedChain({vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 1), vec3(3, 1, 1)}).release());
    Curve& curve = static_cast<Curve&>(*element);
    curve.setDataType(1);
    curve.segmentMaterials[1].a = {1, 2, 3, 4};
    curve.pointData[2].aux = floatToHalf(0.75f);
    curve.computeFrames(false);
    const CurveState before = stateOf(curve);
    history.pushCommand(new CommandSubdivideCurve(element));
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Subdivide Curve");
    EXPECT_EQ(history.last()->kind, CommandSubdivideCurve::Kind);
    EXPECT_EQ(curve.points.size(), 7u);
    curve.computeFrames(false);
    const CurveState after = stateOf(curve);

    history.undoLast();
    EXPECT_EQ(stateOf(curve), before);
    EXPECT_EQ(curve.check(), "");
    EXPECT_FALSE(curve.framesInvalid);

    history.moveTo(0);
    curve.computeFrames(false);
    EXPECT_EQ(stateOf(curve), after);
    EXPECT_EQ(curve.check(), "");
}

// An edit that renumbers the runs (here every point made a corner, so every segment a run of its
// own) is undone with the runs as they were: the swept shapes number their patches by them.
TEST_F(CurveCommandTest, SnapshotUndoRestoresChainAndRunLabels)
{
    Shared<Element> element(orientedChain({vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 1), vec3(3, 1, 1)}).release());
    Curve& curve = static_cast<Curve&>(*element);
    ASSERT_EQ(curve.runCount, 1);
    const CurveState before = stateOf(curve);
    CommandSaveCurve snapshot(element);
    curve.setAllCorners(true);
    ASSERT_EQ(curve.runCount, 3);

    snapshot.undo();
    EXPECT_EQ(curve.runCount, 1);
    EXPECT_EQ(curve.chainCount, 1);
    EXPECT_EQ(stateOf(curve), before);
    EXPECT_EQ(curve.check(), "");
}

} // namespace
} // namespace tav::test
