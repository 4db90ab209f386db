// The topology of curves: links, corners, open ends, chain and run numbers, compaction, and what
// an invalid curve still answers.

#include "Scene/Elements/Curve/CurveFixtures.h"

#include "Math/Half3.h"

#include <algorithm>
#include <functional>
#include <string>

namespace tav::test {
namespace {

// One shape and the numbers it must have once changed(0) has run. Points and segments are counted
// after unused and dead records are removed. A chain is a connected piece; a run is a stretch of a
// chain between corners, so runs can outnumber chains.
struct TopologyCase {
    const char* name;
    std::function<std::unique_ptr<Curve>()> build;
    size_t points, segments;
    int chains, runs, openEnds;
};

TEST_F(CurveTest, TopologyOfEveryShapeHoldsItsInvariants)
{
    const std::vector<TopologyCase> cases = {
        {"open chain of three", [] { return orientedChain(pointsAlong(3, vec3(1, 0, 0))); }, 3, 2, 1, 1, 2},
        {"smooth ring", [] { return orientedChain(unitSquare(), true); }, 4, 4, 1, 1, 0},
        {"square of corners",
         [] {
             // Each corner cuts the ring, so four corners give four runs in one chain, and still
             // no open end.
             return orientedChain(unitSquare(), true, {true, true, true, true});
         },
         4, 4, 1, 4, 0},
        {"corner inside a chain",
         [] {
             // The corner list is shorter than the point list and marks point 1 only. The cut
             // there leaves segment 0 as one run and segments 1 and 2 as the other.
             return orientedChain(pointsAlong(4, vec3(1, 0, 0)), false, {false, true});
         },
         4, 3, 1, 2, 2},
        {"two points closed",
         [] {
             // Two segments join the same two points, so a link cannot be told from the pair of
             // points alone.
             return orientedChain({vec3(0, 0, 0), vec3(1, 0, 0)}, true);
         },
         2, 2, 1, 1, 0},
        {"segments against each other",
         [] {
             // The middle segment runs from 2 to 1, against both neighbours. Its direction must
             // not split the chain or add a run.
             return curveOfSegments(pointsAlong(4, vec3(0, 1, 0)), {{0, 1}, {2, 1}, {2, 3}});
         },
         4, 3, 1, 1, 2},
        {"ring of reversed segments",
         [] {
             return curveOfSegments(unitSquare(), {{1, 0}, {1, 2}, {3, 2}, {3, 0}});
         },
         4, 4, 1, 1, 0},
        {"two chains",
         [] {
             // The parts keep their own chains: 3 + 4 points and 2 + 4 segments, with the two open
             // ends coming from the first part only. The call to changed is needed after append to
             // bring links and counts up to date.
             auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
             curve->append(*orientedChain(unitSquare(), true));
             curve->changed(0);
             return curve;
         },
         7, 6, 2, 2, 2},
        {"an unused point moved into the gap",
         [] {
             // No segment names point 1, so it is dropped and five points become four.
             return curveOfSegments(pointsAlong(5, vec3(0, 0, 1)), {{0, 2}, {2, 3}, {3, 4}});
         },
         4, 3, 1, 1, 2},
        {"a dead segment removed",
         [] {
             auto curve = std::make_unique<Curve>();
             for (const vec3& p : pointsAlong(3, vec3(1, 0, 0)))
                 curve->addPoint(p, false, -1);
             CurveSegment dead(0, 2, -1, -1, false, false);
             // Cleared flags mark the segment as dead. It would join 0 to 2 and close a triangle,
             // so it has to be gone before linking, or the two open ends would be missing.
             dead.flags = 0;
             curve->addSegment(dead);
             curve->addSegment(0, 1, -1, -1, false, false);
             curve->addSegment(1, 2, -1, -1, false, false);
             curve->changed(0);
             return curve;
         },
         3, 2, 1, 1, 2},
        {"a sharp end after its neighbour",
         [] {
             auto curve = std::make_unique<Curve>();
             for (const vec3& p : pointsAlong(3, vec3(1, 0, 0)))
                 curve->addPoint(p, false, -1);
             curve->addSegment(0, 1, -1, -1, false, false);
             // Only this segment's end at point 1 is sharp, while the segment before it says
             // nothing. One sharp end is enough to make the point a corner, which splits the chain
             // into two runs.
             curve->addSegment(1, 2, -1, -1, true, false);
             curve->changed(0);
             return curve;
         },
         3, 2, 1, 2, 2},
        {"a loop onto one point",
         [] {
             // Both ends of the segment name the same point, so it closes on itself and has no
             // open end.
             return curveOfSegments({vec3(1, 2, 3)}, {{0, 0}});
         },
         1, 1, 1, 1, 0},
    };
    for (const TopologyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curve = c.build();
        // An empty text means that the curve's own check found nothing wrong; the counts below
        // then tell apart shapes that are all consistent.
        EXPECT_EQ(curve->check(), "");
        EXPECT_EQ(curve->points.size(), c.points);
        EXPECT_EQ(curve->segments.size(), c.segments);
        EXPECT_EQ(curve->chainCount, c.chains);
        EXPECT_EQ(curve->runCount, c.runs);
        EXPECT_EQ(openEndCount(*curve), c.openEnds);
    }
}

TEST_F(CurveTest, CompactionRenumbersTheEndsThatNamedTheMovedPoint)
{
    const auto curve = curveOfSegments(pointsAlong(5, vec3(0, 0, 1)), {{0, 2}, {2, 3}, {3, 4}});
    ASSERT_EQ(curve->check(), "");
    // Point 4 took the place of the unused point 1.
    EXPECT_EQ(curve->points[1].position, vec3(0, 0, 4));
    // This segment was built as 3 to 4. With the last point moved into the gap its end has to
    // follow, otherwise it would name an index past the four points left.
    EXPECT_EQ(curve->segments[2].b, 1);
    EXPECT_EQ(curve->compactedPointCount, 4);
    EXPECT_EQ(curve->compactedSegmentCount, 3);
}

// The moved segment's frame, materials and scales travel with it.
TEST_F(CurveTest, CompactionMovesTheDataOfMovedRecords)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    curve->setDataType(1);
    curve->segmentMaterials[1].a[0] = 0x12345678u;
    curve->pointData[2].scale = floatToHalf(3.0f);
    // Killing segment 0 leaves point 0 without a segment as well. Segment 1 then moves to slot 0,
    // and of the four points only the two it uses remain.
    curve->segments[0].flags = 0;
    curve->addPoint(vec3(9, 9, 9), 1.0f, 0.0f, false, -1);
    curve->changed(0);
    ASSERT_EQ(curve->check(), "");
    ASSERT_EQ(curve->segments.size(), 1u);
    EXPECT_EQ(curve->segmentMaterials[0].a[0], 0x12345678u);
    ASSERT_EQ(curve->points.size(), 2u);
    // The order of the two surviving points is not fixed, so the far one is found by its position.
    // The scale of 3 must be in the same slot, which shows that point data moves together with its
    // point.
    const int farEnd = curve->points[0].position == vec3(2, 0, 0) ? 0 : 1;
    EXPECT_EQ(curve->points[size_t(farEnd)].position, vec3(2, 0, 0));
    EXPECT_EQ(halfToFloat(curve->pointData[size_t(farEnd)].scale), 3.0f);
}

TEST_F(CurveTest, ThreeSegmentsAtAPointMakeTheCurveInvalidAndEverythingStillAnswers)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    ASSERT_EQ(curve->chainCount, 1);
    curve->addPoint(vec3(1, 1, 0), 1.0f, 0.0f, false, -1);
    curve->addPoint(vec3(1, -1, 0), 1.0f, 0.0f, false, -1);
    // Point 1 already has two segments, and a point can take no third. This one is segment 2,
    // where linking fails; the next one is not reached.
    curve->addSegment(1, 3, -1, -1, false, false);
    curve->addSegment(4, 1, 0, 2, false, false); // stale links, which the failed link still clears
    curve->changed(0);
    EXPECT_TRUE(curve->invalid);
    EXPECT_EQ(curve->check(), "curve: invalid");
    // The count is still the one from before the edit, since chains are not numbered again on an
    // invalid curve. Check the invalid flag before relying on it.
    EXPECT_EQ(curve->chainCount, 1);
    EXPECT_EQ(curve->points.size(), 5u);
    // Linking stopped at segment 2; what it leaves is as plain as if it had unlinked and marked
    // everything first: the segments before it linked, those after it unlinked, every point used
    // and naming its highest segment.
    EXPECT_EQ(curve->segments[0].next, 1);
    EXPECT_EQ(curve->segments[1].prev, 0);
    for (const size_t s : {2u, 3u}) {
        EXPECT_EQ(curve->segments[s].prev, -1) << s;
        EXPECT_EQ(curve->segments[s].next, -1) << s;
    }
    // By point: segment 0 ends at point 0, segment 3 is the highest of the four at point 1, and
    // points 2, 3 and 4 have only segments 1, 2 and 3.
    const int highest[5] = {0, 3, 1, 2, 3};
    for (size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(curve->points[p].segment, highest[p]) << p;
        EXPECT_TRUE(curve->points[p].used()) << p;
    }

