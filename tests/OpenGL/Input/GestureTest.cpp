// The gestures: phases, the strokes of the view's gesture, their clearing and their path points,
// and the samples of a sculptor.

#include "OpenGL/Input/Gesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

ViewPick pickAt(int32_t x)
{
    ViewPick pick;
    pick.screenX = x;
    return pick;
}

TEST(GestureTest, StrokesBeginOnACopyOfThePickAndCountOneSampleEach)
{
    Assemblor gesture;
    EXPECT_TRUE(gesture.hasNoStrokes());
    EXPECT_EQ(gesture.totalStrokePicks(), 0u);
    gesture.picks.push_back(pickAt(1));
    gesture.beginStroke(pickAt(10));
    gesture.beginStroke(pickAt(20));
    gesture.strokes.back().move();
    gesture.strokes.back().picks.push_back(pickAt(21));
    ASSERT_EQ(gesture.strokes.size(), 2u);
    EXPECT_FALSE(gesture.hasNoStrokes());
    EXPECT_TRUE(gesture.strokes[0].isBegin());
    EXPECT_EQ(gesture.strokes[0].picks.at(0).screenX, 10);
    EXPECT_TRUE(gesture.strokes[1].isMove());
    EXPECT_EQ(gesture.totalStrokePicks(), 3u) << "the clicked pick is not counted";
    EXPECT_EQ(gesture.sampleCount, 2);
    EXPECT_EQ(gesture.phase, Gesture::IDLE) << "the gesture's own phase is the caller's";

    gesture.move();
    gesture.clear(true, false);
    EXPECT_EQ(gesture.phase, Gesture::IDLE);
    EXPECT_TRUE(gesture.hasNoStrokes());
    EXPECT_EQ(gesture.sampleCount, 0);
    EXPECT_EQ(gesture.picks.size(), 1u) << "kept";
    EXPECT_EQ(gesture.splineMode, 1);
    gesture.clear(false, true);
    EXPECT_TRUE(gesture.picks.empty());
    EXPECT_EQ(gesture.splineMode, 0);
}

// A world pick of the stroke: one pixel vector long along x, radius 4 (a path-point radius of 2).
ViewPick strokePickAt(const dvec3& position, int32_t tag)
{
    ViewPick pick;
    pick.controlType = tag;
    pick.position = position;
    pick.normal = dvec3(0, 0, 1);
    pick.pixelVector = dvec3(1, 0, 0);
    pick.radius = 4.0f;
    return pick;
}

