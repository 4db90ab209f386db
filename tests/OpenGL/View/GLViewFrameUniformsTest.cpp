// The frame uniforms and pointer values a frame writes into the render settings, without a context:
// the modifier bits and the brush-down byte by the input, the brush radii with and without the
// brush lock, and the pointer's world point and its place over the view.

#include "OpenGL/View/GLViewFrame.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/View/ViewCameraFixtures.h"

#include <string>

namespace tav::test {
namespace {

// Calls the two fill functions directly on a camera set up without a context and reads the results
// back from the shared Rendering instance. Each test first sets the camera up, then the
// program-wide input (keys, buttons, brush size or pointer), then calls fillMouseBlock; where
// world sizes or points are checked, fillFrameUniforms runs before it. Since that input and the
// settings outlive a test, the fixture copies several of them at construction and writes them back
// in TearDown.
class GLViewFrameUniformsTest : public ViewCameraTest {
protected:
    void TearDown() override
    {
        keyboardState.clear();
        pointerState = savedPointer;
        ShaderLayerMouseMode = savedMouseMode;
        rendering.frameUniforms = savedUniforms;
        rendering.ShaderLayerPointer = savedLayerPointer;
        ViewCameraTest::TearDown();
    }

    Rendering& rendering = Rendering::instance();

private:
    // These initialisers run when the fixture is constructed, before SetUp and the test body, so
    // they hold the values from before the test.
    PointerState savedPointer = pointerState;
    int32_t savedMouseMode = ShaderLayerMouseMode;
    FrameUniforms savedUniforms = Rendering::instance().frameUniforms;
    vec2 savedLayerPointer = Rendering::instance().ShaderLayerPointer;
};

TEST_F(GLViewFrameUniformsTest, ModifierBitsAndBrushDownFollowTheInput)
{
    view.setupCamera(true);
    struct Case {
        bool shift, ctrl;
        uint8_t before, now; // the first button in the previous and in this frame
        int32_t bits;
        bool down;
    };
    // Ctrl counts 1 and Shift 2, so both give 3. The brush is down only when the button was down
    // in both frames: the press frame (0, 1) and the release frame (1, 0) give false.
    for (const Case& c : {Case{true, true, 1, 1, 3, true}, Case{true, false, 0, 1, 2, false},
                          Case{false, true, 1, 0, 1, false}, Case{false, false, 0, 0, 0, false}}) {
        keyboardState.keys[KeyShift].current = c.shift;
        keyboardState.keys[KeyControl].current = c.ctrl;
        pointerState.buttons[0] = c.before;
        pointerState.buttons[1] = c.now;
        // Any start value other than 1 shows that the call itself restarts the draw number.
        rendering.ObjectIndex = 40;
        fillMouseBlock(view);
        const std::string what = std::to_string(c.shift) + std::to_string(c.ctrl);
        EXPECT_EQ(rendering.MouseModifiers, c.bits) << what;
        EXPECT_EQ(rendering.MouseDown, c.down) << what;
        EXPECT_EQ(rendering.ObjectIndex, 1) << what;
    }
}

TEST_F(GLViewFrameUniformsTest, TheBrushRadiiAreHalfTheBrushSizeInPixelsAndInTheWorld)
{
    view.setupCamera(true);
    fillFrameUniforms(view);
    const float savedSize = brushSize;
    brushSize = 300.0f;
    fillMouseBlock(view);
    EXPECT_EQ(rendering.BrushRadiusPixels, 150.0f);
    EXPECT_NEAR(rendering.BrushRadiusWorld, 150.0f * length(view.brushScaleVector(false)), 1e-3f);

    // Half of 300 is 150 pixels, times the locked vector's length 2 gives 300.
    view.lockedBrushVector = vec3(0, 2, 0);
    brushSizeLocked = true;
    fillMouseBlock(view);
    EXPECT_EQ(rendering.BrushRadiusWorld, 300.0f) << "a locked brush keeps its world size";
    brushSize = savedSize;
}

TEST_F(GLViewFrameUniformsTest, ThePointerIsPlacedInTheWorldAtTheDepthUnderIt)
{
    rendering.MousePosition = vec2(480, 810);
    rendering.MouseDepth = 0.4f;
    for (int32_t mode : {0, 1}) {
        // Lies outside the view's 0 to 1 range, and is set again for each mode because the
        // continuous call below overwrites it.
        rendering.ShaderLayerPointer = vec2(-1, -1);
        view.cameraMode = mode;
        view.setupCamera(true);
        fillFrameUniforms(view);
        EXPECT_EQ(rendering.frameUniforms.viewport, (std::array<int32_t, 2>{1920, 1080}));
        ShaderLayerMouseMode = ShaderLayerMouseManual;
        fillMouseBlock(view);
        expectNear(dvec3(rendering.MouseWorld), view.unproject(480, 810, 0.4),
                   1e-3 * length(view.unproject(480, 810, 0.4)), "mode " + std::to_string(mode));
        EXPECT_EQ(rendering.ShaderLayerPointer, vec2(-1, -1)) << "kept while the layers' pointer is manual";
        ShaderLayerMouseMode = ShaderLayerMouseContinuous;
        fillMouseBlock(view);
        // 480 / 1920 = 0.25 and 810 / 1080 = 0.75.
        EXPECT_EQ(rendering.ShaderLayerPointer, vec2(0.25f, 0.75f));
    }
}

} // namespace
} // namespace tav::test
