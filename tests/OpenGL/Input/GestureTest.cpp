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

// The stroke picks as path points in M's model space: positions through M's inverse, normals
// through its 3x3 part, radii by its scale; the clicked picks are not points and the frame stays
// the identity.
TEST(GestureTest, PathPointsAreTheStrokePicksInTheModelSpaceOfTheReference)
{
    Assemblor gesture;
    gesture.picks.push_back(pickAt(1));
    ViewPick pick = pickAt(10);
    pick.controlType = 1;
    pick.position = dvec3(5, 2, 4);
    pick.normal = dvec3(0, 0, 1);
    pick.radius = 3.0f;
    gesture.beginStroke(pick);
    pick.controlType = 3;
    pick.position = dvec3(1, 6, 4);
    gesture.beginStroke(pick);
    // Scale 2, then a move by (1, 2, 4).
    const mat34 M = diagonalTransform(2.0, dvec3(1, 2, 4));
    std::vector<PathPoint> points;
    mat34 frame = M;
    EXPECT_EQ(&gesture.collectPathPoints(frame, points, M), &frame);
    EXPECT_EQ(frame, mat34());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].tag, 1);
    EXPECT_EQ(points[0].pixel.x, 10.0f);
    EXPECT_EQ(points[0].position, vec3(2, 0, 0));
    EXPECT_EQ(points[0].normal, vec3(0, 0, 0.5f));
    EXPECT_FLOAT_EQ(points[0].radius, 1.5f);
    EXPECT_EQ(points[1].tag, 3);
    EXPECT_EQ(points[1].position, vec3(0, 2, 0));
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
