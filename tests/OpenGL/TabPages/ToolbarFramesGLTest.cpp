// The toolbar's frames on a GUI context of their own, the icons in the shared GL context: the quick bar's row by the held keys, the text window
// opened from the file menu's entries, the hint line's colour by the log level and the log window
// it opens, the Shaders tab's SDF drags, the Animate tab's playback state, the gizmo square with
// the view lock, and the headset's sizes.

#include "OpenGL/TabPages/ToolbarWindows.h"

#include "Animation/Animation.h"
#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/HintLog.h"
#include "OpenGL/TabPages/QuickBar.h"
#include "OpenGL/TabPages/TabBar.h"
#include "OpenGL/TabPages/ViewGizmo.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "Support/GLGuiFrameFixture.h"
#include "Support/GuiWindows.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace tav::test {
namespace {

constexpr int TYPED_ENTER_KEY = 13;
constexpr double HALF_TURN = 3.14159265358979323846;

class ToolbarFramesGLTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = TYPED_ENTER_KEY;
        recordControlRects = true;
        controlRects.clear();
        keyboardState.clear();
        UI& ui = UI::instance();
        for (uiButton* tab : {ui.CreateTab, ui.RenderTab, ui.ShadersTab, ui.AnimateTab, ui.PhysicsTab, ui.HistoryTab})
            if (tab->checked)
                savedTab = tab;
        savedRendering = {Rendering::instance().SDFIterations, Rendering::instance().SDFSegments};
        // The page, which these frames leave out, keeps the column as high as its content.
        savedToolsHeight = gToolsWindowHeight;
        gToolsWindowHeight = 800;
    }
    void TearDown() override
    {
        recordControlRects = false;
        keyboardState.clear();
        if (savedTab)
            savedTab->setChecked(true, false);
        Rendering::instance().SDFIterations = savedRendering.first;
        Rendering::instance().SDFSegments = savedRendering.second;
        gToolsWindowHeight = savedToolsHeight;
        GLGuiFrameTest::TearDown();
    }

    // A frame whose body draws windows of its own.
    void bareFrame(const std::function<void()>& body)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = float(frameSeconds);
        io.MousePos = pointer;
        io.MouseDown[0] = down;
        io.MouseDown[1] = rightDown;
        uiFrameTime += frameSeconds;
        uiMouseDownPrevious = uiMouseDown;
        uiMouseDown = down;
        ImGui::NewFrame();
        body();
        ImGui::Render();
    }
    // The tools column of the desktop, over this fixture's log and camera.
    void toolsFrame(bool inVR = false)
    {
        bareFrame([&] {
            if (inVR)
                drawActionsWindow(true);
            drawToolsColumn(inVR, {log, lastLine, lastLevel, openLog, camera, viewLocked, {}});
            if (inVR)
                ImGui::PopStyleVar(); // the action window's item spacing
        });
    }
    void textFrame()
    {
        bareFrame([] { drawTextWindow(); });
    }
    // Left (or right) button down over `at` for a frame, then up for a frame.
    void click(ImVec2 at, const std::function<void()>& draw, bool right = false)
    {
        pointer = at;
        draw();
        (right ? rightDown : down) = true;
        draw();
        (right ? rightDown : down) = false;
        draw();
    }
    static ImVec2 centreOf(const std::string& id)
    {
        EXPECT_EQ(controlRects.count(id), 1u) << id;
        return controlRects[id].centre();
    }
    static ImGuiWindow* openPopup(const char* name) { return openGuiPopup(name); }
    static ImGuiWindow* childWindow(const std::string& name)
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::string(window->Name).find("/" + name + "_") != std::string::npos)
                return window;
        return nullptr;
    }

    bool rightDown = false;
    QString log = "[i] started\n";
    QString lastLine = "started";
    int lastLevel = 0;
    bool openLog = false;
    ViewCamera camera;
    uint8_t viewLocked = 0;
    uiButton* savedTab = nullptr;
    std::pair<int32_t, int32_t> savedRendering;
    int32_t savedToolsHeight = 0;
};

TEST_F(ToolbarFramesGLTest, TheQuickBarShowsTheRowOfTheHeldModifiers)
{
    const UI& ui = UI::instance();
    const struct {
        bool control, shift;
        const uiLayout* row;
    } cases[] = {
        {false, false, ui.quickBar},
        {true, false, ui.quickBarControl},
        {false, true, ui.quickBarShift},
        {true, true, ui.quickBarControl},
    };
    for (const auto& c : cases)
        EXPECT_EQ(&quickBarRow(ui, c.control, c.shift), c.row) << c.control << c.shift;
}

