// Dragging an object in the shown main window, as a user does: a transform chosen on the toolbar,
// the display's pointer brought onto a cube from outside it, pressed somewhere else on it and
// dragged, frames painted between. The press acts where the pointer is, not where it entered the
// cube: Move follows the drag without a jump and Scale by the dragged ratio; Mirror reflects across
// the dragged plane; the X arrow of the transform handles moves the cube along X only.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "Math/Rotation.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/RecordedControls.h"
#include "Support/ViewGestures.h"
#include "Support/ViewportPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

const QSize DRAG_WINDOW_SIZE(480, 400);
// The cube's half size on screen, in the view's pixels.
constexpr double CUBE_SCREEN_RADIUS = 70.0;
constexpr int HANDLE_DRAG_STEPS = 6;
// The transform handle that slides along X, and the ring that turns about Z.
constexpr int32_t X_ARROW_HANDLE = 1;
constexpr int32_t Z_RING_HANDLE = 9;
// How far left of the view's centre the cube goes for a drag on its ring.
constexpr double RING_CLEARANCE_PIXELS = 90.0;

class TransformDragWindowTest : public InViewWindowTest {
protected:
    TransformDragWindowTest() { windowSize = DRAG_WINDOW_SIZE; }
    void SetUp() override
    {
        startWindowState = StartWindowClosed;
        InViewWindowTest::SetUp();
        cube = new Tool(Shared<Element>(makeCubeMesh(false)), mat34(), mat34(), Material());
        Scene::instance().root->addChild(cube);
        waitForFrames(viewport(), 2);
        const double radius = screenRadius();
        ASSERT_GT(radius, 0.0);
        cube->transform = diagonalTransform(CUBE_SCREEN_RADIUS / radius, dvec3());
        waitForFrames(viewport(), 2);
        History::instance().clearCommands();
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // A toolbar button, clicked with the pointer where the toolbar shows it.
    void chooseTool(const std::string& id, int32_t code)
    {
        controlRects.clear();
        waitForFrames(viewport(), 1);
        if (controlDrawn(id))
            pointer.clickAt(controlCentre(id));
        else
            UI::instance().button(id)->click();
        waitForFrames(viewport(), 2);
        ASSERT_EQ(ActStruct::instance().selected, code) << id;
    }

    std::vector<dvec3> worldVertices() const { return test::worldVertices(*cube); }
    dvec3 worldCentre() const { return centreOf(worldVertices()); }
    dvec2 onScreen(const dvec3& world) { return shownAt(view(), world); }
    double screenRadius() { return screenHalfWidth(view(), *cube); }
    double worldPerPixel() { return worldPerViewPixel(view(), *cube); }
    // A point on the cube's face towards the camera, in its screen half sizes from its centre.
    dvec2 onCube(double x, double y) { return onScreen(worldCentre()) + dvec2(x, y) * screenRadius(); }
    // The world point of the front face under a view pixel.
    dvec3 onFrontFace(const dvec2& pixel)
    {
        double front = -1e30;
        for (const dvec3& v : worldVertices())
            front = std::max(front, v.z);
        return onPlaneZ(pixel, front);
    }
    dvec3 onPlaneZ(const dvec2& pixel, double z) { return test::onPlaneZ(view(), pixel, z); }
    void moveTo(const dvec2& pixel) { warpToViewPixel(viewport(), view(), pixel, 1); }
    // The pointer brought from outside the cube over the entry point, then to the press point,
    // which it drags to `to` a frame a step.
    void dragFrom(const dvec2& entry, const dvec2& press, const dvec2& to)
    {
        moveTo(entry - dvec2(2.0 * CUBE_SCREEN_RADIUS, 0.0));
        waitForFrames(viewport(), 1);
        moveTo(entry);
        for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i)
            moveTo(entry + (press - entry) * (double(i) / HANDLE_DRAG_STEPS));
        waitForFrames(viewport(), 1);
        pointer.press();
        EXPECT_EQ(view().currentPick.handle, 0) << "the cube pressed beside its handles";
        for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i)
            moveTo(press + (to - press) * (double(i) / HANDLE_DRAG_STEPS));
        pointer.release();
        waitForFrames(viewport(), 1);
    }

    bool handlePixel(int32_t handle, dvec2& pixel) { return hintPixel(viewport(), view(), handle, pixel); }
    Tool* cube = nullptr;
};

TEST_F(TransformDragWindowTest, MoveFollowsTheDragFromThePressedPointWithoutAJump)
{
    chooseTool("Move", ActionObjectMove);
    const dvec2 before = onScreen(worldCentre());
    const dvec2 drag(24.0, 12.0);
    const dvec2 press = onCube(-0.2, 0.4);
    dragFrom(onCube(-0.8, -0.5), press, press + drag);
    const dvec2 moved = onScreen(worldCentre()) - before;
    EXPECT_NEAR(moved.x, drag.x, 1.5) << "moved as far as dragged, not from where the pointer entered";
    EXPECT_NEAR(moved.y, drag.y, 1.5);
    EXPECT_EQ(History::instance().count(), 1);
}