    // From here on the queries must answer without walking the broken links: an empty list, no
    // frames and identity transforms.
    EXPECT_TRUE(curve->pointList(mat34()).empty());
    curve->computeFrames(true);
    EXPECT_FALSE(curve->updateFrames());
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(curve->pointTransform(p, false), dmat3());
}

// Half-made links that cycle without reaching the segment a walk began at.
TEST_F(CurveTest, WalksOverCyclingLinksEnd)
{
    auto curve = orientedChain(pointsAlong(4, vec3(1, 0, 0)));
    // Going back from segment 0 leads to 1, 2, 1, 2 and so on. A walk that stops only at an open
    // end or at its start would run forever.
    curve->segments[0].prev = 1;
    curve->segments[1].prev = 2;
    curve->segments[2].prev = 1;
    // With no end to find, the answer is the segment asked about, the same as for a ring.
    EXPECT_EQ(curve->chainEnd(0), 0);
    // The labels are not checked: the point is that these calls return at all.
    curve->labelChains();
    curve->orientChains();
    // The flag is cleared by hand because updateFrames gives up early on an invalid curve, and the
    // walk over the cycle would go untested.
    curve->invalid = false;
    curve->computeFrames(true);
    EXPECT_TRUE(curve->updateFrames());
}

TEST_F(CurveTest, PointListsWalkChainsFromAnEndAndRingsOnce)
{
    // The first segment starts at the middle point and the second runs away from it, so neither
    // storage order nor direction gives the path. Either end may come first, but the middle point
    // must be second.
    auto chain = curveOfSegments(pointsAlong(3, vec3(1, 0, 0)), {{1, 2}, {1, 0}});
    const std::vector<vec3> listed = chain->pointList(mat34());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(listed.front() == vec3(0, 0, 0) || listed.front() == vec3(2, 0, 0));
    EXPECT_EQ(listed[1], vec3(1, 0, 0));

    const auto ring = orientedChain(unitSquare(), true);
    std::vector<vec3> around = ring->pointList(mat34());
    // A ring lists its first point once, without repeating it to close the loop; a caller that
    // draws it has to add the closing side.
    ASSERT_EQ(around.size(), 4u);
    for (const vec3& corner : unitSquare())
        EXPECT_EQ(std::count(around.begin(), around.end(), corner), 1);

    // Normalised, then mapped.
    ring->normOffset = vec3(1, 0, 0);
    ring->normScale = 2.0f;
    mat34 lift;
    lift.setTranslation(dvec3(0, 0, 5));
    around = ring->pointList(lift);
    // The offset is subtracted, then the scale divides, then the matrix applies: (0, 0, 0) becomes
    // (-1, 0, 0), then (-0.5, 0, 0), then (-0.5, 0, 5).
    EXPECT_EQ(around[0], vec3(-0.5f, 0, 5));
}

