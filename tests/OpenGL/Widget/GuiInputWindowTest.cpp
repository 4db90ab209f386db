// The viewport's keys, clicks and wheel in the shown main window, used as a user does: a sphere in
// the view, the display's pointer warped onto it or onto a toolbar button, mouse, key and wheel
// events sent to the viewport with frames painted between. Escape out of the object window leaves
// the shortcuts working; a press and its release inside one frame still make one click, on a
// toolbar button and in the view; a run of huge wheel steps either way leaves the camera finite
// and the sphere where it was on the screen.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/RecordedControls.h"
#include "Support/ViewportPointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace tav::test {
namespace {

// Small enough to draw quickly, large enough for the toolbar and the object window.
const QSize INPUT_WINDOW_SIZE(480, 400);
constexpr int WHEEL_STEPS = 60;

int toolbarClicks = 0;
void countToolbarClick() { ++toolbarClicks; }

class GuiInputWindowTest : public InViewWindowTest {
protected:
    GuiInputWindowTest() { windowSize = INPUT_WINDOW_SIZE; }
    void SetUp() override
    {
        startWindowState = StartWindowClosed;
        ASSERT_NO_FATAL_FAILURE(InViewWindowTest::SetUp());
        sphere = new Tool(Shared<Element>(makeIcosahedronMesh()->subdivideToSphere(2, false, true, true)),
                          diagonalTransform(0.6, dvec3()), mat34(), Material());
        Scene::instance().root->addChild(sphere);
        UI::instance().button("ViewAll")->click();
        waitForFrames(viewport(), 3);
    }
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease, Qt::RightButton);
        closePopupRequest = objectWindowOpen();
        InViewWindowTest::TearDown();
        closePopupRequest = false;
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // Where a world point shows, in the view's pixels, y down.
    dvec2 shownAt(const dvec3& world)
    {
        const dvec3 q = view().project(world);
        return dvec2(q.x, double(view().Height - 1) - q.y);
    }
    // The pointer warped onto a view pixel, two frames seeing it there.
    void pointAtPixel(const dvec2& pixel)
    {
        const double s = double(view().Width) / double(viewport()->width());
        QCursor::setPos(viewport()->mapToGlobal(QPoint(int(std::lround(pixel.x / s)), int(std::lround(pixel.y / s)))));
        waitForFrames(viewport(), 2);
    }
    void pointAtSphere() { pointAtPixel(shownAt(sphereCentre())); }
    dvec3 sphereCentre() const { return sphere->worldMatrix().translation(); }

    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers);
            QCoreApplication::sendEvent(viewport(), &event);
        }
        waitForFrames(viewport(), 2);
    }
    void wheel(int angle)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        QWheelEvent event(local, QCursor::pos(), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport(), &event);
    }

    Tool* sphere = nullptr;
};

// The object window opened by a right click on the sphere and closed with Escape hands the keys
// back: W switches the wire overlay and Ctrl+Z undoes the sphere's insertion.
TEST_F(GuiInputWindowTest, AfterEscapeClosesTheObjectWindowTheShortcutsWorkAgain)
{
    History& history = History::instance();
    const int stepsBefore = history.index;
    ASSERT_GE(stepsBefore, 0) << "the sphere's insertion is a step";
    pointAtSphere();
    pointer.press(Qt::RightButton);
    pointer.release(Qt::RightButton);
    waitForFrames(viewport(), 2);
    ASSERT_TRUE(objectWindowOpen());
    EXPECT_TRUE(menuOpen);

    key(Qt::Key_Escape);
    ASSERT_FALSE(objectWindowOpen());
    EXPECT_FALSE(menuOpen) << "no menu is open";

    uiButton* solidWire = UI::instance().button("SolidWire");
    const bool wire = solidWire->checked;
    key(Qt::Key_W);
    EXPECT_NE(solidWire->checked, wire) << "W switches the wire overlay";
    key(Qt::Key_W);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(history.index, stepsBefore - 1);
    EXPECT_TRUE(Scene::instance().root->children.empty()) << "the insertion undone";
}

// The press and the release reach the viewport with no frame between: the toolbar button still
// runs its handler once, and the view still opens the sphere's menu.
TEST_F(GuiInputWindowTest, AClickInsideOneFrameStillClicksTheToolbarAndTheView)
{
    uiButton* viewAll = UI::instance().button("ViewAll");
    ASSERT_TRUE(controlDrawn("ViewAll"));
    const uiCallback saved = viewAll->callback;
    viewAll->callback = countToolbarClick;
    toolbarClicks = 0;
    pointer.pointAt(controlCentre("ViewAll"));
    pointer.send(QEvent::MouseButtonPress);
    pointer.send(QEvent::MouseButtonRelease);
    waitForFrames(viewport(), 4);
    EXPECT_EQ(toolbarClicks, 1);
    viewAll->callback = saved;

    pointAtSphere();
    pointer.send(QEvent::MouseButtonPress, Qt::RightButton);
    pointer.send(QEvent::MouseButtonRelease, Qt::RightButton);
    waitForFrames(viewport(), 4);
    EXPECT_TRUE(objectWindowOpen()) << "the right click on the sphere";
    EXPECT_EQ(gObjectMenuTarget, sphere);
}

bool finiteTransform(const mat34& m)
{
    for (double v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Huge wheel steps in (the wheel turned towards the user) and out, a frame after each, enough to
// carry an unbounded scale past the largest double: the camera's scale stays within its bounds,
// the matrices finite, and the sphere's centre, in the middle of the view, stays there.
TEST_F(GuiInputWindowTest, HugeWheelStepsLeaveTheCameraFiniteAndTheSphereInView)
{
    const dvec2 middle = shownAt(sphereCentre());
    pointAtPixel(middle);
    ASSERT_TRUE(view().isMouseInside());
    for (const int angle : {-2000000000, 2000000000}) {
        SCOPED_TRACE(angle);
        for (int i = 0; i < WHEEL_STEPS; ++i) {
            wheel(angle);
            waitForFrames(viewport(), 1);
        }
        waitForFrames(viewport(), 1);
        const double scale = view().camera.scale;
        EXPECT_GE(scale, MIN_CAMERA_SCALE);
        EXPECT_LE(scale, MAX_CAMERA_SCALE);
        EXPECT_TRUE(finiteTransform(viewMatrices.worldToCamera));
        const dvec2 shown = shownAt(sphereCentre());
        EXPECT_NEAR(shown.x, middle.x, 1.0);
        EXPECT_NEAR(shown.y, middle.y, 1.0);
    }
}

} // namespace
} // namespace tav::test
