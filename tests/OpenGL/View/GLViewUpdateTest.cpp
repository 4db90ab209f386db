// The view's per-frame entry without a context: the update's handshake with endFrame, the time
// values and the accumulation rule, the keyboard poll, the turntable in both camera modes, the
// picked cloth's step and the pending stroke, and what endFrame resets.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "PlatformKeyboard.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

// A settings-only view of 200 x 100 with the program-wide state the update touches restored after
// each test.
class GLViewUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.Width = 200;
        view.Height = 100;
        rendering.Animate = false;
    }
    void TearDown() override
    {
        rendering.Time = saved.Time;
        rendering.TimeStep = saved.TimeStep;
        rendering.IdleTime = saved.IdleTime;
        rendering.Frame = saved.Frame;
        rendering.Animate = saved.Animate;
        rendering.MousePosition = saved.MousePosition;
        rendering.Sculpting = 0;
        rawPointerState = savedRaw;
        pointerState = savedPointer;
        releasePlatformKeys();
        keyboardState.clear();
        menuOpen = false;
        componentAnchor.reset();
        ActStruct::instance().setAction(savedSelected);
        ActStruct::instance().frameAction = savedFrameAction;
        ActStruct::instance().current = savedAction;
    }

    // One frame as the frame loop runs it, without the render.
    bool frame(double time, double dt)
    {
        const bool started = view.update(time, dt);
        if (started)
            view.endFrame();
        return started;
    }

    Rendering& rendering = Rendering::instance();
    GLView view;

private:
    struct {
        double Time, TimeStep, IdleTime, Frame;
        bool Animate;
        vec2 MousePosition;
    } saved = {rendering.Time,  rendering.TimeStep, rendering.IdleTime,
               rendering.Frame, rendering.Animate,  rendering.MousePosition};
    PointerState savedRaw = rawPointerState;
    PointerState savedPointer = pointerState;
    int32_t savedFrameAction = ActStruct::instance().frameAction;
    int32_t savedAction = ActStruct::instance().current;
    int32_t savedSelected = ActStruct::instance().selected;
};

TEST_F(GLViewUpdateTest, ASecondUpdateBeforeTheFrameEndsStartsNothing)
{
    view.frameCounter = 7.0;
    ASSERT_TRUE(view.update(3.0, 0.25));
    EXPECT_EQ(rendering.Time, 3.0);
    EXPECT_EQ(rendering.TimeStep, 0.25);
    EXPECT_EQ(rendering.Frame, 7.0);
    const double idle = rendering.IdleTime;

    EXPECT_FALSE(view.update(4.0, 0.5)) << "the frame started has not been ended";
    EXPECT_EQ(rendering.Time, 3.0) << "and nothing changed";
    EXPECT_EQ(rendering.IdleTime, idle);

    view.endFrame();
    EXPECT_EQ(view.frameCounter, 8.0);
    EXPECT_TRUE(view.update(4.0, 0.5));
}

TEST_F(GLViewUpdateTest, TheEndOfAFrameClearsTheOneFrameInputAndSnapshotsTheAction)
{
    ASSERT_TRUE(view.update(1.0, 0.1));
    const int64_t stamp = gFrameNumber;
    keyboardState.escapePressed = keyboardState.enterPressed = keyboardState.tabPressed = true;
    keyboardState.strokeUndoPressed = true;
    keyboardState.keys[KeyShift].current = 1;
    rawPointerState.wheel = 120.0f;
    ActStruct::instance().selected = ActionSmooth;
    view.endFrame();
    EXPECT_EQ(gFrameNumber, stamp + 1);
    EXPECT_FALSE(keyboardState.escapePressed || keyboardState.enterPressed || keyboardState.tabPressed
                 || keyboardState.strokeUndoPressed);
    EXPECT_TRUE(keyboardState.held(KeyShift)) << "held keys stay held";
    EXPECT_EQ(rawPointerState.wheel, 0.0f);
    EXPECT_EQ(ActStruct::instance().frameAction, ActionSmooth);
}

