// Splines through their control points: the samples of the blended Bezier pieces, corners and
// coincident points, control-point moves and scales in the element's space with the one undo step
// of their grab, strokes on the generated points, and derived splines.

#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/Elements/Tube.h"
#include "Scene/ParameterCommands.h"
#include "Scene/SceneFixtures.h"

#include <cmath>

namespace tav::test {
namespace {

// Checks splines on three levels. BaseSpline is sampled directly, to pin sample counts, corners
// and coincident points. Spline and USpline are then checked for how their point lists follow
// edits of the control points. Finally, drags and strokes go through the tool, command and stroke
// handler with the history, comparing CurveState snapshots taken before and after. An interval
// between neighbouring control points yields 32 samples, so control point k is looked up at sample
// 32 * k throughout.
constexpr int CODE_STEP = BaseSpline::CONTROL_POINT_CODE_STEP;

// Index 0 gives 256 and index 2 gives 768. The added one keeps codes below 256 from naming a
// control point.
int codeOf(int index) { return (index + 1) * CODE_STEP; }

struct Samples {
    std::vector<vec3> positions;
    std::vector<float> scales;
};

// Takes a fresh spline from control points to samples without an explicit buildPieces() call. An
// empty corner list leaves the points smooth.
Samples samplesThrough(const std::vector<vec3>& points, const std::vector<bool>& corners = {})
{
    BaseSpline spline;
    spline.setControlPoints(points, corners, false);
    Samples s;
    spline.evaluate(s.positions, s.scales);
    return s;
}

float gapBetween(const vec3& a, const vec3& b) { return length(a - b); }

// How far p lies off the line through a and b.
float distanceOffLine(const vec3& p, const vec3& a, const vec3& b) { return length(cross(p - a, normalizedVec3f(b - a))); }

// NaN and infinity both fail, in whichever component they appear.
bool isFiniteSample(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class SplineTest : public SceneTest {};

// 32 samples per interval and one at the end; the blend meets every control point at its sample.
TEST_F(SplineTest, ThePolylinePassesThroughEveryControlPoint)
{
    struct Case {
        const char* name;
        std::vector<vec3> points;
        size_t samples;
    };
    // The expected count is 32 * (points - 1) + 1, so five points give 32 * 4 + 1 = 129. The
    // shared end of two intervals is counted once.
    const Case cases[] = {
        {"two", {vec3(0, 0, 0), vec3(3, 1, 0)}, 33},
        {"three", {vec3(0, 0, 0), vec3(1, 2, 0), vec3(4, 0, 1)}, 65},
        {"five", {vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, -1, 0), vec3(3, 1, 1), vec3(5, 0, 0)}, 129},
    };
    for (const Case& c : cases) {
        const Samples s = samplesThrough(c.points);
        ASSERT_EQ(s.positions.size(), c.samples) << c.name;
        ASSERT_EQ(s.scales.size(), c.samples) << c.name;
        for (size_t k = 0; k < c.points.size(); ++k)
            EXPECT_LT(gapBetween(s.positions[32 * k], c.points[k]), 1e-5f) << c.name << " point " << k;
        for (float scale : s.scales)
            EXPECT_FLOAT_EQ(scale, 1.0f) << c.name;
    }
    // Two points: straight and evenly spread.
    const Samples line = samplesThrough({vec3(0, 0, 0), vec3(3, 1, 0)});
    // Checking the distance from the line alone would accept bunched samples, so x is also
    // compared with its even share: sample 16 must lie at x = 1.5.
    for (size_t j = 0; j < line.positions.size(); ++j) {
        EXPECT_LT(distanceOffLine(line.positions[j], vec3(0, 0, 0), vec3(3, 1, 0)), 1e-5f);
        EXPECT_NEAR(line.positions[j].x, 3.0f * float(j) / 32.0f, 1e-5f);
    }
}

// Four control points fix one cubic, so five points give the overlapping index ranges 0 to 3 and 1
// to 4. Both pieces cover the intervals between points 1 and 3, which is where blending has two
// curves to combine.
TEST_F(SplineTest, FivePointsInARowMakeTwoCubicPieces)
{
    BaseSpline spline;
    spline.setControlPoints(pointsAlong(5, vec3(1, 0.5f, 0)), {}, false);
    spline.buildPieces();
    ASSERT_EQ(spline.pieces.size(), 2u);
    EXPECT_EQ(spline.pieces[0].first, 0);
    EXPECT_EQ(spline.pieces[0].last, 3);
    EXPECT_EQ(spline.pieces[1].first, 1);
    EXPECT_EQ(spline.pieces[1].last, 4);
    // Building the pieces must leave no control point marked as covered, or a later build would
    // start from stale marks.
    for (const SplineControlPoint& p : spline.controlPoints)
        EXPECT_FALSE(p.covered()) << "the marks are temporary";
}

TEST_F(SplineTest, ACornerSplitsTheFitIntoStraightHalves)
{
    const std::vector<vec3> points = {vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 0)};
    const Samples smooth = samplesThrough(points);
    // Sample 16 is the middle of the first interval, where a bend shows clearly. This check proves
    // that the straight halves below come from the corner and not from the choice of points.
    EXPECT_GT(distanceOffLine(smooth.positions[16], points[0], points[1]), 0.01f) << "without the corner the halves bend";

