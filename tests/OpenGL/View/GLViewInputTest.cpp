// The frame's input step without a context (the idle action picks nothing): touch gestures keep
// their centre on the screen, one-finger drags turn or roll the camera, and the mouse sample is
// clamped into the view, starts afresh after a resize and reports a change only with focus.

#include "OpenGL/View/ViewCameraFixtures.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "Scene/Base/Action.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class GLViewInputTest : public ViewCameraTest {
protected:
    void SetUp() override
    {
        ViewCameraTest::SetUp();
        // A release returns the view to the selected action.
        ActStruct::instance().current = ActStruct::instance().selected = ActionIdle;
        rawPointerState = PointerState();
        pointerState = PointerState();
    }
    void TearDown() override
    {
        rawPointerState = savedRaw;
        pointerState = savedPointer;
        touchState = TouchState();
        keyboardState.clear();
        ActStruct::instance().current = savedAction;
        ActStruct::instance().selected = savedSelected;
        ViewCameraTest::TearDown();
    }

    // The raw sample of the next frame: a widget pixel (origin at the top left) and button 0.
    bool frameAt(const vec2& pixel, uint8_t button)
    {
        rawPointerState.update(pixel.x, pixel.y, button, 0, 0);
        return view.applyFrameInput();
    }

    // The view pixel of a widget pixel.
    dvec2 viewPixel(const vec2& widget) const { return dvec2(widget.x, double(view.Height) - widget.y); }

private:
    PointerState savedRaw = rawPointerState;
    PointerState savedPointer = pointerState;
    int32_t savedAction = ActStruct::instance().current;
    int32_t savedSelected = ActStruct::instance().selected;
};

// Pinch and rotation move the camera about the touch centre: the world point under it stays put
// on the screen in both camera modes.
TEST_F(GLViewInputTest, ATwoFingerGestureKeepsItsCentreOnTheScreen)
{
    touchState.touchActive = touchState.twoFingerGesture = 1;
    view.touchCentre = vec2(1400, 300);
    struct Case {
        float pinch, rotation;
    };
    for (const Case& c : {Case{1.25f, 0.0f}, Case{1.0f, 0.6f}, Case{0.8f, -1.1f}}) {
        const dvec2 pixel = viewPixel(view.touchCentre);
        plainMatrices(ORTHOGRAPHIC);
        const dvec3 world = view.unproject(pixel.x, pixel.y, 0.4);
        const double scale = view.camera.scale;
        view.pinchScale = c.pinch;
        view.touchRotation = c.rotation;
        EXPECT_FALSE(view.applyFrameInput()) << "a touch dispatches nothing";
        EXPECT_NEAR(view.camera.scale, scale * c.pinch, 1e-6);
        EXPECT_EQ(view.pinchScale, 1.0f);
        EXPECT_EQ(view.touchRotation, 0.0f);
        plainMatrices(ORTHOGRAPHIC);
        const dvec3 seen = view.project(world);
        EXPECT_NEAR(seen.x, pixel.x, 1e-3) << c.pinch << " " << c.rotation;
        EXPECT_NEAR(seen.y, pixel.y, 1e-3) << c.pinch << " " << c.rotation;
    }
}

// 300 pixels of a one-finger drag turn the camera a radian; with Alt the drag rolls it. The press
// itself does not move the camera.
TEST_F(GLViewInputTest, AOneFingerDragTurnsTheCameraARadianPer300Pixels)
{
    touchState.touchActive = touchState.oneFingerDrag = 1;
    for (const bool alt : {false, true}) {
        view.camera.orientation = dmat3();
        keyboardState.keys[KeyAlt].current = alt;
        frameAt(vec2(500, 500), 0);
        frameAt(vec2(500, 500), 1);
        EXPECT_EQ(view.camera.orientation, dmat3()) << "the press";
        frameAt(vec2(800, 500), 1);
        const dmat3 expected = alt ? rotationZ(-1.0) : rotationY(1.0);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(view.camera.orientation.m[k], expected.m[k], 1e-6) << "alt " << alt << " [" << k << "]";
        frameAt(vec2(800, 500), 0);
    }
}

TEST_F(GLViewInputTest, TheMouseSampleIsClampedIntoTheView)
{
    frameAt(vec2(-5.5f, 4000.0f), 0);
    EXPECT_EQ(pointerState.current, vec2(0, 1079));
    frameAt(vec2(2500.0f, -1.0f), 0);
    EXPECT_EQ(pointerState.current, vec2(1919, 0));
}

// A changed sample counts only with focus, the pointer free in the view and not on the first frame
// after a resize, which starts the motion afresh.
TEST_F(GLViewInputTest, AChangeCountsOnlyWithFocusAndNotRightAfterAResize)
{
    EXPECT_TRUE(frameAt(vec2(100, 100), 0));
    EXPECT_FALSE(frameAt(vec2(100, 100), 0)) << "nothing changed";
    view.resetPointer = 1;
    EXPECT_FALSE(frameAt(vec2(140, 100), 0));
    EXPECT_EQ(pointerState.previous, pointerState.current);
    EXPECT_FALSE(view.resetPointer);
    view.focusLost = 1;
    EXPECT_FALSE(frameAt(vec2(150, 100), 0));
    EXPECT_EQ(pointerState.current, vec2(150, 100)) << "the sample still follows the pointer";
    view.focusLost = 0;
    view.pointerElsewhere = 1;
    EXPECT_FALSE(frameAt(vec2(160, 100), 0));
    view.pointerElsewhere = 0;
    rawPointerState.wheel = 120.0f;
    EXPECT_TRUE(frameAt(vec2(160, 100), 0)) << "the wheel";
    rawPointerState.wheel = 0.0f;
}

// The motion after a press starts from the press frame's position.
TEST_F(GLViewInputTest, TheFirstDeltaAfterAPressIsTheRealMotion)
{
    frameAt(vec2(100, 100), 0);
    frameAt(vec2(120, 100), 1);
    EXPECT_EQ(pointerState.delta, vec2(20, 0));
    frameAt(vec2(125, 103), 1);
    EXPECT_EQ(pointerState.delta, vec2(5, 3));
    frameAt(vec2(125, 103), 0);
    frameAt(vec2(126, 103), 0);
    EXPECT_EQ(pointerState.delta, vec2(1, 0));
}

} // namespace
} // namespace tav::test