// The pointer's pixel counts from the bottom row; a change of the pointer resets the idle time and
// asks for a redraw, whose time starts the half second before frames accumulate.
TEST_F(GLViewUpdateTest, FramesAccumulateHalfASecondAfterTheLastChange)
{
    rawPointerState.current = vec2(30.7f, 10.2f);
    view.redraw = 0;
    rendering.IdleTime = 5.0;
    ASSERT_TRUE(frame(10.0, 0.1));
    EXPECT_EQ(view.mouseX, 30);
    EXPECT_EQ(view.mouseY, 88);
    EXPECT_EQ(rendering.MousePosition, vec2(30, 88));
    EXPECT_EQ(rendering.IdleTime, 0.0);
    EXPECT_TRUE(view.redraw);
    EXPECT_EQ(view.lastChangeTime, 10.0);
    pointerState.current = rawPointerState.current; // the input step took the pointer

    struct Case {
        double time;
        int32_t jitterMode;
        uint8_t renderToFile;
        bool accumulates;
    };
    for (const Case& c :
         {Case{10.5, 1, 0, false}, Case{10.6, 1, 0, true}, Case{10.6, 0, 0, false}, Case{10.1, 0, 1, true}}) {
        view.redraw = 0; // cleared by each frame render
        view.jitterMode = c.jitterMode;
        view.renderToFilePending = c.renderToFile;
        ASSERT_TRUE(frame(c.time, 0.1));
        EXPECT_EQ(bool(view.accumulate), c.accumulates) << c.time << " " << c.jitterMode << " " << int(c.renderToFile);
        EXPECT_EQ(view.lastChangeTime, 10.0);
    }

    keyboardState.escapePressed = true;
    ASSERT_TRUE(view.update(10.2, 0.1));
    EXPECT_FALSE(view.renderToFilePending) << "Escape cancels the render to file";
    EXPECT_FALSE(view.accumulate);
    view.endFrame();
}

// The keyboard is polled once a frame: a key going down or up asks for a redraw as pointer input
// does; a key held on does not. While a context menu is open nothing is polled.
TEST_F(GLViewUpdateTest, AKeyChangeFromThePollAsksForARedraw)
{
    rawPointerState = pointerState;
    const auto frameAfter = [this](bool down) {
        setPlatformKey(KeyAlt, down);
        view.redraw = 0;
        rendering.IdleTime = 5.0;
        EXPECT_TRUE(frame(1.0, 0.1));
    };
    frameAfter(true);
    EXPECT_TRUE(view.redraw);
    EXPECT_EQ(rendering.IdleTime, 0.0);
    EXPECT_TRUE(keyboardState.held(KeyAlt));
    frameAfter(true);
    EXPECT_FALSE(view.redraw) << "a key held on";
    EXPECT_DOUBLE_EQ(rendering.IdleTime, 5.1);
    frameAfter(false);
    EXPECT_TRUE(view.redraw);

    menuOpen = true;
    frameAfter(true);
    EXPECT_FALSE(view.redraw);
    EXPECT_EQ(rendering.IdleTime, 0.0) << "an open menu counts as input";
    EXPECT_FALSE(keyboardState.held(KeyAlt)) << "the GUI polls while its menu is open";
}

// A sculpt or paint stroke ends its sculpting when the first button goes up with the pointer in
// the view; Escape during a component drag lets the drag's anchor go.
TEST_F(GLViewUpdateTest, TheFrameEndTakesAStrokesReleaseAndAComponentDragsEscape)
{
    struct Case {
        int32_t action;
        vec2 pointer;
        uint8_t buttonBefore, buttonNow;
        bool ends;
    };
    for (const Case& c :
         {Case{ActionStretch, vec2(50, 50), 1, 0, true}, Case{ActionStretch, vec2(50, 50), 1, 1, false},
          Case{ActionStretch, vec2(250, 50), 1, 0, false}, Case{ActionInsert, vec2(50, 50), 1, 0, false}}) {
        ActStruct::instance().setAction(c.action);
        pointerState.current = c.pointer;
        pointerState.buttons[0] = c.buttonBefore;
        pointerState.buttons[1] = c.buttonNow;
        rendering.Sculpting = 1;
        view.componentDrag = 1;
        componentAnchor.kind = 3;
        keyboardState.escapePressed = true;
        ASSERT_TRUE(view.update(1.0, 0.1));
        pointerState.current = c.pointer; // the update leaves the frame's pointer to the input step
        view.endFrame();
        EXPECT_EQ(rendering.Sculpting == 0, c.ends) << c.action << " " << c.pointer.x << int(c.buttonNow);
        EXPECT_EQ(componentAnchor.kind == 0, c.action == ActionStretch && c.pointer.x < 200) << c.action;
    }
}

