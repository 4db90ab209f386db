// Paint and sculpt strokes on curves: working copies during the stroke, one undo step at its end
// (undone and redone exactly), the paint modes of each code, the data-type switch of a paint stroke
// and the refusal of a curve too large for the pads. A test brush gives known weights and
// positions; one stroke runs through the real deformers.

#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Elements/Curve/CurveCommands.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"

#include <limits>

namespace tav::test {
namespace {

// The test brush (applyDiscBrush) over the curve's points. With `restarting` it works from the stroke's start, as the whole-curve brushes do: it asks for
// the positions again at every step and refuses the last.
class BrushedCurve : public Curve {
public:
    using Curve::Curve;

    // Stands in for the real brushes so that each step has a known result. The phase follows the
    // event: 0 for the begin, 1 for a move, 2 for the end. Returning false tells the caller that
    // the step was refused, which happens here only at phase 2 of a restarting brush.
    bool brushStroke(const std::deque<Sculptor*>& strokes, int sampleIndex, int phase) override
    {
        // Recorded before the refusal below, so a refused last step is listed too, and an empty
        // list proves that the brush was not called.
        phases.push_back(phase);
        if (restarting) {
            if (phase == 2)
                return false;
            // Set again at each step, not once per stroke: without it the lift would add up from
            // one step to the next instead of starting over from the stored positions.
            restartPositions = true;
        }
        applyDiscBrush(strokes, sampleIndex, points.size(), weight, lift);
        return true;
    }

    std::vector<int> phases;
    // Weight and lift are what the disc brush applies inside its radius. With the defaults one
    // sculpt step raises a reached point by 0.5, so three steps give 1.5.
    float weight = 1.0f;
    float lift = 0.5f;
    bool restarting = false;
};

// Five points along x, one apart; a brush at the origin of radius 1.1 reaches points 0 and 1.
class CurveStrokeTest : public SceneTest {
protected:
    // The paint material and the channel mask are globals, so their values are saved before this
    // fixture sets its own. The light, roughness and metalness of the paint differ from the
    // defaults on purpose: with the colour mask they must not show up in a result. The curve is an
    // open chain of four segments with data type 0.
    void SetUp() override
    {
        SceneTest::SetUp();
        savedPaint = paintMaterial;
        savedChannels = paintChannels;
        paintMaterial = Material(vec4(8191, 0, 0, 8191), vec4(100, 200, 300, 0), 4000, 100, false);
        paintChannels = Material::MaskColor;
        curve = std::make_unique<BrushedCurve>(pointsAlong(5, vec3(1, 0, 0)), std::vector<float>(5, 1.0f),
                                               std::vector<bool>(), false);
    }
    void TearDown() override
    {
        // The curve goes while the scene of the base fixture still stands, and the globals are put
        // back so that later tests see what they had.
        curve.reset();
        paintMaterial = savedPaint;
        paintChannels = savedChannels;
        SceneTest::TearDown();
    }

    // Matches the default sample of threeSteps: the points lie at distances 0, 1, 2, 3 and 4 from
    // the origin, and only the first two are within 1.1.
    static bool reached(int point) { return point == 0 || point == 1; }

    // One event of each phase at the same place. A sculpt brush therefore acts three times, but a
    // stroke that builds up paint takes only one step, since that goes by the moves.
    void threeSteps(int code, const PathPoint& sample = sampleAt(vec3(), 1.1f))
    {
        StrokeDriver stroke(*curve, code);
        stroke.begin(sample);
        stroke.move(sample);
        stroke.end(sample);
    }

    // The stored material at end e (0 at a, 1 at b) of segment s.
    MaterialWords endMaterial(size_t s, int e) const
    {
        return e == 0 ? curve->segmentMaterials[s].a : curve->segmentMaterials[s].b;
    }
    int endPoint(size_t s, int e) const { return e == 0 ? curve->segments[s].a : curve->segments[s].b; }
    // The working pair of the stroke at end e of segment s.
    static MaterialWords workingEnd(size_t s, int e)
    {
        // The pad holds the ends flat, two per segment, so end e of segment s is at 2 * s + e. The
        // array is asked for just long enough to include it: segment 3, end 1 is element 7 of 8.
        // The value means something only while a paint stroke is running.
        return ScratchPad1::instance().array<MaterialWords>(2 * (s + 1))[2 * s + size_t(e)];
    }