TEST_F(CurveTest, OrientingSizesThePointDataAndTheFrames)
{
    Curve curve(pointsAlong(3, vec3(1, 0, 0)), false, 0);
    EXPECT_FALSE(curve.oriented);
    EXPECT_TRUE(curve.pointData.empty());
    // Orientation adds one record per point and one frame per segment, here 3 and 2. New records
    // start with scale 1 and aux 0; switching it off again drops both lists.
    curve.setOriented(true);
    ASSERT_EQ(curve.pointData.size(), 3u);
    EXPECT_EQ(curve.segmentFrames.size(), 2u);
    EXPECT_EQ(halfToFloat(curve.pointData[2].scale), 1.0f);
    EXPECT_EQ(halfToFloat(curve.pointData[2].aux), 0.0f);
    EXPECT_EQ(curve.check(), "");
    curve.setOriented(false);
    EXPECT_TRUE(curve.pointData.empty());
    EXPECT_TRUE(curve.segmentFrames.empty());
}

TEST_F(CurveTest, ClosingAChainMakesOneRingWithoutEnds)
{
    auto curve = orientedChain(pointsAlong(4, vec3(1, 0, 0)));
    // An open end counts as a corner, so closing has to clear both marks. If they stayed, the ring
    // would be cut there and have more than one run.
    ASSERT_TRUE(curve->points.front().corner());
    curve->close();
    EXPECT_EQ(curve->check(), "");
    EXPECT_EQ(openEndCount(*curve), 0);
    EXPECT_FALSE(curve->points.front().corner());
    EXPECT_FALSE(curve->points.back().corner());
    EXPECT_EQ(curve->chainCount, 1);
    EXPECT_EQ(curve->runCount, 1);
}

