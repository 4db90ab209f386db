// Posing the start window's mannequin in the shown main window, as a user does: the figure chosen in
// the start window, which selects Pose, and a forearm dragged sideways with the display's pointer,
// frames painted between. The forearm turns about the elbow and carries what lies beyond it: the
// bone whose segment runs inside it (the rod) and the hand. The upper arm stays, and one Ctrl+Z
// puts the arm back.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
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

#include <gtest/gtest.h>

#include <vector>

namespace tav::test {
namespace {

// Small enough to draw quickly, large enough for the start window and the whole figure.
const QSize WINDOW_SIZE(480, 400);
constexpr int DRAG_STEPS = 6;
// The drag's length in the view's pixels, sideways away from the body.
constexpr float DRAG_PIXELS = 24.0f;

// The right arm's joints where the figure stands.
const dvec3 ELBOW(-0.24, 1.22, 0), WRIST(-0.27, 0.98, 0), HAND(-0.28, 0.88, 0), SHOULDER(-0.2, 1.5, 0);

class MannequinPoseWindowTest : public InViewWindowTest {
protected:
    MannequinPoseWindowTest() { windowSize = WINDOW_SIZE; }
    void SetUp() override
    {
        startWindowState = StartWindowOpening;
        InViewWindowTest::SetUp();
        controlRects.clear();
        waitForFrames(viewport(), 1);
        if (!controlDrawn("MODEL/MANNEQUIN"))
            pointer.clickAt(controlCentre("MODEL"));
        ModalAnswers none;
        pointer.clickAt(controlCentre("MODEL/MANNEQUIN"));
        waitForFrames(viewport(), 3);
    }
    void TearDown() override
    {
        InViewWindowTest::TearDown();
        startWindowState = StartWindowClosed;
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // The figure's part (a mesh) whose middle lies nearest the point, and the bone at a joint.
    static Tool* partNearest(const dvec3& p)
    {
        Tool* nearest = nullptr;
        double best = 1e30;
        forEachSceneTool([&](Tool* tool) {
            if (tool->isBone() || !tool->element())
                return;
            if (const double d = length(middleOf(tool) - p); d < best) {
                best = d;
                nearest = tool;
            }
        });
        return nearest;
    }
    static Tool* boneAt(const dvec3& joint)
    {
        Tool* found = nullptr;
        forEachSceneTool([&](Tool* tool) {
            if (tool->isBone() && length(tool->worldMatrix().translation() - joint) < 1e-6)
                found = tool;
        });
        return found;
    }
    template <typename F>
    static void forEachSceneTool(F f)
    {
        for (Tool* top : Scene::instance().root->children)
            Scene::forEachTool(top, f);
    }
    static dvec3 middleOf(const Tool* part)
    {
        return transformPoint(part->worldMatrix(), dvec3(part->element()->normalizedBoundingBox().center()));
    }

    // Where a world point shows, in the view's pixels with y down, and that pixel as a widget point.
    vec2 pixelOf(const dvec3& world)
    {
        const dvec3 q = view().project(world);
        return vec2(float(q.x), float(view().Height - 1) - float(q.y));
    }
    QPoint widgetPoint(const vec2& pixel)
    {
        const float s = float(view().Width) / float(viewport()->width());
        return QPoint(int(std::lround(pixel.x / s)), int(std::lround(pixel.y / s)));
    }
    void moveTo(const vec2& pixel)
    {
        QCursor::setPos(viewport()->mapToGlobal(widgetPoint(pixel)));
        waitForFrames(viewport(), 1);
    }
    // A left drag along the straight line, a frame at every step.
    void drag(const vec2& from, const vec2& to)
    {
        moveTo(from);
        waitForFrames(viewport(), 1);
        pointer.press();
        for (int i = 1; i <= DRAG_STEPS; ++i)
            moveTo(from + (to - from) * (float(i) / float(DRAG_STEPS)));
        pointer.release();
        waitForFrames(viewport(), 1);
    }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers);
            QCoreApplication::sendEvent(viewport(), &event);
            waitForFrames(viewport(), 1);
        }
    }
};

TEST_F(MannequinPoseWindowTest, DraggingTheForearmTurnsItAboutTheElbowWithTheRodAndTheHand)
{
    ASSERT_EQ(ActStruct::instance().selected, ActionPose) << "the mannequin starts with Pose";
    Tool* forearm = partNearest((ELBOW + WRIST) * 0.5);
    Tool* hand = partNearest((WRIST + HAND) * 0.5);
    Tool* upperArm = partNearest((SHOULDER + ELBOW) * 0.5);
    Tool* elbow = boneAt(ELBOW);
    Tool* rod = boneAt(WRIST); // draws the segment from the elbow to the wrist, inside the forearm
    ASSERT_TRUE(forearm && hand && upperArm && elbow && rod);
    ASSERT_NE(forearm, hand);
    const dvec3 forearmBefore = middleOf(forearm), handBefore = middleOf(hand), upperArmBefore = middleOf(upperArm);
    const dvec3 rodBefore = rod->worldMatrix().translation();

    // Sideways on screen, away from the body's middle.
    const vec2 from = pixelOf(forearmBefore);
    const float outward = from.x < pixelOf(dvec3(0, 1.1, 0)).x ? -1.0f : 1.0f;
    const int stepsBefore = History::instance().count();
    drag(from, from + vec2(outward * DRAG_PIXELS, 0.0f));

    const dvec3 forearmAfter = middleOf(forearm), handAfter = middleOf(hand);
    const dvec3 rodAfter = rod->worldMatrix().translation();
    EXPECT_GT(length(forearmAfter - forearmBefore), 0.02) << "the forearm turned";
    EXPECT_GT(length(rodAfter - rodBefore), 0.02) << "the rod's end, the wrist, went with it";
    EXPECT_GT(length(handAfter - handBefore), 0.02) << "and the hand";
    EXPECT_GT(std::fabs(pixelOf(handAfter).x - pixelOf(handBefore).x), 0.5f * DRAG_PIXELS) << "sideways, as dragged";
    // A turn about the elbow: the forearm, the wrist and the hand keep their distances from it and
    // from each other; the elbow and the upper arm stay.
    EXPECT_NEAR(length(rodAfter - ELBOW), length(WRIST - ELBOW), 1e-6);
    EXPECT_NEAR(length(forearmAfter - ELBOW), length(forearmBefore - ELBOW), 1e-6);
    EXPECT_NEAR(length(handAfter - rodAfter), length(handBefore - rodBefore), 1e-6);
    EXPECT_LT(length(elbow->worldMatrix().translation() - ELBOW), 1e-9);
    EXPECT_LT(length(middleOf(upperArm) - upperArmBefore), 1e-9);
    EXPECT_EQ(History::instance().count(), stepsBefore + 1) << "one step";

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(length(middleOf(forearm) - forearmBefore), 1e-9);
    EXPECT_LT(length(middleOf(hand) - handBefore), 1e-9);
    EXPECT_LT(length(rod->worldMatrix().translation() - rodBefore), 1e-9);
}

} // namespace
} // namespace tav::test
