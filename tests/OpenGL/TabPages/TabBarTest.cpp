// The tab bar's headers on a headless GUI, pressed where their buttons were drawn: "Clear
// History", the Animate header's "Clear" and the Shaders header's switches through the deferred
// queue, and the Shaders header's standalone texture and include choosers.

#include "OpenGL/TabPages/TabBar.h"

#include "Animation/Animation.h"
#include "Communicate.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/TabPages/TabPagesFixture.h"
#include "Scene/History/SceneHistory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tav::test {
namespace {

class TabBarTest : public TabPagesTest {
protected:
    void TearDown() override
    {
        History::instance().clearCommands();
        Animation::instance().clear();
        TabPagesTest::TearDown();
    }

    void headerFrame()
    {
        frame([] { drawTabBar(nullptr); }, ImVec2(180, PAGE_PANEL_HEIGHT));
    }
    // Two frames lay the header out and let it be hovered; then a press and a release on the
    // control, a frame each.
    void clickControl(const std::string& id)
    {
        headerFrame();
        headerFrame();
        const auto found = controlRects.find(id);
        ASSERT_NE(found, controlRects.end()) << id;
        pointer = found->second.centre();
        headerFrame();
        down = true;
        headerFrame();
        down = false;
        headerFrame();
        pointer = ImVec2(-1, -1);
    }
    // An active window of the GUI whose name holds the text.
    static bool windowShown(const char* part) { return findGuiWindow("", {part}, true) != nullptr; }
};

// Each dropped command is announced while the history notifies, none while it does not.
TEST_F(TabBarTest, ClearHistoryOverThreeCommandsLeavesTheHistoryEmptyAndRecording)
{
    History& history = History::instance();
    showOnly(UI::instance().HistoryTab);
    struct Case {
        int commands;
        bool notify;
        int pops;
    };
    for (const Case& c : {Case{3, true, 3}, Case{3, false, 0}, Case{0, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.commands) + (c.notify ? " commands, notifying" : " commands, silent"));
        history.clearCommands();
        for (int i = 0; i < c.commands; ++i)
            history.pushCommand(std::make_unique<Command>());
        ASSERT_EQ(history.count(), c.commands);
        history.notify = c.notify;
        QSignalSpy pops(&Communicate::instance(), &Communicate::historyPop);

        clickControl("ClearAllHistory");
        EXPECT_EQ(history.count(), c.commands) << "the button's action waits for the frame's end";
        runDeferredActions();
        history.notify = true;
        EXPECT_EQ(history.count(), 0);
        EXPECT_EQ(history.index, -1);
        EXPECT_TRUE(history.isRecording());
        EXPECT_EQ(pops.count(), c.pops);
    }
}

// The header shows the animation playing; "Clear" stops it at once, empties the keys and checks
// "AnimatePause", whose own action runs after the next frame.
TEST_F(TabBarTest, ClearDuringPlaybackLeavesAnimatePauseCheckedAndNoKeys)
{
    Animation& animation = Animation::instance();
    animation.keys.resize(2);
    animation.current = 1;
    animation.playing = true;
    showOnly(UI::instance().AnimateTab);

    clickControl("ClearAnimation");
    EXPECT_FALSE(UI::instance().AnimatePause->checked) << "the header shows the playback";
    runDeferredActions();
    EXPECT_TRUE(animation.keys.empty());
    EXPECT_EQ(animation.current, -1);
    EXPECT_FALSE(animation.playing);
    EXPECT_TRUE(UI::instance().AnimatePause->checked);
    EXPECT_FALSE(uiActionQueue.empty()) << "the pause's own action, for the next frame";
    headerFrame();
    runDeferredActions();
    EXPECT_FALSE(animation.playing);
    EXPECT_TRUE(UI::instance().AnimatePause->checked);
}

// The switches store their checked state after the frame; "Reset(0)" has every custom layer start
// again from cleared buffers.
TEST_F(TabBarTest, TheShaderSwitchesAndResetZeroActAfterTheFrame)
{
    Rendering& rendering = Rendering::instance();
    const Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(Rendering::FINAL, false)));
    layer->clearPending = false;
    rendering.shaderLayerGroup(Rendering::FINAL).push_back(layer);
    showOnly(UI::instance().ShadersTab);
    ASSERT_TRUE(ObjectShadersActive && ShaderLayersActive);

    clickControl("ObjectShadersActive");
    runDeferredActions();
    EXPECT_FALSE(ObjectShadersActive);
    EXPECT_TRUE(ShaderLayersActive);
    clickControl("ShaderLayersActive");
    clickControl("ObjectShadersActive");
    runDeferredActions();
    EXPECT_TRUE(ObjectShadersActive);
    EXPECT_FALSE(ShaderLayersActive);
    clickControl("ResetAllCustomShaderLayers");
    EXPECT_FALSE(layer->clearPending);
    runDeferredActions();
    EXPECT_TRUE(layer->clearPending);

    clickControl("ShaderLayersActive");
    runDeferredActions();
    EXPECT_TRUE(ShaderLayersActive);
    rendering.shaderLayerGroup(Rendering::FINAL).pop_back();
}

TEST_F(TabBarTest, TheShadersHeadersTexturesAndIncludesButtonsOpenTheirChoosers)
{
    showOnly(UI::instance().ShadersTab);
    headerFrame();
    EXPECT_FALSE(windowShown("##textures"));
    clickControl("Textures##InTab");
    headerFrame();
    EXPECT_TRUE(windowShown("##textures")) << "the texture chooser's list";

    closePopupRequest = true;
    headerFrame();
    headerFrame();
    EXPECT_FALSE(windowShown("##textures"));
    clickControl("Includes##InTab");
    headerFrame();
    EXPECT_TRUE(windowShown("##includes")) << "the include chooser's list";
}

} // namespace
} // namespace tav::test
