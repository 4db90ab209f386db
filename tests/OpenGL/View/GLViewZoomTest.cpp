// Zooming the view's camera: the scale stays within its bounds, the position follows only
// the change the scale really made (so no zoom mirrors the camera), and zooming about a point keeps
// that point where it is on the screen. The wheel zooms, with Alt about the pointer, and with Ctrl
// changes the brush; Shift makes it finer.

#include "OpenGL/View/ViewCameraFixtures.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tav::test {
namespace {

// Drives the camera's zoom, zoomAbout and applyWheel and checks the scale, position, brush size
// and brush force they leave behind. The first two tests call the zoom methods directly; the
// others go through wheel(), which writes the global key and pointer state and then lets the view
// read it. Tests that project a point call plainMatrices again after each zoom, so the projection
// they measure uses the new camera. The globals are saved as the fixture is constructed and put
// back in TearDown.
class GLViewZoomTest : public ViewCameraTest {
protected:
    void TearDown() override
    {
        pointerState = savedPointer;
        touchState = TouchState();
        keyboardState.clear();
        brushSize = savedBrushSize;
        ActStruct::instance().current = savedAction;
        // This override replaces the base fixture's teardown, which runs only because it is called
        // here.
        ViewCameraTest::TearDown();
    }

    // One frame's wheel of 120 (a notch) at the pixel with the keys held.
    void wheel(const vec2& pixel, const std::vector<VirtualKey>& keys)
    {
        // Keys from an earlier call would otherwise stay held: after the Shift case, Ctrl alone
        // would give the fine factor 0.988 instead of 0.88.
        keyboardState.clear();
        for (VirtualKey key : keys)
            keyboardState.keys[size_t(key)].current = 1;
        pointerState.current = pixel;
        pointerState.wheel = 120.0f;
        view.applyWheel();
    }

private:
    PointerState savedPointer = pointerState;
    float savedBrushSize = brushSize;
    int32_t savedAction = ActStruct::instance().current;
};

TEST_F(GLViewZoomTest, TheScaleStopsAtItsBoundsAndThePositionIsNeverMirrored)
{
    const struct {
        const char* name;
        double scale;
        float amount;
        double expectedScale;
        // The new scale divided by the old one, for example 1.35 / 1.5 = 0.9. An amount of -1.5
        // asks for a factor of 1 - 1.5 = -0.5, which would flip the position's sign; the bounded
        // scale keeps the ratio positive. Zero and NaN allow no usable ratio, so the position
        // stays put, while an infinite scale brought down to the maximum gives 0.
        double positionFactor;
    } cases[] = {
        {"in by a tenth", 1.5, -0.1f, 1.35, 0.9},
        {"out by a half", 1.5, 0.5f, 2.25, 1.5},
        {"all the way", 1.5, -1.0f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"beyond all the way", 1.5, -1.5f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"nine wheel notches in one frame", 1.5, -9 * 120 * 0.001f, MIN_CAMERA_SCALE, MIN_CAMERA_SCALE / 1.5},
        {"already at the least", MIN_CAMERA_SCALE, -0.5f, MIN_CAMERA_SCALE, 1.0},
        {"a zero scale from a file", 0.0, -0.5f, MIN_CAMERA_SCALE, 1.0},
        {"a scale that is not a number", std::numeric_limits<double>::quiet_NaN(), 0.5f, MIN_CAMERA_SCALE, 1.0},
        {"beyond the largest", MAX_CAMERA_SCALE / 2, 3.0f, MAX_CAMERA_SCALE, 2.0},
        {"already at the largest", MAX_CAMERA_SCALE, 0.5f, MAX_CAMERA_SCALE, 1.0},
        {"an infinite scale from a file", std::numeric_limits<double>::infinity(), -0.5f, MAX_CAMERA_SCALE, 0.0},
    };
    const dvec3 position(0.1, -0.2, 0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.camera.scale = c.scale;
        view.camera.position = position;
        view.zoom(c.amount);
        EXPECT_NEAR(view.camera.scale, c.expectedScale, 1e-7); // amounts are floats
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(view.camera.position[k], position[k] * c.positionFactor, 1e-7);
    }
}

TEST_F(GLViewZoomTest, ZoomingAboutAPointKeepsItOnTheScreen)
{
    for (const dvec2 pixel : {dvec2(1400, 300), dvec2(960, 540), dvec2(3, 1077)}) {
        SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
        view.camera.scale = 1.5;
        view.camera.position = dvec3(0.1, -0.2, 0.3);
        plainMatrices(ORTHOGRAPHIC);
        const dvec3 world = view.unproject(pixel.x, pixel.y, 0.4);
        const float side = view.minViewportSide();
        // zoomAbout takes the point relative to the view's centre, in units of the shorter side.
        // With a side of 1080, pixel (1400, 300) becomes about (0.407, -0.222).
        const vec2 p(float((pixel.x - 960.0) / side), float((pixel.y - 540.0) / side));
        // The amounts build on each other without a reset: 1.5 goes to 1.05, then 1.785, and -2.0
        // then runs into the lower bound. The point has to hold there too, where the scale changes
        // by less than was asked.
        for (const float amount : {-0.3f, 0.7f, -2.0f}) {
            view.zoomAbout(p, amount);
            plainMatrices(ORTHOGRAPHIC);
            const dvec3 seen = view.project(world);
            EXPECT_NEAR(seen.x, pixel.x, 1e-3) << amount;
            EXPECT_NEAR(seen.y, pixel.y, 1e-3) << amount;
        }
    }
}

TEST_F(GLViewZoomTest, AWheelNotchZoomsOrChangesTheBrush)
{
    const struct {
        const char* name;
        std::vector<VirtualKey> keys;
        // A notch of 120 at 0.001 per unit is 0.12, hence the factor 0.88; Shift takes a tenth of
        // that, 0.012, hence 0.988.
        double scale;
        float brush;
    } cases[] = {
        {"plain", {}, 1.5 * 0.88, 300.0f},
        {"Shift", {KeyShift}, 1.5 * 0.988, 300.0f},
        {"Ctrl", {KeyControl}, 1.5, 300.0f * 0.88f},
        {"Ctrl and Shift", {KeyControl, KeyShift}, 1.5, 300.0f * 0.988f},
    };
    ActStruct::instance().current = ActionIdle;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values start afresh because each case also checks the one the wheel must leave
        // alone.
        view.camera.scale = 1.5;
        brushSize = 300.0f;
        wheel(vec2(960, 540), c.keys);
        EXPECT_NEAR(view.camera.scale, c.scale, 1e-6);
        EXPECT_NEAR(brushSize, c.brush, 1e-3);
    }
}