TEST_F(TransformDragWindowTest, ScaleTakesTheDraggedRatioFromThePressedPoint)
{
    chooseTool("Scale", ActionObjectScale);
    const double before = std::cbrt(std::fabs(dmat3Determinant(cube->worldMatrix().linear())));
    dragFrom(onCube(-0.8, 0.7), onCube(-0.3, 0.4), onCube(-0.45, 0.6));
    const double after = std::cbrt(std::fabs(dmat3Determinant(cube->worldMatrix().linear())));
    EXPECT_NEAR(after / before, 1.5, 0.05) << "the pressed point's distance from the centre, on screen";
}

TEST_F(TransformDragWindowTest, MirrorReflectsAcrossThePlaneAcrossTheDragThroughThePressedPoint)
{
    chooseTool("Mirror", ActionObjectMirror);
    const std::vector<dvec3> before = worldVertices();
    const dvec2 press = onCube(0.2, 0.5), release = onCube(0.5, 0.5);
    const dvec3 p = onFrontFace(press);
    dragFrom(onCube(-0.8, -0.5), press, release);
    // The plane holds the pressed point, its normal along the drag: world X here.
    const std::vector<dvec3> after = worldVertices();
    ASSERT_EQ(after.size(), before.size());
    const double tolerance = 0.02 * length(before.front() - before.back());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const dvec3 expected(2.0 * p.x - before[i].x, before[i].y, before[i].z);
        EXPECT_NEAR(after[i].x, expected.x, tolerance);
        EXPECT_NEAR(after[i].y, expected.y, tolerance);
        EXPECT_NEAR(after[i].z, expected.z, tolerance);
    }
}

TEST_F(TransformDragWindowTest, TheXArrowHandleMovesTheCubeAlongXOnly)
{
    chooseTool("Move", ActionObjectMove);
    moveTo(onCube(-2.0, 0.0));
    moveTo(onCube(0.0, 0.0));
    waitForFrames(viewport(), 2);
    dvec2 arrow;
    ASSERT_TRUE(handlePixel(X_ARROW_HANDLE, arrow)) << "the handles show about the hovered cube";
    const dvec3 before = worldCentre();
    moveTo(arrow);
    waitForFrames(viewport(), 2);
    pointer.press();
    for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i)
        moveTo(arrow + dvec2(30.0, -24.0) * (double(i) / HANDLE_DRAG_STEPS));
    pointer.release();
    waitForFrames(viewport(), 1);
    const dvec3 moved = worldCentre() - before;
    const double pixel = worldPerPixel();
    EXPECT_GT(moved.x, 20.0 * pixel) << "along the arrow";
    EXPECT_NEAR(moved.y, 0.0, 0.5 * pixel) << "and not across it";
    EXPECT_NEAR(moved.z, 0.0, 0.5 * pixel);
}

// The handles stand in the cube's pivot frame: turned with it, the X arrow moves the cube along
// the arrow as drawn, not along the world's X.
TEST_F(TransformDragWindowTest, TheXArrowOfATurnedCubeMovesItAlongTheArrowAsDrawn)
{
    cube->pivot = toMat34(rotationZ(0.5));
    chooseTool("Move", ActionObjectMove);
    moveTo(onCube(-2.0, 0.0));
    moveTo(onCube(0.0, 0.0));
    waitForFrames(viewport(), 2);
    dvec2 arrow;
    ASSERT_TRUE(handlePixel(X_ARROW_HANDLE, arrow)) << "the handles show about the hovered cube";
    const mat34 frame = cube->pivotWorldMatrix();
    const dvec3 origin = transformPoint(frame, dvec3()),
                along = normalizedVec3d(transformPoint(frame, dvec3(1, 0, 0)) - origin);
    const dvec2 drawn = shownAt(view(), origin + along) - shownAt(view(), origin);
    const dvec2 onScreenAlong = drawn / length(drawn);
    const dvec3 before = worldCentre();
    moveTo(arrow);
    waitForFrames(viewport(), 2);
    pointer.press();
    ASSERT_EQ(view().currentPick.handle, X_ARROW_HANDLE);
    for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i)
        moveTo(arrow + onScreenAlong * (36.0 * double(i) / HANDLE_DRAG_STEPS));
    pointer.release();
    waitForFrames(viewport(), 1);
    const dvec3 moved = worldCentre() - before;
    const double pixel = worldPerPixel();
    EXPECT_GT(dot(moved, along), 20.0 * pixel) << "along the arrow";
    EXPECT_LT(length(moved - along * dot(moved, along)), 0.5 * pixel) << "and not across it";
}