    // Undoes and redoes the stroke's one step, comparing every list against the states around it.
    void expectExactUndoRedo(const CurveState& before)
    {
        // The state after the stroke must be taken before the undo, as the redo is compared with
        // it. Going to step 0 redoes the single step, which is why the count has to be 1. A failed
        // assertion here leaves this helper only, not the test that called it.
        const CurveState after = stateOf(*curve);
        ASSERT_EQ(history.count(), 1);
        history.undoLast();
        EXPECT_EQ(stateOf(*curve), before);
        history.moveTo(0);
        EXPECT_EQ(stateOf(*curve), after);
    }

    // The cast is unchecked: the last step must be a group, so a test asserts isSuper() before it
    // calls this. An index past the end throws.
    Command* member(int k) const { return static_cast<SuperCommand*>(history.last())->commands.at(size_t(k)).get(); }

    std::unique_ptr<BrushedCurve> curve;
    Material savedPaint;
    int32_t savedChannels = 0;
};

constexpr int SCULPT = 24; // "Add": any code outside the paint codes sculpts

// ---- sculpt ---------------------------------------------------------------------------------------

TEST_F(CurveStrokeTest, ASculptStrokeShowsItsWorkingPositionsAndStoresThemInOneStep)
{
    const CurveState before = stateOf(*curve);
    StrokeDriver stroke(*curve, SCULPT);
    // The begin already runs the brush once, so the working height is 0.5 while the stored one is
    // still 0. Readers that want the shape on screen have to ask currentPosition, not the points.
    stroke.begin(sampleAt(vec3(), 1.1f));
    EXPECT_TRUE(curve->deforming);
    EXPECT_EQ(curve->points[0].position.z, 0.0f) << "the curve stays as it was during the stroke";
    EXPECT_EQ(curve->currentPosition(0).z, 0.5f);
    EXPECT_TRUE(curve->buffers.front()->dirty);
    stroke.move(sampleAt(vec3(), 1.1f));
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(curve->phases, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(curve->deforming);

    ASSERT_EQ(history.count(), 1);
    // The cast relies on the count asserted just before; the name and the kind then confirm the
    // type.
    auto* sculpt = static_cast<CommandSculptPositions<Curve>*>(history.last());
    EXPECT_EQ(sculpt->name(), "Sculpt Positions");
    EXPECT_EQ(sculpt->kind, CommandSculptPositions<Curve>::Kind);
    ASSERT_EQ(sculpt->entries.size(), 2u);
    for (const auto& entry : sculpt->entries) {
        EXPECT_TRUE(reached(entry.index));
        // The entries hold the heights from before the stroke, which is what undo needs, and only
        // for the two points that moved.
        EXPECT_EQ(entry.value.z, 0.0f);
    }
    // Begin, move and end each add 0.5 to the working height, giving 1.5 at points 0 and 1. The
    // others keep exactly 0.
    for (size_t i = 0; i < curve->points.size(); ++i)
        EXPECT_EQ(curve->points[i].position.z, reached(int(i)) ? 1.5f : 0.0f);
    expectExactUndoRedo(before);
}

TEST_F(CurveStrokeTest, ASculptMovingNothingLeavesNoStepAndNaNCountsAsMoved)
{
    // The brush is far outside the curve, so no position differs at the end and no step is pushed.
    threeSteps(SCULPT, sampleAt(vec3(50, 50, 0), 1.0f));
    EXPECT_EQ(history.count(), 0);

    resetHistory();
    // NaN compares unequal to everything, itself included. A comparison that asks for a measurable
    // distance would miss it and leave a NaN in the curve that undo could not take back.
    curve->lift = std::numeric_limits<float>::quiet_NaN();
    threeSteps(SCULPT);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(static_cast<CommandSculptPositions<Curve>*>(history.last())->entries.size(), 2u);
    EXPECT_TRUE(std::isnan(curve->points[1].position.z));
    history.undoLast();
    EXPECT_EQ(curve->points[1].position.z, 0.0f);
}

TEST_F(CurveStrokeTest, ReAnchoringStartsEachStepAgainFromTheStoredPositions)
{
    // Begin and two moves each start from height 0 and arrive at 0.5; adding up would give 1.5.
    // The end is refused, so what gets stored is the result of the last move.
    curve->restarting = true;
    StrokeDriver stroke(*curve, SCULPT);
    stroke.begin(sampleAt(vec3(), 1.1f));
    stroke.move(sampleAt(vec3(), 1.1f));
    stroke.move(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(curve->currentPosition(1).z, 0.5f) << "the lift is not added again at each step";
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(curve->points[1].position.z, 0.5f);
    EXPECT_EQ(curve->points[2].position.z, 0.0f);
}

TEST_F(CurveStrokeTest, TheRealMoveBrushCarriesTheCurveByTheStrokesTravel)
{
    // The sculpt axis is a global that the real brush may read, so it is set to a known value
    // here. It is restored before the checks, so that a failed assertion cannot leave it changed
    // for other tests.
    const vec3 savedAxis = gSculptAxis;
    gSculptAxis = vec3(1, 1, 1);
    Curve plain(pointsAlong(3, vec3(1, 0, 0)), std::vector<float>(3, 1.0f), std::vector<bool>(), false);
    const CurveState before = stateOf(plain);
    StrokeDriver stroke(plain, ActionMove);
    stroke.begin(sampleAt(vec3(0, 0, 0), 1.0f));
    for (int k = 1; k <= 3; ++k)
        stroke.move(sampleAt(vec3(0, 0, float(k)), 1.0f));
    // The third step moves by the second sample's travel from the first; its final step is refused.
    stroke.end(sampleAt(vec3(0, 0, 4), 1.0f));
    gSculptAxis = savedAxis;
    for (const CurvePoint& p : plain.points)
        EXPECT_EQ(p.position.z, 2.0f);
    ASSERT_EQ(history.count(), 1);
    // All three points moved, although the radius of 1 does not reach the point at x = 2: this
    // brush carries the whole curve.
    EXPECT_EQ(static_cast<CommandSculptPositions<Curve>*>(history.last())->entries.size(), 3u);
    history.undoLast();
    EXPECT_EQ(stateOf(plain), before);
}

TEST_F(CurveStrokeTest, AnEventOfAStrokeThatNeverBeganHereChangesNothing)
{
    const CurveState before = stateOf(*curve);
    // No begin is sent, so there are no working copies to write to or store. The move and the end
    // must also leave the data type alone, which a paint stroke on this plain curve would
    // otherwise switch.
    StrokeDriver stroke(*curve, ActionPaint);
    stroke.move(sampleAt(vec3(), 1.1f));
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(stateOf(*curve), before);
    EXPECT_EQ(curve->paintSteps, 0);
    EXPECT_FALSE(curve->paintSwitchedType);
}

// ---- paint ----------------------------------------------------------------------------------------

TEST_F(CurveStrokeTest, BuildingUpMovesFurtherWithEveryEvent)
{
    // Data type 1 gives the segments their materials up front, so the stroke pushes a plain paint
    // step and not a group.
    curve->setDataType(1);
    curve->weight = 0.5f;
    for (const int moves : {1, 2}) {
        resetHistory();
        // Both rounds must start from the default materials, or the second would build on the
        // paint of the first.
        for (CurveSegmentMaterials& pair : curve->segmentMaterials)
            pair = CurveSegmentMaterials();
        const CurveState before = stateOf(*curve);
        StrokeDriver stroke(*curve, ActionPaint);
        stroke.begin(sampleAt(vec3(), 1.1f));
        for (int k = 0; k < moves; ++k)
            stroke.move(sampleAt(vec3(), 1.1f));
        stroke.end(sampleAt(vec3(), 1.1f));
        Material expected;
        // At weight 0.5 each move takes green and blue halfway to the paint's 0: 4095 after one
        // move, 2047 after two. Red and alpha are full in the paint as well and stay at 8191. The
        // begin and the end add no halving of their own.
        expected.setColorBits(8191, moves == 1 ? 4095 : 2047, moves == 1 ? 4095 : 2047, 8191);
        for (size_t s = 0; s < curve->segments.size(); ++s)
            for (const int e : {0, 1})
                EXPECT_EQ(endMaterial(s, e), reached(endPoint(s, e)) ? expected.words : Material::DEFAULT_WORDS)
                    << moves << " moves, segment " << s << " end " << e;
        EXPECT_EQ(history.last()->name(), "Paint Vertices");
        // Entries count segment ends, not points: point 0 has one end and point 1 has two, one in
        // each segment that meets there.
        EXPECT_EQ(static_cast<CommandPaintVerts<Curve>*>(history.last())->entries.size(), 3u);
        expectExactUndoRedo(before);
    }
}

TEST_F(CurveStrokeTest, FromTheStartEndsTheEventDoesNotReachReturnToTheirStartValue)
{
    curve->setDataType(1);
    StrokeDriver stroke(*curve, ActionGradient);
    stroke.begin(sampleAt(vec3(), 1.1f));
    stroke.move(sampleAt(vec3(), 1.1f));
    // The expected paint is the default material with only the masked channels taken from the
    // brush; at weight 1 the working end equals it.
    Material red;
    Material::copyMasked(red, paintMaterial.words, Material::MaskColor);
    EXPECT_EQ(workingEnd(0, 0), red.words);
    // The disc now covers points 3 and 4. This mode mixes from the values at the start of the
    // stroke, so the ends at points 0 and 1 lose their paint again instead of keeping it as they
    // would when building up.
    stroke.move(sampleAt(vec3(4, 0, 0), 1.1f));
    EXPECT_EQ(workingEnd(0, 0), Material::DEFAULT_WORDS);
    stroke.end(sampleAt(vec3(4, 0, 0), 1.1f));
    for (size_t s = 0; s < curve->segments.size(); ++s)
        for (const int e : {0, 1}) {
            const int p = endPoint(s, e);
            EXPECT_EQ(endMaterial(s, e), p >= 3 ? red.words : Material::DEFAULT_WORDS) << s << " " << e;
        }
}

TEST_F(CurveStrokeTest, FillWithTheColourMaskSetsOnlyTheColourAtTheFirstEvent)
{
    curve->setDataType(1);
    StrokeDriver stroke(*curve, ActionFill);
    // The brush reaches no point, yet the ends are all filled: a fill ignores distance and weight,
    // and it is complete after the begin.
    stroke.begin(sampleAt(vec3(50, 50, 0), 1.0f));
    Material expected;
    Material::copyMasked(expected, paintMaterial.words, Material::MaskColor);
    // These lines check the expectation itself: green comes from the paint, while light, roughness
    // and metalness keep their defaults and not the brush's 100, 4000 and 100.
    EXPECT_EQ(expected.colorBits(1), 0);
    EXPECT_EQ(expected.alpha(), 8191);
    EXPECT_EQ(expected.lightBits(0), 0);
    EXPECT_EQ(expected.roughness(), 2048);
    EXPECT_EQ(expected.metalness(), 2048);
    // The last end of the last segment, so a fill that stopped short would show.
    EXPECT_EQ(workingEnd(3, 1), expected.words);
    stroke.move(sampleAt(vec3(50, 50, 0), 1.0f));
    stroke.end(sampleAt(vec3(50, 50, 0), 1.0f));
    for (const CurveSegmentMaterials& pair : curve->segmentMaterials) {
        EXPECT_EQ(pair.a, expected.words);
        EXPECT_EQ(pair.b, expected.words);
    }
}

TEST_F(CurveStrokeTest, SmoothingUniformMaterialsChangesNothing)
{
    curve->setDataType(1);
    // The channels get different values, so a mean that mixed them up or rounded away from its
    // equal inputs would be seen. The radius of 10 then covers the whole curve.
    const MaterialWords uniform = Material(vec4(100, 2000, 8000, 5000), vec4(7, 8, 9, 10), 300, 4000, false).words;
    for (CurveSegmentMaterials& pair : curve->segmentMaterials)
        pair = CurveSegmentMaterials{uniform, uniform};
    const CurveState before = stateOf(*curve);
    threeSteps(ActionSmoothMaterial, sampleAt(vec3(), 10.0f));
    // Unlike a sculpt stroke that moves nothing, this one leaves a step, though with no entries.
    // Code that reads paint steps has to accept an empty list.
    ASSERT_EQ(history.count(), 1);
    EXPECT_TRUE(static_cast<CommandPaintVerts<Curve>*>(history.last())->entries.empty());
    EXPECT_EQ(stateOf(*curve), before);
}

TEST_F(CurveStrokeTest, SmoothingGivesAPointsEndsTheMeanOfItsSegments)
{
    curve->setDataType(1);
    const auto material = [](float red, float rough) {
        return Material(vec4(red, 0, 0, 8191), vec4(), rough, 0, false).words;
    };
    // Values chosen so that averaging only the two ends at point 1 gives another result. The red
    // midpoints of the segments are 500 and 5500, with a mean of 3000, while the two ends alone
    // would give 2000.
    curve->segmentMaterials[0] = CurveSegmentMaterials{material(0, 0), material(1000, 100)};
    curve->segmentMaterials[1] = CurveSegmentMaterials{material(3000, 300), material(8000, 4000)};
    threeSteps(ActionSmoothMaterial, sampleAt(vec3(1, 0, 0), 0.1f)); // weight 1 at point 1 only
    MaterialMean around;
    around.add(Material::midpoint(material(0, 0), material(1000, 100)));
    around.add(Material::midpoint(material(3000, 300), material(8000, 4000)));
    const MaterialWords mean = around.mean();
    EXPECT_EQ(curve->segmentMaterials[0].b, mean);
    EXPECT_EQ(curve->segmentMaterials[1].a, mean);
    // The far ends of both segments belong to points 0 and 2, outside the radius of 0.1, and must
    // stay as they were.
    EXPECT_EQ(curve->segmentMaterials[0].a, material(0, 0));
    EXPECT_EQ(curve->segmentMaterials[1].b, material(8000, 4000));
}

TEST_F(CurveStrokeTest, PaintingAPlainCurveIsOneGroupWithItsTypeChange)
{
    const CurveState before = stateOf(*curve);
    StrokeDriver stroke(*curve, ActionGradient);
    stroke.begin(sampleAt(vec3(), 1.1f));
    stroke.move(sampleAt(vec3(), 1.1f));
    // During the stroke the type and the lists disagree: the type says painted while the materials
    // are still empty. Code that runs meanwhile must not index the list on the strength of the
    // type alone.
    EXPECT_EQ(curve->getDataType(), 1) << "the stroke reads as painted";
    EXPECT_TRUE(curve->segmentMaterials.empty()) << "the lists wait for the end";
    stroke.end(sampleAt(vec3(), 1.1f));

    EXPECT_EQ(curve->getDataType(), 1);
    ASSERT_EQ(curve->segmentMaterials.size(), curve->segments.size());
    ASSERT_EQ(history.count(), 1);
    ASSERT_TRUE(history.last()->isSuper());
    EXPECT_EQ(history.last()->name(), "Paint Curve");
    // The type change comes before the paint, because the paint entries refer to segment ends
    // whose materials a plain curve does not have.
    EXPECT_EQ(member(0)->kind, CommandCurveDataType::Kind);
    EXPECT_EQ(member(0)->name(), "Curve Type");
    EXPECT_EQ(member(1)->name(), "Paint Vertices");
    EXPECT_EQ(member(1)->kind, CommandPaintVerts<Curve>::Kind);
    EXPECT_EQ(static_cast<CommandPaintVerts<Curve>*>(member(1))->entries.size(), 3u);
    expectExactUndoRedo(before);
}

TEST_F(CurveStrokeTest, PaintingKeepsTheValuesOfADataTypeTwoCurveForUndo)
{
    curve->setDataType(2);
    // Distinct values other than zero (1, 8, 15 and so on), so a list that undo brought back
    // cleared or in another order would not compare equal.
    for (size_t i = 0; i < curve->segmentValues.size(); ++i)
        curve->segmentValues[i] = uint32_t(i) * 7u + 1u;
    const CurveState before = stateOf(*curve);
    threeSteps(ActionPaint);
    EXPECT_EQ(curve->getDataType(), 1);
    EXPECT_TRUE(curve->segmentValues.empty());
    expectExactUndoRedo(before);
}

TEST_F(CurveStrokeTest, ACurveTooLargeToPaintIsRefusedWithOneWarning)
{
    // One segment more than a third of the pad's materials. The working pairs alone, at two per
    // segment, would still fit, so the refusal has to count more than those.
    curve->resizeSegments(int(ScratchPad1::capacity<MaterialWords>() / 3) + 1);
    const size_t segments = curve->segments.size();
    LogLines log;
    // All three events are sent, but only one warning may appear: the later ones must find no
    // stroke under way and keep quiet.
    threeSteps(ActionPaint);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"The curve is too large to paint."});
    EXPECT_EQ(history.count(), 0);
    // The refusal comes before the type switch, so the curve is not left as a painted one without
    // materials.
    EXPECT_EQ(curve->getDataType(), 0);
    EXPECT_TRUE(curve->segmentMaterials.empty());
    EXPECT_EQ(curve->segments.size(), segments);
    EXPECT_EQ(curve->paintSteps, 0);
    EXPECT_TRUE(curve->phases.empty()) << "the brush never ran";
}

} // namespace
} // namespace tav::test
