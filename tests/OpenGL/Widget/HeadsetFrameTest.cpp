// The headset frame on the real context with a fake runtime reporting a worn headset: the first
// placement, the two-hand grab, the light on the left grip, undo and redo by stick, the brush
// stick, the panel with X, the frames that fall back to the desktop, the submission, and the eye
// images of a one-cube scene.

#include "OpenGL/Widget/HeadsetFrame.h"

#include "OpenGL/Headset/FakeHmdRuntime.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/View/FrameFixtures.h"
#include "Scene/History/SceneHistory.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;

HmdPose poseAt(const vec3& position, const vec4& orientation = vec4(0, 0, 0, 1))
{
    HmdPose pose;
    pose.position = position;
    pose.orientation = orientation;
    return pose;
}

// The unit quaternion of a turn by `angle` about the unit axis.
vec4 turn(const vec3& axis, float angle)
{
    const float s = std::sin(angle / 2);
    return vec4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

class HeadsetFrameTest : public ViewFrameTest {
protected:
    void SetUp() override
    {
        ViewFrameTest::SetUp();
        if (!display.panelTarget)
            display.createMirrorTargets();
        firstInputState = 2;
        grabLatched = false;
        prevLeftStickX = 0.0f;
        fake->tracking.head = poseAt(vec3(0, 1.6f, 0));
        fake->tracking.hands[0] = poseAt(vec3(-0.2f, 1.2f, -0.3f));
        fake->tracking.hands[1] = poseAt(vec3(0.2f, 1.2f, -0.3f));
        savedBrushSize = brushSize;
    }
    void TearDown() override
    {
        brushSize = savedBrushSize;
        ViewFrameTest::TearDown();
    }

    void connect()
    {
        display.requested = true;
        ASSERT_TRUE(display.init());
    }

    // One frame of the widget's display branch: false when it fell back to the desktop frame.
    bool frame()
    {
        display.active = false;
        if (display.init())
            headsetFrame(*view, totalTime, FRAME_SECONDS, false, false);
        totalTime += FRAME_SECONDS;
        return display.active;
    }

    VR_STRUCT& display = VR_STRUCT::instance();
    InstalledFakeRuntime fake;
    double totalTime = 1.0;
    float savedBrushSize = 0.0f;
};

TEST_F(HeadsetFrameTest, TheFirstInputPlacesTheSceneInFrontOfTheHeadOnce)
{
    connect();
    firstInputState = 0;
    // The head turned a quarter about y and looking down: its backward axis, levelled, is +x.
    const HmdPose yaw = poseAt(vec3(), turn(vec3(0, 1, 0), float(M_PI / 2)));
    const HmdPose down = poseAt(vec3(), turn(vec3(1, 0, 0), -0.5f));
    fake->tracking.head = poseAt(vec3(0.3f, 1.7f, -0.2f), composePoses(yaw, down).orientation);
    fake->input.indexTrigger[1] = 1.0f;
    fake->input.handTrigger[0] = fake->input.handTrigger[1] = 1.0f;
    ASSERT_TRUE(frame());
    const dvec3 placed = display.headsetCamera.position;
    EXPECT_NEAR(placed.x, 0.3 - 0.8, 1e-5);
    EXPECT_NEAR(placed.y, 1.7, 1e-5);
    EXPECT_NEAR(placed.z, -0.2, 1e-5);
    EXPECT_EQ(firstInputState, 1);

    // Held while the head and hands move: nothing more, no grab.
    fake->tracking.head.position = vec3(1, 1, 1);
    fake->tracking.hands[1].position = vec3(0.6f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    EXPECT_EQ(display.headsetCamera.position, placed);
    EXPECT_EQ(display.headsetCamera.scale, 1.0);

    fake->input = HmdInputState();
    ASSERT_TRUE(frame());
    EXPECT_EQ(firstInputState, 2);
    EXPECT_EQ(display.headsetCamera.position, placed);
}

TEST_F(HeadsetFrameTest, TwoGripsMovingApartScaleTheSceneButNeverBelowTheLeast)
{
    connect();
    fake->input.handTrigger[0] = fake->input.handTrigger[1] = 1.0f;
    ASSERT_TRUE(frame()); // the first worn frame: no motion since the last
    EXPECT_DOUBLE_EQ(display.headsetCamera.scale, 1.0);
    fake->tracking.hands[0].position = vec3(-0.4f, 1.2f, -0.3f);
    fake->tracking.hands[1].position = vec3(0.4f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    EXPECT_NEAR(display.headsetCamera.scale, 2.0, 1e-5);
    EXPECT_TRUE(grabLatched);

    fake->tracking.hands[0].position = vec3(-1e-7f, 1.2f, -0.3f);
    fake->tracking.hands[1].position = vec3(1e-7f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    EXPECT_DOUBLE_EQ(display.headsetCamera.scale, 1e-5);
    // Both controllers on one point: the grab makes nothing NaN.
    fake->tracking.hands[1].position = fake->tracking.hands[0].position;
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    EXPECT_TRUE(std::isfinite(display.headsetCamera.scale));
    EXPECT_TRUE(std::isfinite(display.headsetCamera.position.x));
    EXPECT_TRUE(std::isfinite(display.headsetCamera.orientation.m[0]));
}

TEST_F(HeadsetFrameTest, TheLeftGripMovesTheLightUnlessAGrabLatched)
{
    connect();
    display.headsetCamera.scale = 2.0;
    const dvec3 start(1, 2, 3);
    view->lightBasePosition = start;
    fake->input.handTrigger[0] = 1.0f;
    ASSERT_TRUE(frame());
    fake->tracking.hands[0].position = vec3(-0.1f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    // 0.1 m of tracking space is 0.1 / scale of the normalised scene, times the scene's radius.
    const double moved = 0.1 / 2.0 * Scene::instance().radius;
    EXPECT_NEAR(view->lightBasePosition.x, start.x + moved, 1e-5);
    EXPECT_NEAR(view->lightBasePosition.y, start.y, 1e-5);
    EXPECT_EQ(view->lightPosition, view->lightBasePosition);

    // A grab latches: the left grip alone then does nothing until both grips were let go.
    fake->input.handTrigger[1] = 1.0f;
    ASSERT_TRUE(frame());
    fake->input.handTrigger[1] = 0.0f;
    const dvec3 latched = view->lightBasePosition;
    fake->tracking.hands[0].position = vec3(0.3f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    EXPECT_EQ(view->lightBasePosition, latched);
    fake->input.handTrigger[0] = 0.0f;
    ASSERT_TRUE(frame());
    fake->input.handTrigger[0] = 1.0f;
    fake->tracking.hands[0].position = vec3(0.4f, 1.2f, -0.3f);
    ASSERT_TRUE(frame());
    EXPECT_NEAR(view->lightBasePosition.x, latched.x + moved, 1e-5);
}

// Counts its applications in a shared value.
class CountingCommand : public Command {
public:
    explicit CountingCommand(int* value) : value(value) {}
    void undo() override
    {
        --*value;
        Command::undo();
    }
    void redo() override
    {
        ++*value;
        Command::redo();
    }

private:
    int* value;
};

TEST_F(HeadsetFrameTest, TheLeftStickUndoesAndRedoesOneStepPerCrossing)
{
    connect();
    History& history = History::instance();
    history.clearCommands();
    int applied = 3;
    for (int i = 0; i < 3; ++i)
        history.pushCommand(new CountingCommand(&applied));
    ASSERT_EQ(history.index, 2);
    struct Step {
        float stick;
        int applied;
    };
    // Left past -0.5 undoes once however long it is held; back and left again undoes another;
    // right past 0.5 redoes.
    const Step steps[] = {{-0.3f, 3}, {-0.8f, 2}, {-1.0f, 2}, {-0.8f, 2}, {0.0f, 2}, {-0.6f, 1}, {0.6f, 2}, {0.9f, 2}};
    for (const Step& step : steps) {
        fake->input.thumbstick[0].x = step.stick;
        ASSERT_TRUE(frame());
        EXPECT_EQ(applied, step.applied) << "stick " << step.stick;
    }
    history.clearCommands();
}

TEST_F(HeadsetFrameTest, TheRightStickGrowsTheBrushOnePercentAFrame)
{
    connect();
    brushSize = 100.0f;
    fake->input.thumbstick[1].x = 0.5f;
    ASSERT_TRUE(frame());
    EXPECT_NEAR(brushSize, 101.0f, 1e-3f);
    ASSERT_TRUE(frame());
    EXPECT_NEAR(brushSize, 102.01f, 1e-3f);
}

TEST_F(HeadsetFrameTest, ThePanelShowsAndTheViewStartsNoGesturesOnlyWhileXIsHeld)
{
    connect();
    fake->input.buttons = HMD_BUTTON_X;
    ASSERT_TRUE(frame());
    EXPECT_TRUE(display.panelShown);
    EXPECT_EQ(view->pointerElsewhere, 1);
    EXPECT_FLOAT_EQ(display.panelMatrix.M[0][3], -0.2f);
    fake->input.buttons = 0;
    ASSERT_TRUE(frame());
    EXPECT_FALSE(display.panelShown);
    EXPECT_EQ(view->pointerElsewhere, 0);
}

// Before the first input's release the gestures do nothing.
TEST_F(HeadsetFrameTest, GesturesWaitForTheFirstInputsRelease)
{
    connect();
    firstInputState = 1;
    brushSize = 100.0f;
    fake->input.buttons = HMD_BUTTON_X;
    fake->input.thumbstick[1].x = 1.0f;
    ASSERT_TRUE(frame());
    EXPECT_FALSE(display.panelShown);
    EXPECT_EQ(brushSize, 100.0f);
}

TEST_F(HeadsetFrameTest, AHeadsetNotWornLeavesTheDesktopFrame)
{
    connect();
    fake->status.hmdMounted = false;
    EXPECT_FALSE(frame());
    EXPECT_EQ(fake->count("submitFrame"), 0);
    EXPECT_TRUE(display.connected);
    fake->status.hmdMounted = true;
    EXPECT_TRUE(frame());
}

TEST_F(HeadsetFrameTest, EachSubmittedFrameAdvancesTheFrameIndex)
{
    connect();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frame());
    EXPECT_EQ(fake->submittedFrames, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(display.frameIndex, 3);
    const HmdEyeFovDepthLayer& layer = fake->submitted.back();
    EXPECT_EQ(layer.colorChain[0], display.eyeSwapChains[0]->colorChain);
    EXPECT_EQ(layer.depthChain[1], display.eyeSwapChains[1]->depthChain);
    EXPECT_EQ(layer.viewport[1].width, display.eyeSwapChains[1]->width);
    EXPECT_EQ(layer.sensorSampleTime, 0.5);
    EXPECT_FLOAT_EQ(layer.renderPose[1].position.x, 0.032f);
    EXPECT_FLOAT_EQ(layer.renderPose[1].position.y, 1.6f);
    EXPECT_EQ(layer.timewarp.projection32, -1.0f);
    // Both chains of both eyes handed over once a frame.
    EXPECT_EQ(fake->committedChains.size(), 12u);
}

// A quit request and a failed submission both end the session; the next frame is the desktop one.
TEST_F(HeadsetFrameTest, AQuitOrAFailedSubmissionEndsTheSession)
{
    {
        connect();
        fake->status.shouldQuit = true;
        EXPECT_FALSE(frame());
        EXPECT_FALSE(display.connected);
        EXPECT_EQ(fake->count("submitFrame"), 0);
        EXPECT_FALSE(frame());
        fake->status.shouldQuit = false;
    }
    connect();
    const int64_t index = display.frameIndex;
    fake->submitResult = false;
    EXPECT_TRUE(frame());
    EXPECT_FALSE(display.connected);
    EXPECT_EQ(display.frameIndex, index + 1);
    EXPECT_FALSE(frame());
}

TEST_F(HeadsetFrameTest, ARecenterRequestRecentersTheTracking)
{
    connect();
    fake->status.shouldRecenter = true;
    ASSERT_TRUE(frame());
    EXPECT_EQ(fake->count("recenter"), 1);
}

// The RGBA bytes of the buffer an eye drew into last (the one before the chain's current one).
std::vector<uint8_t> lastEyeImage(FakeHmdRuntime& fake, const VREyeSwapChain& eye)
{
    const FakeHmdRuntime::Chain& chain = fake.chain(eye.colorChain);
    const GLuint texture =
        chain.textures[size_t((chain.current + FakeHmdRuntime::CHAIN_LENGTH - 1) % FakeHmdRuntime::CHAIN_LENGTH)];
    std::vector<uint8_t> bytes(size_t(eye.width) * size_t(eye.height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return bytes;
}

void saveImage(const std::vector<uint8_t>& bytes, int width, int height, const char* name)
{
    QImage image(bytes.data(), width, height, width * 4, QImage::Format_RGBA8888);
    image.mirrored().save(QString("/tmp/") + name);
}

// The mean column of the pixels brighter than `above`, and how many there are.
double brightColumn(const std::vector<uint8_t>& bytes, int width, int above, int& count)
{
    double sum = 0.0;
    count = 0;
    for (size_t i = 0; i < bytes.size() / 4; ++i)
        if (bytes[4 * i] > above && bytes[4 * i + 1] > above && bytes[4 * i + 2] > above) {
            sum += double(i % size_t(width));
            ++count;
        }
    return count ? sum / count : -1.0;
}

TEST_F(HeadsetFrameTest, EachEyeSeesTheCubeFromItsOwnPlace)
{
    rendering.RenderStyle = Rendering::FLAT;
    addCube(false);
    Box box;
    computeSceneBounds(Scene::instance(), box, 2.0, true);
    fake->eyeTextureSize[0] = fake->eyeTextureSize[1] = {160, 128};
    fake->eyeOffsets[0] = FakeHmdRuntime::eyeAt(-0.1f);
    fake->eyeOffsets[1] = FakeHmdRuntime::eyeAt(0.1f);
    connect();
    // The normalised scene 0.6 m large, 1 m in front of the head.
    display.headsetCamera.scale = 0.6;
    display.headsetCamera.position = dvec3(0, 1.6, -1.0);

    ASSERT_TRUE(frame());
    double columns[2];
    for (int eye = 0; eye < 2; ++eye) {
        const VREyeSwapChain& chain = *display.eyeSwapChains[size_t(eye)];
        const std::vector<uint8_t> bytes = lastEyeImage(*fake, chain);
        saveImage(bytes, chain.width, chain.height, eye == 0 ? "headset_left.png" : "headset_right.png");
        int count = 0;
        // The shaded cube is far brighter than the background.
        columns[eye] = brightColumn(bytes, chain.width, 120, count);
        EXPECT_GT(count, 50) << eye;
        EXPECT_LT(count, chain.width * chain.height / 4) << eye;
    }
    // 0.1 m to the side at 1 m is a tenth of the half image, 8 pixels, the other way for each eye.
    EXPECT_NEAR(columns[0], 80.0 + 8.0, 3.0);
    EXPECT_NEAR(columns[1], 80.0 - 8.0, 3.0);
    EXPECT_NEAR(columns[0] - columns[1], 16.0, 4.0);
}

TEST_F(HeadsetFrameTest, ThePanelQuadShowsOnlyWithX)
{
    fake->eyeTextureSize[0] = fake->eyeTextureSize[1] = {160, 128};
    connect();
    // The panel's image all red.
    ASSERT_TRUE(display.panelTarget->enableDraw());
    glViewport(0, 0, VR_STRUCT::PANEL_SIZE, VR_STRUCT::PANEL_SIZE);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FBO::unbind(2);
    // The left controller half a metre in front of the eyes: the panel spans 0..0.7 m to the right
    // and -0.28..0.42 m up from it.
    fake->tracking.hands[0] = poseAt(vec3(0, 1.6f, -0.5f));
    const auto redAt = [this](int eye, int x, int y) {
        const VREyeSwapChain& chain = *display.eyeSwapChains[size_t(eye)];
        const std::vector<uint8_t> bytes = lastEyeImage(*fake, chain);
        const uint8_t* p = &bytes[4 * (size_t(y) * size_t(chain.width) + size_t(x))];
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    };
    ASSERT_TRUE(frame());
    EXPECT_FALSE(redAt(0, 110, 70));
    fake->input.buttons = HMD_BUTTON_X;
    ASSERT_TRUE(frame());
    for (int eye = 0; eye < 2; ++eye) {
        EXPECT_TRUE(redAt(eye, 110, 70)) << eye;  // right of and above the controller
        EXPECT_FALSE(redAt(eye, 40, 70)) << eye;  // left of it
        EXPECT_FALSE(redAt(eye, 110, 10)) << eye; // below the panel's lower edge
    }
    saveImage(lastEyeImage(*fake, *display.eyeSwapChains[0]), 160, 128, "headset_panel.png");
}

} // namespace
} // namespace tav::test