TEST_F(TransformDragWindowTest, ADragRoundTheZRingTurnsTheCubeAboutZByTheSweptAngle)
{
    chooseTool("Rotate", ActionObjectRotate);
    // The Z ring's arc stands up and to the right of the pivot: the cube goes left so that the
    // arc shows beside the tool panel, not under it.
    cube->pivot.setTranslation(dvec3(-RING_CLEARANCE_PIXELS * worldPerPixel(), 0.0, 0.0));
    waitForFrames(viewport(), 1);
    moveTo(onCube(-2.0, 0.0));
    moveTo(onCube(0.0, 0.0));
    waitForFrames(viewport(), 2);
    dvec2 ring;
    ASSERT_TRUE(handlePixel(Z_RING_HANDLE, ring)) << "the rings show about the hovered cube";
    const std::vector<dvec3> before = worldVertices();
    const dvec3 centre = worldCentre();
    const dvec2 pivot = onScreen(centre);
    moveTo(ring);
    waitForFrames(viewport(), 2);
    pointer.press();
    ASSERT_EQ(view().currentPick.handle, Z_RING_HANDLE);
    // Round the pivot at the pressed point's distance, a quarter of a right angle a step.
    const dvec2 arm = ring - pivot;
    const double sweep = 0.5;
    for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i) {
        const double a = sweep * double(i) / HANDLE_DRAG_STEPS;
        moveTo(pivot + dvec2(arm.x * std::cos(a) - arm.y * std::sin(a), arm.x * std::sin(a) + arm.y * std::cos(a)));
    }
    pointer.release();
    waitForFrames(viewport(), 1);
    // The turn the pointer swept, in the world: from the pressed point to the released one about Z.
    const dvec3 from = onPlaneZ(ring, centre.z) - centre;
    const dvec3 to = onPlaneZ(pivot
                                  + dvec2(arm.x * std::cos(sweep) - arm.y * std::sin(sweep),
                                          arm.x * std::sin(sweep) + arm.y * std::cos(sweep)),
                              centre.z)
        - centre;
    const double angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    ASSERT_GT(std::fabs(angle), 0.4);
    const std::vector<dvec3> after = worldVertices();
    ASSERT_EQ(after.size(), before.size());
    const double tolerance = 0.03 * length(before.front() - before.back());
    const double c = std::cos(angle), s = std::sin(angle);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const dvec3 r = before[i] - centre;
        EXPECT_NEAR(after[i].x, centre.x + c * r.x - s * r.y, tolerance);
        EXPECT_NEAR(after[i].y, centre.y + s * r.x + c * r.y, tolerance);
        EXPECT_NEAR(after[i].z, before[i].z, tolerance) << "about Z only";
    }
}

TEST_F(TransformDragWindowTest, AControlPointOfASplineFollowsTheDragFromWhereItWasPressed)
{
    // Below the cube, clear of the panels, in the plane of its centre: view pixels from the centre.
    const double pixel = worldPerPixel();
    std::vector<vec3> points;
    for (const dvec2& at : {dvec2(-90, -100), dvec2(-30, -140), dvec2(30, -100)})
        points.push_back(vec3(float(at.x * pixel), float(at.y * pixel), 0.0f));
    auto* spline = new Spline();
    spline->setPoints(points, {}, false);
    Tool* curve = Scene::instance().root->addChild(new Tool(Shared<Element>(spline), mat34(), mat34(), Material()));
    waitForFrames(viewport(), 2);
    History::instance().clearCommands();
    const auto worldPoints = [&] {
        const mat34 toWorld = composeTransforms(spline->normalizationMatrix(1.0f), curve->worldMatrix());
        std::vector<dvec3> out;
        for (const SplineControlPoint& point : spline->controlPoints)
            out.push_back(transformPoint(toWorld, dvec3(point.position)));
        return out;
    };
    chooseTool("Move", ActionObjectMove);
    const std::vector<dvec3> before = worldPoints();
    const size_t grabbed = 1;
    const int32_t code = int32_t(grabbed + 1) * BaseSpline::CONTROL_POINT_CODE_STEP;
    moveTo(onScreen(before[grabbed]) + dvec2(0.0, 60.0));
    moveTo(onScreen(before[grabbed]));
    waitForFrames(viewport(), 2);
    dvec2 press;
    ASSERT_TRUE(handlePixel(code, press)) << "the hovered spline shows its control points";
    // Pressed off the point's centre: the point keeps that offset from the pointer.
    press = press + dvec2(2.0, 1.0);
    moveTo(press);
    waitForFrames(viewport(), 2);
    pointer.press();
    ASSERT_EQ(view().currentPick.handle, code);
    const dvec2 drag(36.0, 24.0);
    for (int i = 1; i <= HANDLE_DRAG_STEPS; ++i)
        moveTo(press + drag * (double(i) / HANDLE_DRAG_STEPS));
    pointer.release();
    waitForFrames(viewport(), 1);
    const std::vector<dvec3> after = worldPoints();
    ASSERT_EQ(after.size(), before.size());
    const dvec2 moved = onScreen(after[grabbed]) - onScreen(before[grabbed]);
    EXPECT_NEAR(moved.x, drag.x, 1.5) << "as far as dragged, from the pressed point";
    EXPECT_NEAR(moved.y, drag.y, 1.5);
    EXPECT_NEAR(after[grabbed].z, before[grabbed].z, pixel) << "in the view plane";
    for (size_t k = 0; k < before.size(); ++k)
        if (k != grabbed) {
            SCOPED_TRACE("control point " + std::to_string(k));
            EXPECT_LT(length(after[k] - before[k]), 1e-6) << "the others stay";
        }
    EXPECT_EQ(History::instance().count(), 1);
}

} // namespace
} // namespace tav::test
