// The Shaders tab's page on a headless GUI, pressed where its controls were drawn: new and loaded
// layers with their stage headers, the buttons of a layer's row and what they queue, the mipmap
// switches' visibility, the code button, the common includes, the groups' run switches and the
// shader mouse.

#include "OpenGL/TabPages/ShadersTabPage.h"

#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/TabPages/TabPagesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Indexed by group number; the titles end the control ids, as in "NewShaderLayer##PreScene". The
// array takes its size from Rendering::GROUPS, so a group added there without a title here would
// leave a null pointer, from which no std::string may be built.
constexpr std::array<const char*, Rendering::GROUPS> GROUP_TITLES = {"PreScene", "PostScene", "PostComposit", "Final"};
// ImGui's default packing puts red in the lowest byte, then green, blue and alpha: 0xFF227722 is
// an opaque dark green and 0xFF222277 an opaque dark red.
constexpr ImU32 COMPILED_BUTTON = 0xFF227722u;
constexpr ImU32 FAILED_BUTTON = 0xFF222277u;

// Gives each test empty layer groups and no common includes, so the first layer a test appends to
// a group has index 0 and its control ids can be written out in advance.
class ShadersTabPageTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        showOnly(UI::instance().ShadersTab);
        Rendering& rendering = Rendering::instance();
        for (int g = 0; g < Rendering::GROUPS; ++g) {
            // Kept before it is cleared; the other way round, the empty group would be what is
            // kept.
            saved.keep(rendering.shaderLayerGroup(g));
            rendering.shaderLayerGroup(g).clear();
        }
        saved.keep(rendering.ShaderLayerGroupEnabled);
        saved.keep(ShaderIncludeManager::instance().includes);
        ShaderIncludeManager::instance().includes.clear();
        saved.keep(ShaderLayerMouseMode);
        saved.keep(ShaderLayerMouse);
        saved.keep(rendering.MousePosition);
        // Reset here and again in TearDown, so that a request made by a code button in one test
        // cannot satisfy the expectations of another.
        gIncludeRequest = IncludeRequest();
    }
    void TearDown() override
    {
        gIncludeRequest = IncludeRequest();
        // The code button leaves its layer in this global, which would otherwise still refer to it
        // after the test.
        editedShaderLayer.reset();
        TabPagesTest::TearDown();
    }

    static ShaderLayerGroup& group(int g) { return Rendering::instance().shaderLayerGroup(g); }
    // The tail of a layer row's ids: group title, then index within the group, so suffix(2, 0) is
    // "PostComposit0".
    static std::string suffix(int g, int index) { return GROUP_TITLES[size_t(g)] + std::to_string(index); }

    // Whether the page drew the control in a frame of its own.
    bool drawn(const std::string& id)
    {
        // The frame must come first, since the answer is read from what it records. Tests also
        // read controlRects directly after this call and mean the same frame.
        recordedFrame();
        return controlDrawn(id);
    }
    void rightClickControl(const std::string& id)
    {
        pageFrame();
        // Guards the at() below, which throws for an unknown id. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(controlDrawn(id)) << id;
        rightClickAt(controlRects.at(id).centre());
    }
};

TEST_F(ShadersTabPageTest, ANewLayerTakesTheSceneHeaderInGroupsZeroAndOneAndTheFinalOneInTwoAndThree)
{
    const Rendering& rendering = Rendering::instance();
    ASSERT_FALSE(rendering.OpaqueIO.isEmpty());
    // If the two headers were equal, the comparison in the loop would pass whichever one a group
    // was given.
    ASSERT_NE(rendering.OpaqueIO, rendering.FinalShaderIO);
    for (int g = 0; g < Rendering::GROUPS; ++g) {
        SCOPED_TRACE(GROUP_TITLES[size_t(g)]);
        clickControl(std::string("NewShaderLayer##") + GROUP_TITLES[size_t(g)]);
        ASSERT_EQ(group(g).size(), 1u);
        const ShaderLayer& layer = *group(g).front();
        EXPECT_EQ(layer.shaderIO, g < 2 ? rendering.OpaqueIO : rendering.FinalShaderIO);
        EXPECT_EQ(layer.group, g);
        EXPECT_FALSE(layer.enabled) << "a new layer starts switched off";
        EXPECT_EQ(layer.compileResult, -1) << "and not compiled";
    }
    // The layers were appended during the frame itself; nothing was left for the deferred queue.
    EXPECT_TRUE(uiActionQueue.empty());
}