TEST_F(GLViewZoomTest, TheWheelWithCtrlWhileSculptingChangesTheForce)
{
    ActStruct::instance().current = ActionAddStampCenter;
    // A reference to the action's own properties, not a copy, so the change outlives the test
    // unless undone.
    BrushProperties& properties = *brushPropertiesForAction(ActionAddStampCenter);
    const float savedForce = properties.force;
    properties.force = 0.5f;
    view.interacting = 1;
    wheel(vec2(960, 540), {KeyControl});
    EXPECT_NEAR(properties.force, 0.5f * 0.88f, 1e-6);
    // Nothing here sets the brush size, so this relies on it being 300 when the test starts.
    EXPECT_EQ(brushSize, 300.0f);
    // TearDown does not cover the force. The EXPECT checks above let the test run on after a
    // failure, so this is still reached; an ASSERT would skip it.
    properties.force = savedForce;
}

TEST_F(GLViewZoomTest, TheWheelWithAltKeepsTheWorldPointUnderThePointer)
{
    const vec2 pointer(1400, 300); // the widget's pixel, origin at the top left
    // Row 300 from the top is row 780 from the bottom. The wheel gets the unflipped pointer, so
    // the test fails if the view zooms about row 300 instead.
    const dvec2 viewPixel(pointer.x, 1080.0 - pointer.y);
    plainMatrices(ORTHOGRAPHIC);
    const dvec3 world = view.unproject(viewPixel.x, viewPixel.y, 0.4);
    wheel(pointer, {KeyAlt});
    EXPECT_NEAR(view.camera.scale, 1.5 * 0.88, 1e-6);
    plainMatrices(ORTHOGRAPHIC);
    const dvec3 seen = view.project(world);
    EXPECT_NEAR(seen.x, viewPixel.x, 1e-3);
    EXPECT_NEAR(seen.y, viewPixel.y, 1e-3);
}

TEST_F(GLViewZoomTest, TheWheelDoesNothingDuringATouchWithTheGuiHoldingItOrButtonOneDown)
{
    const struct {
        const char* name;
        bool touch, captured, buttonOne;
    } cases[] = {{"a touch", true, false, false}, {"the GUI", false, true, false}, {"button 1", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touchState.touchActive = c.touch;
        view.wheelCaptured = c.captured;
        pointerState.buttons[3] = c.buttonOne;
        wheel(vec2(960, 540), {});
        // An exact comparison, since a blocked wheel must not touch the scale at all.
        EXPECT_EQ(view.camera.scale, 1.5);
        // Each blocker is lifted before the next case, or a case could pass because of the one
        // before it.
        touchState = TouchState();
        view.wheelCaptured = 0;
        pointerState.buttons[3] = 0;
    }
}

} // namespace
} // namespace tav::test