TEST_F(GLViewUpdateTest, TheTurntableTurnsAnEighthRadianASecondInBothCameraModes)
{
    const double angle = 0.125;
    const dmat3 expected = rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(angle), std::cos(angle));
    for (int32_t mode : {0, 1}) {
        view.camera = ViewCamera();
        view.camera.mode = mode;
        view.turntable = 1;
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(frame(i / 60.0, 1.0 / 60.0));
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(view.camera.orientation.m[k], expected.m[k], 1e-12) << "mode " << mode << " [" << k << "]";
        EXPECT_TRUE(view.redraw);
    }
    EXPECT_NEAR(view.camera.yaw, angle, 1e-12);
}

TEST_F(GLViewUpdateTest, OnlyTheYawPitchCameraClampsItsPitch)
{
    view.camera.mode = 1;
    view.rotateCamera(2.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(view.camera.pitch, 1.57079632679489661923);
    EXPECT_NEAR(view.camera.orientation.m[4], 0.0, 1e-12) << "looking straight down";

    view.camera = ViewCamera();
    for (int i = 0; i < 4; ++i)
        view.rotateCamera(1.0, 0.0, 0.0);
    EXPECT_NEAR(view.camera.orientation.m[4], std::cos(4.0), 1e-12) << "the free camera turns on";
    EXPECT_NEAR(view.camera.orientation.m[5], std::sin(4.0), 1e-12);
}

// A cloth that counts its simulation steps.
class SteppedCloth : public Cloth {
public:
    void clothStep() override { ++steps; }
    int steps = 0;
};

// A tool that counts the stroke lists it is handed.
class StrokeCountingTool : public Tool {
public:
    explicit StrokeCountingTool(const Shared<Element>& element) : Tool(element, mat34(), mat34(), Material()) {}
    void applyStroke(const std::deque<Sculptor*>&) override { ++strokes; }
    int strokes = 0;
};

class GLViewUpdateStepsTest : public SceneTest {
protected:
    void TearDown() override
    {
        Scene::instance().pickedTool = nullptr;
        menuOpen = false;
        SceneTest::TearDown();
    }

    GLView view;
};

// The picked tool's cloth steps once a frame while a stroke sculpts it with simulate on; the
// stroke a brush change left pending goes to the picked tool. Neither happens while a context
// menu is open, and the stroke then stays pending.
TEST_F(GLViewUpdateStepsTest, AnOpenContextMenuSkipsTheClothStepAndThePendingStroke)
{
    struct Case {
        bool menu, simulate;
        uint8_t sculptingActive;
        int steps, strokes;
    };
    for (const Case& c : {Case{false, true, 1, 1, 1}, Case{true, true, 1, 0, 0}, Case{false, true, 0, 0, 1},
                          Case{false, false, 1, 0, 1}}) {
        auto* cloth = new SteppedCloth();
        auto* tool = new StrokeCountingTool(Shared<Element>(cloth));
        root->addChild(tool);
        Scene::instance().pickedTool = tool;
        cloth->simulate = c.simulate;
        cloth->sculptingActive = c.sculptingActive;
        menuOpen = c.menu;
        view.brushStrokePending = 1;
        ASSERT_TRUE(view.update(1.0, 0.1));
        view.endFrame();
        EXPECT_EQ(cloth->steps, c.steps) << c.menu << c.simulate << int(c.sculptingActive);
        EXPECT_EQ(tool->strokes, c.strokes) << c.menu;
        EXPECT_EQ(view.brushStrokePending, c.menu ? 1 : 0);
    }
}

} // namespace
} // namespace tav::test