// Each entry opens its text at its width and is unchecked again, so a second click reopens it
// after the window was closed.
TEST_F(ToolbarFramesGLTest, ATextEntryOpensItsTextAtItsWidthAndIsUncheckedAgain)
{
    UI& ui = UI::instance();
    const struct {
        uiButton* entry;
        const char* file;
        float width;
    } cases[] = {
        {ui.Controls, ":/Docs/Controls.txt", 450},
        {ui.License, ":/License/License.txt", 600},
        {ui.ReleaseHistory, ":/License/History.txt", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (int time = 0; time < 2; ++time) {
            c.entry->click();
            EXPECT_TRUE(c.entry->checked);
            textFrame();
            EXPECT_FALSE(c.entry->checked);
            EXPECT_EQ(textWindowFile, c.file);
            textFrame();
            const ImGuiWindow* window = openPopup("pTextWindow");
            ASSERT_NE(window, nullptr) << "click " << time;
            EXPECT_EQ(window->Size.x, c.width);
            EXPECT_EQ(window->Size.y, ImGui::GetIO().DisplaySize.y);
            EXPECT_GT(window->ContentSize.y, 10 * ImGui::GetFontSize()) << "the text is shown";
            closePopupRequest = true;
            textFrame();
            EXPECT_FALSE(closePopupRequest);
            textFrame();
            EXPECT_EQ(openPopup("pTextWindow"), nullptr);
        }
    }
}

TEST_F(ToolbarFramesGLTest, TheThreeTextsAreUtf8)
{
    for (const char* path : {":/License/License.txt", ":/Docs/Controls.txt", ":/License/History.txt"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray bytes = file.readAll();
        EXPECT_GT(bytes.size(), 200) << path;
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << path;
        EXPECT_TRUE(bytes.contains("Vandrelis") || bytes.contains("VANDRELIS")) << path;
    }
}

TEST_F(ToolbarFramesGLTest, TheHintLineTakesTheColourOfTheNewestLinesLevel)
{
    UI::instance().CreateTab->setChecked(true, false);
    const struct {
        int level;
        bool amber, red;
    } cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const auto& c : cases) {
        lastLevel = c.level;
        toolsFrame();
        toolsFrame(); // a window sizing itself shows from its second frame
        EXPECT_EQ(drewColour(LOG_WARNING_COLOUR), c.amber) << c.level;
        EXPECT_EQ(drewColour(LOG_ERROR_COLOUR), c.red) << c.level;
    }
}

// The log window stands left of the tool column, at the GUI's left edge when there is no room.
TEST_F(ToolbarFramesGLTest, AClickOnTheHintLineOpensTheLogWindowLeftOfTheToolColumn)
{
    for (const float width : {1000.0f, 600.0f}) {
        ImGui::GetIO().DisplaySize = ImVec2(width, 800);
        toolsFrame();
        toolsFrame();
        click(centreOf("HintLine"), [&] { toolsFrame(); });
        const ImGuiWindow* window = openPopup("pLogWindow");
        ASSERT_NE(window, nullptr) << width;
        EXPECT_EQ(window->Pos.x, std::max(0.0f, width - 692.0f));
        EXPECT_EQ(window->Size.x, 512.0f);
        closePopupRequest = true;
        toolsFrame();
    }
}

// "SDF Iter" stores what is typed truncated, and moves 10 per pixel with Ctrl, Shift held too.
TEST_F(ToolbarFramesGLTest, TheSDFIterationsAreTruncatedAndDragTenPerPixelWithControl)
{
    UI::instance().ShadersTab->setChecked(true, false);
    Rendering& rendering = Rendering::instance();
    rendering.SDFIterations = 50;
    toolsFrame();
    toolsFrame();
    // On the field's frame, left of its label.
    const ImVec2 field(controlRects["SDF Iter"].min.x + 20.0f, centreOf("SDF Iter").y);
    pointer = field;
    toolsFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    down = true;
    toolsFrame();
    down = false;
    io.KeyCtrl = false;
    toolsFrame();
    for (char c : std::string("7.9"))
        io.AddInputCharacter(static_cast<unsigned>(c));
    toolsFrame();
    io.KeysDown[TYPED_ENTER_KEY] = true;
    toolsFrame();
    io.KeysDown[TYPED_ENTER_KEY] = false;
    toolsFrame();
    EXPECT_EQ(rendering.SDFIterations, 7);

    // The keys go down once the drag has begun: Ctrl held at the press types a value instead.
    for (const bool shiftToo : {false, true}) {
        rendering.SDFIterations = 50;
        pointer = field;
        frameSeconds = 1.0; // long after the last press: not a double click, which types
        toolsFrame();
        frameSeconds = 1.0 / 60.0;
        down = true;
        toolsFrame();
        keyboardState.keys[KeyControl].current = 1;
        keyboardState.keys[KeyShift].current = shiftToo ? 1 : 0;
        io.KeyCtrl = true; // as the GUI frame feeds them
        io.KeyShift = shiftToo;
        for (int step = 1; step <= 8; ++step) {
            pointer = ImVec2(field.x + float(step), field.y);
            toolsFrame();
        }
        down = false;
        toolsFrame();
        io.KeyCtrl = io.KeyShift = false;
        keyboardState.clear();
        // The drag starts past its threshold of 3 pixels; each pixel after it adds 10.
        EXPECT_EQ((rendering.SDFIterations - 50) % 10, 0) << shiftToo;
        EXPECT_GE(rendering.SDFIterations, 50 + 10 * 4) << shiftToo;
        EXPECT_LE(rendering.SDFIterations, 50 + 10 * 8) << shiftToo;
    }
}

TEST_F(ToolbarFramesGLTest, TheSDFTooltipsGiveTheRealIterationsAndTheVoxelizeSegments)
{
    EXPECT_EQ(sdfSegmentsTooltip(8), "SDF Bezier Segments (Render) / Voxelize: 64");
    EXPECT_EQ(sdfIterationsTooltip(37), "SDF Raymarching Iterations\nReal Iterations: 37");
}

// The playback buttons show looping and playing; playing backwards is disabled.
TEST_F(ToolbarFramesGLTest, TheAnimateHeaderMirrorsThePlaybackState)
{
    UI& ui = UI::instance();
    ui.AnimateTab->setChecked(true, false);
    Animation& animation = Animation::instance();
    const bool looping = animation.looping, playing = animation.playing;
    for (const bool state : {true, false}) {
        animation.looping = state;
        animation.playing = !state;
        toolsFrame();
        EXPECT_EQ(ui.AnimateLoop->checked, state);
        EXPECT_EQ(ui.AnimatePlay->checked, !state);
        EXPECT_EQ(ui.AnimatePause->checked, state);
        EXPECT_FALSE(ui.AnimatePlayReverse->enabled);
    }
    animation.looping = looping;
    animation.playing = playing;
}

// A click on the −Z disc looks from behind: yaw π, pitch 0 in the yaw-pitch mode. A right click on
// the square locks the view, and the gizmo then ignores left clicks; another unlocks it.
TEST_F(ToolbarFramesGLTest, TheGizmoTurnsTheCameraUnlessTheSquaresRightClickLockedTheView)
{
    camera.mode = 1;
    camera.yaw = 0.6;
    camera.pitch = 0.4;
    camera.updateFromYawPitch();
    toolsFrame();
    toolsFrame();
    const ImVec2 centre = centreOf("navRMB");
    const auto minusZ = [&] {
        const std::array<GizmoAxisEnd, 6> ends = gizmoAxisEnds(camera.orientation, centre, 90.0f);
        for (const GizmoAxisEnd& end : ends)
            if (end.axis == 2 && !end.positive)
                return end.position;
        return ImVec2();
    };
    const ImVec2 disc = minusZ();
    const std::array<GizmoAxisEnd, 6> ends = gizmoAxisEnds(camera.orientation, centre, 90.0f);
    const int under = gizmoEndUnder(ends, disc, 90.0f);
    ASSERT_GE(under, 0);
    ASSERT_TRUE(ends[size_t(under)].axis == 2 && !ends[size_t(under)].positive) << "the −Z disc is not covered";

    click(
        centre, [&] { toolsFrame(); }, true);
    EXPECT_EQ(viewLocked, 1);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "Viewport locked");
    const dmat3 before = camera.orientation;
    click(disc, [&] { toolsFrame(); });
    EXPECT_EQ(camera.orientation, before) << "locked";

    click(
        centre, [&] { toolsFrame(); }, true);
    EXPECT_EQ(viewLocked, 0);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "Viewport unlocked");
    click(disc, [&] { toolsFrame(); });
    EXPECT_NEAR(std::abs(camera.yaw), HALF_TURN, 1e-9);
    EXPECT_NEAR(camera.pitch, 0.0, 1e-9);
    const dvec3 z = camera.orientation.axis(2);
    EXPECT_NEAR(z.x, 0.0, 1e-9);
    EXPECT_NEAR(z.y, 0.0, 1e-9);
    EXPECT_NEAR(z.z, -1.0, 1e-9);
}

// In the headset the action window is 264 wide and the quick bar one 180 x 30 row of its own.
TEST_F(ToolbarFramesGLTest, InTheHeadsetTheActionWindowIsWiderAndTheQuickBarOneRow)
{
    toolsFrame(true);
    toolsFrame(true);
    const ImGuiWindow* actions = ImGui::FindWindowByName("wActions");
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->Size.x, 264.0f);
    const ImGuiWindow* quick = childWindow("tQuick");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->Size.x, 180.0f);
    EXPECT_EQ(quick->Size.y, 30.0f);
    EXPECT_EQ(std::string(quick->ParentWindow->Name), "wActions") << "the column sits inside the window";
    // SolidWire is second in the headset's row, fifth in the desktop's.
    const ControlRect solidWire = controlRects["SolidWire"];
    EXPECT_EQ(solidWire.min.x, quick->Pos.x + (solidWire.max.x - solidWire.min.x));
    EXPECT_EQ(solidWire.min.y, quick->Pos.y);
    EXPECT_EQ(controlRects.count("ViewAll"), 0u) << "the headset's row, not the desktop's";
    EXPECT_EQ(controlRects.count("navRMB"), 0u) << "no gizmo square";
}

} // namespace
} // namespace tav::test