TEST_F(ShadersTabPageTest, OpenShaderLayerAppendsTheLayerToLoadSwitchedOffWithControlAndQueuesTheLoadEitherWay)
{
    // Two layers already present make the expected index telling: the first case must choose 2 and
    // the second 3, neither of which a default of 0 could match.
    appendNewShaderLayer(1);
    appendNewShaderLayer(1);
    struct Case {
        bool control;
        bool switchedOn;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.control ? "Control held" : "no modifier");
        const size_t before = group(1).size();
        uiActionQueue.clear();
        holdKeys(c.control, false);
        clickControl("OpenShaderLayer##PostScene");
        // Released before the ASSERT below, which would otherwise leave the test with Control
        // still held.
        releaseKeys();
        ASSERT_EQ(group(1).size(), before + 1);
        EXPECT_EQ(group(1).back()->enabled, c.switchedOn);
        EXPECT_EQ(gChosenShaderLayer, int32_t(before)) << "the new layer is the one to load into";
        EXPECT_EQ(gChosenShaderLayerGroup, 1);
        EXPECT_EQ(uiActionQueue, std::deque<UIAction>{uiActionShaderLayerLoad});
    }
}

// Input mipmaps are a switch of the two last groups' layers that read their input; a layer that
// keeps its output has its own mipmap switch and a reset instead.
TEST_F(ShadersTabPageTest, TheInputMipmapSwitchShowsOnlyInGroupsTwoAndThreeForLayersThatDoNotKeepTheirOutput)
{
    for (int g = 0; g < Rendering::GROUPS; ++g)
        for (const bool keeps : {false, true}) {
            SCOPED_TRACE(std::string(GROUP_TITLES[size_t(g)]) + (keeps ? " keeping its output" : ""));
            // Emptied for each of the eight combinations, so the layer under test is at index 0.
            group(g).clear();
            appendNewShaderLayer(g)->ownOutput = keeps;
            // Draws the frame that the two controlRects counts below also look at, so it has to
            // stay ahead of them.
            const bool inputSwitch = drawn("M##ShaderLayerMipMaps" + suffix(g, 0));
            EXPECT_EQ(inputSwitch, g >= 2 && !keeps);
            // The page and the predicate must agree: both say yes only for groups 2 and 3 with
            // keeps false.
            EXPECT_EQ(inputSwitch, offersInputMipmaps(g, *group(g).front()));
            EXPECT_EQ(controlRects.count("M##ShaderLayerGenerateMipMaps" + suffix(g, 0)), keeps ? 1u : 0u);
            EXPECT_EQ(controlRects.count("0##" + suffix(g, 0)), keeps ? 1u : 0u);
        }
}

TEST_F(ShadersTabPageTest, TheMipmapResetAndSwitchButtonsChangeTheirLayerInTheFrame)
{
    const Shared<ShaderLayer> reading = appendNewShaderLayer(2);
    const Shared<ShaderLayer> keeping = appendNewShaderLayer(3);
    keeping->ownOutput = true;
    // Lowered first, so that a true value after the click on "0" can only come from the reset.
    keeping->clearPending = false;

    clickControl("M##ShaderLayerMipMaps" + suffix(2, 0));
    EXPECT_TRUE(reading->mipmaps);
    clickControl("M##ShaderLayerGenerateMipMaps" + suffix(3, 0));
    EXPECT_TRUE(keeping->mipmaps);
    clickControl("0##" + suffix(3, 0));
    EXPECT_TRUE(keeping->clearPending);
    // The layer's title button is a toggle: the first click switches the layer on, the second off
    // again.
    clickControl("Layer 0##" + suffix(2, 0));
    EXPECT_TRUE(reading->enabled);
    clickControl("Layer 0##" + suffix(2, 0));
    EXPECT_FALSE(reading->enabled);
    EXPECT_TRUE(uiActionQueue.empty());
}

