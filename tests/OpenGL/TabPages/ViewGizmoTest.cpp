// The view-orientation gizmo on a headless GUI: where its six discs lie and which one a click
// finds, the views they turn the camera to, and a gizmo that is only shown.

#include "OpenGL/TabPages/ViewGizmo.h"

#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav::test {
namespace {

constexpr float GIZMO_SIZE = 90.0f;
const ImVec2 GIZMO_CORNER(100.0f, 100.0f);
const ImVec2 GIZMO_CENTRE(145.0f, 145.0f);
constexpr double PI = 3.14159265358979323846;

class ViewGizmoTest : public GuiFrameTest {
protected:
    // One frame with the pointer at `at` and the left button going down; answers what the gizmo
    // answered.
    bool clickGizmo(ImVec2 at, bool interactive = true)
    {
        pointer = at;
        down = false;
        frame([] {});
        bool turned = false;
        down = true;
        frame([&] { turned = drawViewGizmo(orientation, GIZMO_CORNER.x, GIZMO_CORNER.y, GIZMO_SIZE, interactive); });
        down = false;
        return turned;
    }

    dmat3 orientation = dmat3Multiply(rotationY(0.6), rotationX(0.4));
};

// Each disc of a turned camera, clicked at its centre, turns the camera to look along its axis:
// the world axis it stands for points toward the viewer (+) or away from it (−), without roll.
TEST_F(ViewGizmoTest, EachDiscClickedTurnsTheCameraToLookAlongItsAxis)
{
    const dmat3 start = orientation;
    int clicked = 0;
    for (const GizmoAxisEnd& end : gizmoAxisEnds(start, GIZMO_CENTRE, GIZMO_SIZE)) {
        SCOPED_TRACE(std::string(end.positive ? "+" : "-") + "xyz"[end.axis]);
        orientation = start;
        const std::array<GizmoAxisEnd, 6> ends = gizmoAxisEnds(start, GIZMO_CENTRE, GIZMO_SIZE);
        const int under = gizmoEndUnder(ends, end.position, GIZMO_SIZE);
        ASSERT_GE(under, 0);
        if (ends[size_t(under)].axis != end.axis || ends[size_t(under)].positive != end.positive)
            continue; // covered by a nearer disc: that one is hit, as the next test shows
        ASSERT_TRUE(clickGizmo(end.position));
        const dvec3 toViewer = orientation.axis(end.axis);
        EXPECT_EQ(toViewer, dvec3(0, 0, end.positive ? 1 : -1));
        EXPECT_DOUBLE_EQ(dmat3Determinant(orientation), 1.0);
        ++clicked;
    }
    EXPECT_GE(clicked, 4) << "the turned camera shows most discs uncovered";
}

// The view each disc turns to, rows X, Y, Z: the clicked end's axis points at the viewer.
TEST(ViewGizmoViewsTest, EachAxisEndGivesItsFixedView)
{
    struct Case {
        int axis;
        bool positive;
        dmat3 view;
    };
    const Case cases[] = {
        {0, true, dmat3{{0, 0, 1, 0, 1, 0, -1, 0, 0}}},  {1, true, dmat3{{1, 0, 0, 0, 0, 1, 0, -1, 0}}},
        {2, true, dmat3{{1, 0, 0, 0, 1, 0, 0, 0, 1}}},   {0, false, dmat3{{0, 0, -1, 0, 1, 0, 1, 0, 0}}},
        {1, false, dmat3{{1, 0, 0, 0, 0, -1, 0, 1, 0}}}, {2, false, dmat3{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.positive ? "+" : "-") + "xyz"[c.axis]);
        GizmoAxisEnd end;
        end.axis = c.axis;
        end.positive = c.positive;
        EXPECT_EQ(viewAlongAxisEnd(end), c.view);
    }
}

// Seen from the front, +Z lies over −Z at the centre: the nearer one is hit, and the view stays.
// The −Z view seen from the yaw-pitch camera is a yaw of π and no pitch.
TEST_F(ViewGizmoTest, OverlappingDiscsHitTheNearestAndMinusZIsYawPi)
{
    const dmat3 front;
    const std::array<GizmoAxisEnd, 6> ends = gizmoAxisEnds(front, GIZMO_CENTRE, GIZMO_SIZE);
    const GizmoAxisEnd& hit = ends[size_t(gizmoEndUnder(ends, GIZMO_CENTRE, GIZMO_SIZE))];
    EXPECT_EQ(hit.axis, 2);
    EXPECT_TRUE(hit.positive);
    EXPECT_EQ(viewAlongAxisEnd(hit), front);

    const dmat3 fromBehind = viewAlongAxisEnd({2, false, false, ImVec2(), 0.0});
    EXPECT_EQ(fromBehind, (dmat3{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}));
    ViewCamera camera;
    camera.orientation = fromBehind;
    camera.setMode(1, true);
    EXPECT_NEAR(camera.yaw, PI, 1e-12);
    EXPECT_NEAR(camera.pitch, 0.0, 1e-12);
    EXPECT_NEAR(camera.orientation[0], -1.0, 1e-12);
    EXPECT_NEAR(camera.orientation[8], -1.0, 1e-12);
}

// Only shown, the gizmo draws no hover background and a click changes nothing.
TEST_F(ViewGizmoTest, AGizmoThatIsOnlyShownIgnoresThePointer)
{
    const dmat3 start = orientation;
    EXPECT_FALSE(clickGizmo(GIZMO_CENTRE, false));
    EXPECT_EQ(orientation, start);
    EXPECT_FALSE(drewColour(0x82646464));
    EXPECT_TRUE(drewColour(0xFF5336FF) || drewColour(0xFF47399A)) << "the x axis is drawn";

    clickGizmo(GIZMO_CENTRE, true);
    EXPECT_TRUE(drewColour(0x82646464)) << "interactive, the pointer over it lights the background";
}

// Switching the mode without force does nothing when it is unchanged; into the yaw-pitch mode the
// camera drops its roll.
TEST_F(ViewGizmoTest, SetModeActsOnAChangeOrWhenForced)
{
    ViewCamera camera;
    camera.mode = 1;
    camera.orientation = rotationZ(0.5); // rolled
    camera.setMode(1, false);
    EXPECT_EQ(camera.orientation, rotationZ(0.5));
    camera.setMode(1, true);
    EXPECT_NEAR(camera.orientation[1], 0.0, 1e-12) << "no roll";
    camera.setMode(0, false);
    EXPECT_EQ(camera.mode, 0);
}

} // namespace
} // namespace tav::test