void expectNear(const vec3& actual, const dvec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

// The stroke picks as path points in M's model space (M scales by 2 and moves by (1, 2, 4)), and
// the axis frame that exactly two clicked points give: the stroke point (3, 2, 5) is (1, 0, 0.5) in
// model space, its radius halved to 1, its normal through the inverse's 3x3 part left unnormalised.
TEST(GestureTest, PathPointsAreTheStrokePicksInModelSpaceAndInTheAxisFrameOfTwoClickedPoints)
{
    const mat34 M = diagonalTransform(2.0, dvec3(1, 2, 4));
    const dvec3 model(1, 0, 0.5);
    const struct {
        const char* name;
        std::vector<dvec3> clicked; // world positions
        dvec3 origin;               // expected frame translation (model space)
        dvec3 axis;                 // expected third axis of the frame
        bool identityBasis;
    } cases[] = {
        {"no clicked point", {}, dvec3(), dvec3(0, 0, 1), true},
        {"one clicked point", {dvec3(1, 2, 4)}, dvec3(), dvec3(0, 0, 1), true},
        {"two clicked points along y", {dvec3(1, 2, 6), dvec3(1, 8, 6)}, dvec3(0, 0, 1), dvec3(0, 1, 0), false},
        {"two clicked points along a diagonal",
         {dvec3(1, 2, 4), dvec3(3, 4, 4)},
         dvec3(),
         normalizedVec3d(dvec3(1, 1, 0)),
         false},
        {"two coincident clicked points", {dvec3(1, 2, 6), dvec3(1, 2, 6)}, dvec3(0, 0, 1), dvec3(0, 0, 1), true},
        {"three clicked points", {dvec3(1, 2, 4), dvec3(1, 8, 6), dvec3(9, 2, 4)}, dvec3(), dvec3(0, 0, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Assemblor gesture;
        for (const dvec3& p : c.clicked)
            gesture.picks.push_back(strokePickAt(p, 3));
        gesture.beginStroke(strokePickAt(dvec3(3, 2, 5), 1));
        std::vector<PathPoint> points(1); // appended to, the earlier point left alone
        mat34 frame = M;
        EXPECT_EQ(&gesture.collectPathPoints(frame, points, M), &frame);
        ASSERT_EQ(points.size(), 2u) << "the clicked points are not returned";
        EXPECT_EQ(points[0].position, vec3());
        const PathPoint& point = points[1];
        EXPECT_EQ(point.tag, 1);
        EXPECT_FLOAT_EQ(point.radius, 1.0f) << "scale 2 halves the radius";
        expectNear(point.normal, dvec3(0, 0, 0.5), "normal");
        expectNear(vec3(frame.translation()), c.origin, "frame origin");
        expectNear(vec3(frame.axis(2)), c.axis, "frame axis");
        if (c.identityBasis)
            EXPECT_EQ(frame.linear(), dmat3());
        expectNear(vec3(transformPoint(frame, dvec3(point.position))), model, "position in the frame");
    }
}

// The flat arrays of a draw: one entry per collected point in each, the flag set for tag 0 only.
TEST(GestureTest, PathArraysSplitThePointsAndFlagOnlyTagZero)
{
    Assemblor gesture;
    gesture.beginStroke(strokePickAt(dvec3(1, 0, 0), 0));
    for (int32_t tag : {1, 2, 3, 0})
        gesture.strokes.back().picks.push_back(strokePickAt(dvec3(double(tag), 1, 0), tag));
    mat34 frame;
    std::vector<vec3> positions, normals;
    std::vector<float> radii;
    std::vector<bool> flags;
    gesture.collectPathArrays(frame, positions, normals, radii, flags, true, mat34());
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false, false, true}));
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_EQ(normals.size(), 5u);
    EXPECT_EQ(radii, std::vector<float>(5, 2.0f));
    EXPECT_EQ(positions[2], vec3(2, 1, 0));
    EXPECT_EQ(normals[2], vec3(0, 0, 1));
}

TEST(GestureTest, ResetEmptiesWhatEachGestureRecords)
{
    AStroke stroke;
    stroke.picks.push_back(ViewPick());
    stroke.end();
    stroke.begin();
    EXPECT_TRUE(stroke.isBegin());
    EXPECT_TRUE(stroke.picks.empty());

    Assemblor gesture;
    gesture.beginStroke(ViewPick());
    gesture.picks.push_back(ViewPick());
    gesture.end();
    gesture.reset(true);
    EXPECT_EQ(gesture.phase, Gesture::IDLE);
    EXPECT_EQ(gesture.strokes.size(), 1u) << "only clear removes strokes";
    EXPECT_EQ(gesture.picks.size(), 1u);

    Sculptor sculptor;
    PathPoint first;
    first.tag = 0;
    sculptor.appendPathPoint(first);
    EXPECT_TRUE(sculptor.isEnd()) << "appending ends the sculptor";
    sculptor.begin();
    EXPECT_TRUE(sculptor.points.empty());
    sculptor.appendPathPoint(first);
    sculptor.appendPathPoint(PathPoint());
    ASSERT_EQ(sculptor.points.size(), 2u);
    EXPECT_EQ(sculptor.points[0].tag, 0);
    EXPECT_EQ(sculptor.points[1].tag, 3);
}

} // namespace
} // namespace tav