// The row's delete and arrows wait for the frame's end, with the layer they were pressed on.
TEST_F(ShadersTabPageTest, DeleteAndTheArrowsQueueTheirActionOnTheLayerAndControlDuplicatesInstead)
{
    // Two layers, so that the row pressed, index 1, is told apart from the first. It is also the
    // last row, and its down arrow still queues a move.
    appendNewShaderLayer(3);
    appendNewShaderLayer(3);
    struct Case {
        const char* button;
        bool control;
        UIAction queued;
    };
    const std::vector<Case> cases = {
        {"x##ShaderLayerDelete", false, uiActionShaderLayerDelete},
        {"##ShaderLayerMoveUp", false, uiActionShaderLayerMoveUp},
        {"##ShaderLayerMoveUp", true, uiActionShaderLayerMoveUpDuplicate},
        {"##ShaderLayerMoveDown", false, uiActionShaderLayerMoveDown},
        {"##ShaderLayerMoveDown", true, uiActionShaderLayerMoveDownDuplicate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.control ? " with Control" : ""));
        uiActionQueue.clear();
        // Cleared to -1 for each case, as the previous press left the same layer and group chosen
        // and would hide a button that sets neither.
        gChosenShaderLayer = gChosenShaderLayerGroup = -1;
        holdKeys(c.control, false);
        clickControl(c.button + suffix(3, 1));
        releaseKeys();
        EXPECT_EQ(uiActionQueue, std::deque<UIAction>{c.queued});
        EXPECT_EQ(gChosenShaderLayer, 1);
        EXPECT_EQ(gChosenShaderLayerGroup, 3);
        EXPECT_EQ(group(3).size(), 2u) << "nothing changes before the action runs";
    }
}

TEST_F(ShadersTabPageTest, ACodeButtonTidiesTheCodeAsksARecompileDropsTheOldMessagesAndEditsThatLayer)
{
    appendNewShaderLayer(0);
    const Shared<ShaderLayer> layer = appendNewShaderLayer(0);
    // Blanks at the ends of lines go, and the run of newlines at the end shrinks to one: "float a;
    // " becomes "float a;" and the tab after "{}" disappears.
    layer->code = "float a;   \nvoid main() {}\t\n\n\n";
    layer->compileResult = 1;
    layer->recompileRequested = false;
    const ShaderCode other;
    // Messages are keyed by the address of their code together with a number. Both entries share
    // the number 7, so only the address can decide which one is dropped.
    compileErrorTable()[{layer.object, 7}] = Shader::ErrorMap();
    compileErrorTable()[{&other, 7}] = Shader::ErrorMap();

    clickControl("{..}##" + suffix(0, 1));
    EXPECT_EQ(layer->code.toStdString(), "float a;\nvoid main() {}\n");
    EXPECT_TRUE(layer->recompileRequested);
    EXPECT_EQ(compileErrorTable().count({layer.object, 7}), 0u);
    EXPECT_EQ(compileErrorTable().count({&other, 7}), 1u) << "other code keeps its messages";
    EXPECT_EQ(editedShaderLayer.object, layer.object);
    EXPECT_EQ(gChosenShaderLayer, 1);
    EXPECT_EQ(gChosenShaderLayerGroup, 0);
    // The key holds the address of the local "other", which would dangle in the global table once
    // the test returns.
    compileErrorTable().erase({&other, 7});
}

TEST_F(ShadersTabPageTest, TheCodeButtonShowsTheLastCompileAndANeverCompiledLayerKeepsTheDefaultColours)
{
    const Shared<ShaderLayer> layer = appendNewShaderLayer(1);
    struct Case {
        int32_t compileResult;
        bool compiledColour;
        bool failedColour;
    };
    // A result of -1 stands for never compiled, 0 for failed and 1 for compiled; only the last two
    // give the button a colour of its own.
    for (const Case& c : {Case{-1, false, false}, Case{0, false, true}, Case{1, true, false}}) {
        SCOPED_TRACE(c.compileResult);
        layer->compileResult = c.compileResult;
        // Records the frame whose colours the next two lines ask about.
        EXPECT_TRUE(drawn("{}##" + suffix(1, 0))) << "empty code";
        EXPECT_EQ(drewColour(COMPILED_BUTTON), c.compiledColour);
        EXPECT_EQ(drewColour(FAILED_BUTTON), c.failedColour);
    }
}

