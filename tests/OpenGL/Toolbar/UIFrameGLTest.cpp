// The GUI library on the real context: the key map the key handler relies on, a GUI frame drawn
// by the OpenGL back end into the framebuffer that is bound, the tool list entry deleted after the
// frame, and the window settings file.

#include "DataFolder.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/GLTest.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class UIFrameTest : public tav::test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        UI::initImGui();
    }
    void TearDown() override { UI::shutdownImGui(); }

    // A fresh GUI context over the given window settings file.
    static void restartWithSettings(const QByteArray& settings)
    {
        UI::shutdownImGui();
        QDir().mkpath(QString::fromStdString(dataFolder));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settings);
        file.close();
        UI::initImGui();
    }
    static QString settingsPath() { return QString::fromStdString(dataFolder + "vandrelis_imgui.ini"); }
    static void drawProbeWindow()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(200, 200);
        io.DeltaTime = 1.0f / 60.0f;
        UI::newFrame();
        ImGui::Begin("Probe");
        ImGui::End();
        ImGui::Render();
    }
};

// An empty settings file (the library writes one when no window was open) leaves the defaults;
// a window's place is read back from the file and written to it when the GUI ends.
TEST_F(UIFrameTest, WindowSettingsComeFromTheFileAndGoBackToIt)
{
    restartWithSettings(QByteArray());
    drawProbeWindow();
    restartWithSettings("[Window][Probe]\nPos=12,34\nSize=50,40\nCollapsed=0\n");
    drawProbeWindow();
    ImGuiWindow* probe = ImGui::FindWindowByName("Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Pos.x, 12.0f);
    EXPECT_EQ(probe->Pos.y, 34.0f);
    probe->Pos = ImVec2(20, 30);
    UI::shutdownImGui();
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[Window][Probe]\nPos=20,30"));
    UI::initImGui();
}

TEST_F(UIFrameTest, TheKeyMapHoldsTheVirtualKeyCodes)
{
    const std::array<int, 22> expected = {9, 37, 39, 38, 40, 33, 34, 36, 35, 45, 46,
                                          8, 32, 13, 27, 13, 65, 67, 86, 88, 89, 90};
    const ImGuiIO& io = ImGui::GetIO();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(io.KeyMap[i], expected[i]) << i;
}

TEST_F(UIFrameTest, AFrameIsDrawnIntoTheBoundFramebufferAndKeepsTheCanvasFlag)
{
    constexpr int side = 64;
    tav::FBOTexture target(tav::FBO::dsNone, side, side);
    target.addTexture(Shared<tav::Texture2D>(
        new tav::Texture2D(side, side, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    ASSERT_TRUE(target.enableDraw());
    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(side, side);
    io.DeltaTime = 1.0f / 60.0f;
    canvasHovered = true;
    UI::newFrame();
    EXPECT_FALSE(canvasHovered) << "each frame starts with the canvas not hovered";
    ImGui::SetNextWindowPos(ImVec2(0, side / 2));
    ImGui::SetNextWindowSize(ImVec2(side, side / 2));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 0, 0, 255));
    ImGui::Begin("Window", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
    ImGui::PopStyleColor();
    canvasHovered = true;
    UI::endFrame();
    EXPECT_TRUE(canvasHoveredLastFrame);

    target.enableRead();
    std::vector<uint8_t> pixels(size_t(side * side * 4));
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    QImage(pixels.data(), side, side, QImage::Format_RGBA8888)
        .mirrored()
        .save(QCoreApplication::applicationDirPath() + "/gui-frame.png");
    // GL's first row is the bottom: the window covers the lower half.
    const uint8_t* inside = &pixels[size_t((side / 4 * side + side / 2) * 4)];
    const uint8_t* outside = &pixels[size_t((3 * side / 4 * side + side / 2) * 4)];
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(outside[3], 0) << "the GUI's framebuffer stays clear outside its windows";

    UI::newFrame();
    UI::endFrame();
    EXPECT_FALSE(canvasHoveredLastFrame);
    tav::FBO::unbind(2);
}

// The custom tool whose entry is marked during a frame is unregistered once that frame is
// rendered, and only once (the sanitizers watch the view it destroys); a frame without a mark
// changes nothing.
TEST_F(UIFrameTest, TheMarkedToolListEntryIsDeletedOnceAfterItsFrame)
{
    uiToolsList& customTools = tav::ToolsPanel::instance().customTools;
    const size_t before = customTools.entries.size();
    auto* entry = new tav::ToolView(false, tav::ToolViewCustomTool);
    entry->activeTool = new tav::Tool(Shared<tav::Element>(), mat34(), mat34(), tav::Material());
    customTools.insert(entry, -1);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(64, 64);
    io.DeltaTime = 1.0f / 60.0f;

    UI::newFrame();
    UI::endFrame();
    EXPECT_EQ(customTools.entries.size(), before + 1);

    UI::newFrame();
    pendingToolViewDelete = entry;
    UI::endFrame();
    EXPECT_EQ(customTools.entries.size(), before);
    EXPECT_EQ(pendingToolViewDelete, nullptr);

    UI::newFrame();
    UI::endFrame();
    EXPECT_EQ(customTools.entries.size(), before);
    // The unregistered tool belongs to the history's delete step, when it kept one.
    tav::History::instance().clearCommands();
}

// The toolbar's icons lose their GL objects with the GUI context and keep their pixels, so the
// next context uploads them again.
TEST_F(UIFrameTest, IconsOutliveTheGuiContextAndUploadAgainInTheNext)
{
    const Shared<tav::Texture2D> undo = static_cast<uiImageButton*>(UI::instance().button("Undo"))->icon;
    ASSERT_TRUE(undo);
    ASSERT_NE(undo->id(), 0u);
    const std::vector<uint8_t> pixels = undo->data;
    ASSERT_FALSE(pixels.empty());
    UI::shutdownImGui();
    EXPECT_FALSE(undo->compiled);
    EXPECT_EQ(undo->data, pixels);
    UI::initImGui();
    ASSERT_NE(undo->id(), 0u);
    std::vector<uint8_t> uploaded;
    ASSERT_TRUE(undo->readBack(uploaded));
    EXPECT_EQ(uploaded, pixels);
}

} // namespace