    BaseSpline spline;
    // Only the middle point is a corner, so each piece is left with two control points and becomes
    // a straight line.
    spline.setControlPoints(points, {false, true, false}, false);
    spline.buildPieces();
    ASSERT_EQ(spline.pieces.size(), 2u);
    Samples cornered;
    spline.evaluate(cornered.positions, cornered.scales);
    ASSERT_EQ(cornered.positions.size(), 65u);
    for (size_t j = 0; j <= 32; ++j)
        EXPECT_LT(distanceOffLine(cornered.positions[j], points[0], points[1]), 1e-5f) << j;
    // Sample 32 is tested against both lines because it is the corner itself, the end of one half
    // and the start of the other.
    for (size_t j = 32; j <= 64; ++j)
        EXPECT_LT(distanceOffLine(cornered.positions[j], points[1], points[2]), 1e-5f) << j;
    EXPECT_LT(gapBetween(cornered.positions[32], points[1]), 1e-6f);
}

// A chord of length 0 used to divide by zero in the fits: such a piece is fitted straight.
TEST_F(SplineTest, CoincidentControlPointsGiveFiniteSamples)
{
    const vec3 A(0, 0, 0), B(1, 2, 0), C(3, 1, 1), D(4, 4, 0);
    // The repeats sit at the start, in the middle, at the end and over the whole list, so a zero
    // chord meets end pieces as well as overlapping ones.
    const std::vector<std::vector<vec3>> cases = {
        {A, A}, {A, A, B}, {A, B, B}, {A, A, A}, {A, A, B, C}, {A, B, B, C}, {A, B, C, C}, {A, B, B, C, D}, {A, A, A, A, A},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Samples s = samplesThrough(cases[c]);
        // A zero-length interval still produces its 32 samples, so {A, A, B} gives 65. Dropping
        // them would break the 32 * k lookup of control points.
        ASSERT_EQ(s.positions.size(), 32 * (cases[c].size() - 1) + 1) << c;
        for (const vec3& p : s.positions)
            EXPECT_TRUE(isFiniteSample(p)) << "case " << c;
        EXPECT_LT(gapBetween(s.positions.front(), cases[c].front()), 1e-6f) << c;
        EXPECT_LT(gapBetween(s.positions.back(), cases[c].back()), 1e-6f) << c;
    }
}

TEST_F(SplineTest, ASplineTakesThePolylineAsItsPointsAndAnEmptyOneHasNone)
{
    Spline spline;
    spline.setPoints({vec3(0, 0, 0), vec3(1, 2, 0), vec3(4, 0, 1)}, {}, true);
    EXPECT_EQ(spline.points.size(), 65u);
    EXPECT_TRUE(spline.oriented);
    EXPECT_EQ(spline.check(), "");
    EXPECT_EQ(openEndCount(spline), 0) << "the closed flag goes to the generated curve";
    spline.close();
    EXPECT_EQ(spline.controlPoints.size(), 3u);

    // One control point spans no interval, so the generated points are cleared, yet the control
    // point remains and the spline still reports having some.
    spline.setPoints({vec3(1, 0, 0)}, {}, false);
    EXPECT_TRUE(spline.points.empty());
    EXPECT_TRUE(spline.hasControlPoints(0));
}

// A transform from the tool acts in the element's normalised space; a code names (index + 1) * 256.
TEST_F(SplineTest, ControlPointsMoveInTheNormalisedSpaceAndScaleTheirNeighbourhood)
{
    Spline spline;
    spline.setPoints({vec3(0, 0, 0), vec3(2, 0, 0), vec3(4, 0, 0)}, {}, false);
    spline.normOffset = vec3(2, 0, 0);
    // With a scale of 2, a move by 1 in normalised space is a move by 2 in the element: control
    // point 1 goes from (2, 0, 0) to (2, 0, 2). The offset cancels out for a pure translation.
    spline.normScale = 2.0f;
    const CurveState before = stateOf(spline);
    // Codes below 256 name no control point, and codeOf(3) = 1024 is one past the last of the
    // three. Both setters must refuse these and leave the state as it was.
    for (int code : {0, 255, 256 - 1, codeOf(3), codeOf(100)}) {
        EXPECT_FALSE(spline.moveControlPoint(code, translationTransform(dvec3(0, 0, 1)))) << code;
        EXPECT_FALSE(spline.setControlPointValue(code, 2.0)) << code;
    }
    EXPECT_EQ(stateOf(spline), before);

    ASSERT_TRUE(spline.moveControlPoint(codeOf(1), translationTransform(dvec3(0, 0, 1))));
    EXPECT_EQ(spline.controlPoints[1].position, vec3(2, 0, 2));
    EXPECT_LT(gapBetween(spline.points[32].position, vec3(2, 0, 2)), 1e-5f) << "regenerated at once";

    // Twice in one frame: every edit shows.
    ASSERT_TRUE(spline.moveControlPoint(codeOf(1), translationTransform(dvec3(0, 0, 1))));
    EXPECT_LT(gapBetween(spline.points[32].position, vec3(2, 0, 4)), 1e-5f);

    const float scaleBefore = spline.pointScale(32);
    // Only growth is asserted at sample 32, while the far end at sample 0 must stay at exactly 1,
    // so the influence has to fade out before the neighbouring control point.
    ASSERT_TRUE(spline.setControlPointValue(codeOf(1), 3.0));
    EXPECT_FLOAT_EQ(spline.controlPoints[1].scale, 3.0f);
    EXPECT_GT(spline.pointScale(32), scaleBefore);
    EXPECT_FLOAT_EQ(spline.pointScale(0), 1.0f) << "the first control point keeps its scale";
}

// The grab of a control point records the control points with the transforms: one step undoes the
// move and the scale of the drag, and redoes them.
TEST_F(SplineTest, AControlPointDragUndoesInOneStep)
{
    // The raw pointer is kept only for inspection; the handle passed to addToRoot carries the
    // element into the scene.
    auto* spline = new Spline();
    spline->setPoints({vec3(0, 0, 0), vec3(1, 1, 0), vec3(2, 0, 0)}, {}, false);
    Tool* tool = addToRoot(Shared<Element>(spline));
    const CurveState before = stateOf(*spline);
    const Shared<Element> held = controlPointSpline(tool->elementHandle);
    ASSERT_EQ(held.object, spline);
    const int32_t steps = history.count();
    // The command has to be pushed before the first move, since undo must return to the state from
    // before the drag. The moves then go straight to the tool and add no history entries of their
    // own.
    history.pushCommand(std::make_unique<CommandTransformControlPoints>(std::vector<Tool*>{tool}, held));
    for (int step = 0; step < 3; ++step) {
        ++gFrameNumber;
        ASSERT_TRUE(tool->moveControlPoint(codeOf(1), translationTransform(dvec3(0, 0.1, 0))));
    }
    ASSERT_TRUE(tool->setControlPointValue(codeOf(2), 2.0));
    const CurveState after = stateOf(*spline);
    ASSERT_FALSE(after == before);
    ASSERT_EQ(history.count(), steps + 1);
    history.undoLast();
    EXPECT_EQ(stateOf(*spline), before);
    EXPECT_FLOAT_EQ(spline->controlPoints[2].scale, 1.0f);
    // moveTo takes a zero-based entry index. With `steps` entries before the drag, the drag itself
    // is entry `steps`, so moving there redoes it.
    history.moveTo(steps);
    EXPECT_EQ(stateOf(*spline), after);
}

// A swept shape hands its axis spline's control points on while the axis is its edit target.
TEST_F(SplineTest, ATubeMovesTheControlPointsOfItsAxisSpline)
{
    auto* axis = new Spline();
    axis->setPoints({vec3(0, 0, 0), vec3(0, 1, 1), vec3(0, 0, 2)}, {}, false);
    const Shared<Curve> axisHandle(axis);
    auto* tube = new Tube(axisHandle, Shared<Curve>(makeRegularPolygonCurve(8, false, 0.0f, 6.2831855f)), mat34());
    Tool* tool = addToRoot(Shared<Element>(tube));
    EXPECT_TRUE(tube->hasControlPoints(0));
    const Shared<Element> held = controlPointSpline(tool->elementHandle);
    // The handle must name the axis and not the tube, because the command records the control
    // points of the element it is given.
    ASSERT_EQ(held.object, axis);
    const CurveState before = stateOf(*axis);
    history.pushCommand(std::make_unique<CommandTransformControlPoints>(std::vector<Tool*>{tool}, held));
    ASSERT_TRUE(tool->moveControlPoint(codeOf(2), translationTransform(dvec3(0.2, 0, 0))));
    EXPECT_FALSE(stateOf(*axis) == before);
    history.undoLast();
    EXPECT_EQ(stateOf(*axis), before);

    // With the section as edit target, the same code that worked above must be refused, since the
    // polygon section offers no control points.
    tube->editSection = true;
    EXPECT_FALSE(tool->moveControlPoint(codeOf(2), translationTransform(dvec3(0.2, 0, 0))))
        << "the section is the edit target";
}

// A sculpt stroke moves the generated points, which stay until the control points change.
TEST_F(SplineTest, AStrokeOnTheGeneratedPointsStaysUntilTheControlPointsChange)
{
    const vec3 savedAxis = gSculptAxis;
    // The move brush is limited to the sculpt axis, so all three components are set to let the
    // stroke along z through.
    gSculptAxis = vec3(1, 1, 1);
    Spline spline;
    spline.setPoints({vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0)}, {}, false);
    const CurveState before = stateOf(spline);
    StrokeDriver stroke(spline, ActionMove);
    stroke.begin(sampleAt(vec3(1, 0, 0), 0.3f));
    for (int k = 1; k <= 3; ++k) {
        ++gFrameNumber;
        stroke.move(sampleAt(vec3(1, 0, 0.1f * float(k)), 0.3f));
    }
    ++gFrameNumber;
    stroke.end(sampleAt(vec3(1, 0, 0.4f), 0.3f));
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // pass the changed axis on to later tests.
    gSculptAxis = savedAxis;
    ++gFrameNumber;
    spline.touch();
    const CurveState stroked = stateOf(spline);
    EXPECT_GT(spline.points[32].position.z, 0.1f);
    ASSERT_EQ(history.count(), 1);
    history.undoLast();
    EXPECT_EQ(stateOf(spline), before);
    history.moveTo(0);
    EXPECT_EQ(stateOf(spline), stroked);