TEST_F(ShadersTabPageTest, AGroupsRunButtonShowsItsFlagAndAClickSetsTheFlag)
{
    Rendering& rendering = Rendering::instance();
    rendering.ShaderLayerGroupEnabled = {true, true, false, true};
    // The buttons take over the flags while the page is drawn, so their checked state means
    // something only after a frame.
    pageFrame();
    EXPECT_FALSE(UI::instance().RunPostComposit->checked);
    EXPECT_TRUE(UI::instance().RunFinal->checked);
    // Clicks invert the flag shown: group 2 goes from off to on, and group 0, whose button is
    // "RunPreOpaque", from on to off.
    clickControl("RunPostComposit");
    EXPECT_TRUE(rendering.ShaderLayerGroupEnabled[2]);
    clickControl("RunPreOpaque");
    EXPECT_FALSE(rendering.ShaderLayerGroupEnabled[0]);
    EXPECT_TRUE(uiActionQueue.empty());
}

TEST_F(ShadersTabPageTest, CommonIncludesAreAddedEditedAndDeletedFromTheirButtons)
{
    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    clickControl("NewInclude");
    clickControl("NewInclude");
    ASSERT_EQ(manager.includes.size(), 2u);
    EXPECT_EQ(manager.includes[1].text, "");
    // Text turns the button's label from "{}" into "{..}", and with it the control's id; the empty
    // include 0 keeps "{}".
    manager.includes[1].text = "float noise();\n";
    EXPECT_TRUE(drawn("Common 0  {}"));
    EXPECT_TRUE(controlRects.count("Common 1  {..}"));

    clickControl("Common 1  {..}");
    EXPECT_TRUE(gIncludeRequest.editCommon);
    EXPECT_EQ(gIncludeRequest.path, "Common 1");
    EXPECT_EQ(gIncludeRequest.commonIndex, 1);
    EXPECT_EQ(gChosenCommonInclude, 1);
    EXPECT_TRUE(uiActionQueue.empty());

    // The edit click above already left 1 here, so without this the delete button's own choice
    // would go untested.
    gChosenCommonInclude = -1;
    clickControl("x##CommonDelete1");
    EXPECT_EQ(gChosenCommonInclude, 1);
    EXPECT_EQ(uiActionQueue, std::deque<UIAction>{uiActionCommonDelete});
    EXPECT_EQ(manager.includes.size(), 2u) << "the main window deletes it after the frame";
}

TEST_F(ShadersTabPageTest, TheShaderMouseLinesShowPixelsInFiveCharactersAndThePositionOverTheView)
{
    // Pixels are padded to five characters, and the position is the pixel over the view's size: 12
    // / 1000 = 0.012 and 480 / 800 = 0.600.
    const std::array<std::string, 2> lines = shaderMouseLines(vec2(12, 480), 1000, 800);
    EXPECT_EQ(lines[0], "X:   12 Y:  480");
    EXPECT_EQ(lines[1], "x:0.012 y:0.600");
    // 999.6 / 1000 = 0.9996, which rounds to 1.000 at three decimals.
    EXPECT_EQ(shaderMouseLines(vec2(999.6f, 0), 1000, 800)[1], "x:1.000 y:0.000");

    // The same size and pixel as above, so the page must show the very lines the function
    // returned.
    view.Width = 1000;
    view.Height = 800;
    Rendering::instance().MousePosition = vec2(12, 480);
    const std::string text = pageText();
    EXPECT_NE(text.find("X:   12 Y:  480"), std::string::npos) << text;
    EXPECT_NE(text.find("x:0.012 y:0.600"), std::string::npos) << text;
}

TEST_F(ShadersTabPageTest, OnlyTheManualModeOffersThePositionAndARightClickOnXCentresItHorizontally)
{
    ShaderLayerMouseMode = ShaderLayerMouseContinuous;
    EXPECT_FALSE(drawn("x"));
    ShaderLayerMouseMode = ShaderLayerMouseManual;
    ShaderLayerMouse = vec2(0.2f, 0.9f);
    EXPECT_TRUE(drawn("x"));
    rightClickControl("x");
    // Exact comparison is sound here: 0.5 has an exact float value, and y must still be the 0.9f
    // stored above, untouched by the click.
    EXPECT_EQ(ShaderLayerMouse.x, 0.5f);
    EXPECT_EQ(ShaderLayerMouse.y, 0.9f);
}

} // namespace
} // namespace tav::test