TEST_F(CurveTest, NormalisationFitsTheModes)
{
    Curve single;
    single.addPoint(vec3(1, 2, 3), false, -1);
    // A single point has no extent. The scale becomes 1 and not 0, because pointList divides by
    // it.
    single.computeBoundingSphere(1);
    EXPECT_EQ(single.normOffset, vec3(1, 2, 3));
    EXPECT_EQ(single.normScale, 1.0f);

    Curve line(pointsAlong(3, vec3(2, 0, 0)), false, 2);
    EXPECT_EQ(line.normOffset, vec3(2, 0, 0));
    // In mode 2 the scale is the full extent from 0 to 4, not half of it, around the middle at x =
    // 2.
    EXPECT_EQ(line.normScale, 4.0f);
    const Box box = line.boundingBox(mat34());
    // The box uses the stored positions: normalised, the largest x would be 0.5.
    EXPECT_EQ(box.max, dvec3(4, 0, 0));
}

TEST_F(CurveTest, NeighbourQueriesAndSmoothingTargets)
{
    const auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    EXPECT_EQ(curve->segmentsAtPoint(1).count, 2);
    // The segment kept in the point itself comes first in the list.
    EXPECT_EQ(curve->segmentsAtPoint(1)[0], curve->points[1].segment);
    // The second argument is the point one comes from, and the answer is the neighbour on the
    // other side. At an end there is none, which gives -1.
    EXPECT_EQ(curve->nextPoint(1, 0), 2);
    EXPECT_EQ(curve->nextPoint(0, 1), -1);
    // The order of the two points does not matter, and -1 is accepted as a point that has no
    // segment, so the result of nextPoint can be passed straight in.
    EXPECT_EQ(curve->segmentBetween(2, 1), curve->points[2].segment);
    EXPECT_EQ(curve->segmentBetween(0, 2), -1);
    EXPECT_EQ(curve->segmentBetween(-1, 0), -1);
    EXPECT_EQ(curve->length(), 2.0);
    // A corner (an open end) stays, an inner point moves to its neighbours' mean.
    EXPECT_EQ(curve->smoothedPosition(0), vec3(0, 0, 0));
    curve->points[1].position = vec3(1, 1, 0);
    EXPECT_EQ(curve->smoothedPosition(1), vec3(1, 0, 0));
    // With point 1 a corner, each segment becomes a run of its own and the point now stays at (1,
    // 1, 0) instead of moving to the mean (1, 0, 0).
    curve->setAllCorners(true);
    EXPECT_EQ(curve->check(), "");
    EXPECT_EQ(curve->runCount, 2);
    EXPECT_EQ(curve->smoothedPosition(1), vec3(1, 1, 0));

    const auto ring = orientedChain(unitSquare(), true);
    // A ring has no end, so the segment asked about comes back; on an open chain the walk stops at
    // a segment with no previous one.
    EXPECT_EQ(ring->chainEnd(2), 2);
    const auto open = orientedChain(pointsAlong(4, vec3(1, 0, 0)));
    EXPECT_EQ(open->segments[size_t(open->chainEnd(2))].prev, -1);
}

TEST_F(CurveTest, ACopyKeepsTheGeometryAndTheNormalisation)
{
    auto curve = orientedChain(unitSquare(), true);
    // Set by hand to a value that need not follow from the points, so the copy has to carry it
    // over and not work it out again.
    curve->normScale = 3.0f;
    std::unique_ptr<Element> copy(curve->clone());
    auto& copied = static_cast<Curve&>(*copy);
    EXPECT_EQ(copied.check(), "");
    EXPECT_EQ(copied.points.size(), 4u);
    EXPECT_EQ(copied.normScale, 3.0f);
    // The copy is an element of its own, with a new id and no frame texture taken over from the
    // source.
    EXPECT_NE(copied.id, curve->id);
    EXPECT_FALSE(copied.frameTexture);
}

} // namespace
} // namespace tav::test