    // The identity transform leaves control point 0 where it is, but the edit still regenerates
    // the polyline, so the lift of the stroke at sample 32 is lost.
    ASSERT_TRUE(spline.moveControlPoint(codeOf(0), mat34()));
    EXPECT_EQ(spline.points[32].position, before.positions[32]) << "regenerated from the control points";
}

TEST_F(SplineTest, ADerivedSplineResamplesItsPolylineAndItsCloneOwnsItsSource)
{
    // Starts without a source curve and with a detail of 0.5. setPoints supplies the source and
    // replaces the detail with length / 64, the 65 source points making 64 segments.
    USpline derived(Shared<Curve>(), 0.5f);
    derived.setPoints({vec3(0, 0, 0), vec3(2, 2, 0), vec3(4, 0, 0)}, {}, false);
    EXPECT_EQ(derived.source->points.size(), 65u);
    EXPECT_NEAR(derived.detail, derived.source->length() / 64.0, 1e-6) << "the source's mean segment length";
    EXPECT_EQ(derived.check(), "");
    // The source is oriented: its scales of 1 space the resampled points.
    EXPECT_NEAR(double(derived.points.size() - 1), derived.source->length(), 1.0);

    std::unique_ptr<Element> clone(derived.clone());
    auto& copy = static_cast<USpline&>(*clone);
    EXPECT_EQ(copy.Type(), ElementKindUSpline);
    // A shared source would let an edit of the clone reach the original, so the handles must point
    // to different objects even though the states are equal.
    EXPECT_NE(copy.source.object, derived.source.object);
    EXPECT_EQ(stateOf(copy), stateOf(derived));
    EXPECT_EQ(copy.controlPoints.size(), 3u);

    const CurveState original = stateOf(derived);
    ASSERT_TRUE(copy.moveControlPoint(codeOf(1), translationTransform(dvec3(0, 1, 0))));
    EXPECT_EQ(stateOf(derived), original) << "editing the clone leaves the original";
    EXPECT_FALSE(stateOf(copy) == original);
}

} // namespace
} // namespace tav::test
