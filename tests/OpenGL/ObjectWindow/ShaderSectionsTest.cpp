// The object window's two "Shader" sections in GUI frames: an SDF tree's playground export, taken
// from its root whichever member shows it and handed to the queued action once; and the SDF map's
// code item with its label, its colours after a compile and what its clicks do.

#include "OpenGL/ObjectWindow/ShaderSections.h"

#include "OpenGL/Editors/CodeWindowFixture.h"
#include "OpenGL/Editors/ShaderLayerEditorText.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tav::test {
namespace {

// Does nothing, because only its address matters: the test counts how often this pointer stands in
// the action queue.
void exportSpy() {}

// The action queue, the pending clipboard text and the history are shared by the whole program, so
// they are emptied both before and after each test. Otherwise an export queued by one test would
// be counted in the next.
class ShaderSectionsTest : public SDFProgramsSuite<CodeWindowTest> {
protected:
    void SetUp() override
    {
        SDFProgramsSuite::SetUp();
        // The sections are drawn in the panel itself.
        panelSize = ImVec2(400, 600);
        resetHistory();
        uiActionQueue.clear();
        UI::instance().pendingClipboardText.clear();
    }
    void TearDown() override
    {
        uiActionQueue.clear();
        UI::instance().pendingClipboardText.clear();
        resetHistory();
        // The tree is freed here, after the history is reset and before the base fixture is taken
        // down, instead of being left to the member's destructor, which would run only after both.
        root.reset();
        CodeWindowTest::TearDown();
    }

    // A frame's body drawing the section with its header open, as after a click on it.
    static std::function<void()> openSection(const std::function<void(int&)>& section)
    {
        // The section is captured by copy, so the returned body doesn't depend on the argument's
        // lifetime. SetNextItemOpen holds only for the next item, so it is repeated in each frame
        // right before the section, and the counter restarts at 0 each time.
        return [section] {
            int counter = 0;
            ImGui::SetNextItemOpen(true);
            section(counter);
        };
    }

    std::unique_ptr<Root> root = std::make_unique<Root>();
};

TEST_F(ShaderSectionsTest, ExportFromAMemberPutsTheRootsTextOnTheClipboardAndQueuesTheActionOnce)
{
    SDFTool* treeRoot = addSDFTool(root.get(), SDF_ADD);
    treeRoot->primitive.dims = vec3(2, 2, 2);
    SDFTool* leaf = addSDFTool(treeRoot, SDF_ADD, 1);
    walkToDrawList(*root, treeRoot);
    const std::string expected = treeRoot->exportShadertoyCommon();
    ASSERT_FALSE(expected.empty());
    // The leaf has no export text of its own, so the clipboard text checked below can only have
    // come from the root, although the section is drawn for the leaf.
    ASSERT_EQ(leaf->exportShadertoyCommon(), "");
    const auto section = [&](int& counter) { drawSdfExportSection(counter, *leaf, exportSpy); };
    const ImGuiWindow* panel = window("Panel");
    const auto body = openSection(section);
    // One frame is drawn before the search, so the panel is already laid out when findItem looks
    // for the label. A negative x means it wasn't found.
    windowFrame(body);
    const ImVec2 item = findItem(" Export to Shadertoy", panel->ID, ImRect(ImVec2(0, 0), ImVec2(40, 120)), body);
    ASSERT_GE(item.x, 0);
    clickAt(item, body);
    EXPECT_EQ(UI::instance().pendingClipboardText, expected);
    EXPECT_EQ(std::count(uiActionQueue.begin(), uiActionQueue.end(), &exportSpy), 1);
}

TEST_F(ShaderSectionsTest, ATreeOutsideTheFastModeShowsNoExportSection)
{
    SDFTool* treeRoot = addSDFTool(root.get(), SDF_ADD);
    // Any "Shader" in the drawn text would be the section's header, so the body is passed without
    // openSection: a header that must not exist needs no opening.
    treeRoot->evaluationMode = 1;
    const std::string text = drawnText([&] {
        int counter = 0;
        drawSdfExportSection(counter, *treeRoot, exportSpy);
    });
    EXPECT_EQ(text.find("Shader"), std::string::npos) << text;
}

TEST_F(ShaderSectionsTest, TheCodeItemNamesEmptyCodeAndIsColouredOnlyAfterACompile)
{
    EXPECT_STREQ(sdfMapCodeLabel(""), " Code {}");
    EXPECT_STREQ(sdfMapCodeLabel("float map(vec3 p);"), " Code {..}");
    SDFMapTool map("", mat34(), mat34(), Material());
    bool editorOpen = false;
    const auto section = [&](int& counter) { drawSdfMapShaderSection(counter, map, editorOpen); };
    // compileResult has three states: -1 shows neither colour, 0 the failed one and 1 the
    // succeeded one. The test writes the value directly, so nothing has to be compiled.
    struct Case {
        int compileResult;
        bool green, red;
    };
    for (const Case& c : {Case{-1, false, false}, Case{0, false, true}, Case{1, true, false}}) {
        map.objectShader.compileResult = c.compileResult;
        windowFrame(openSection(section));
        EXPECT_EQ(drewColour(COMPILE_SUCCEEDED_COLOUR), c.green) << c.compileResult;
        EXPECT_EQ(drewColour(COMPILE_FAILED_COLOUR), c.red) << c.compileResult;
    }
}

TEST_F(ShaderSectionsTest, TheCodeItemTrimsRecompilesAndOpensTheEditorAndAgainOnlyTrimsAndRecompiles)
{
    SDFMapTool map("float map(vec3 p) { return 1.0; }  \n\n", mat34(), mat34(), Material());
    bool editorOpen = false;
    const auto section = [&](int& counter) { drawSdfMapShaderSection(counter, map, editorOpen); };
    const ImGuiWindow* panel = window("Panel");
    const auto body = openSection(section);
    windowFrame(body);
    const ImVec2 item = findItem(" Code {..}", panel->ID, ImRect(ImVec2(0, 0), ImVec2(40, 120)), body);
    ASSERT_GE(item.x, 0);
    // Cleared after the search frames, so that the flag can only be set again by the click that
    // follows.
    map.objectShader.recompileRequested = false;
    clickAt(item, body);
    EXPECT_EQ(map.code, "float map(vec3 p) { return 1.0; }");
    EXPECT_TRUE(map.objectShader.recompileRequested);
    EXPECT_TRUE(editorOpen);

    // The code is still not empty, so the label and the item's position are unchanged and the
    // second click can reuse them. The editor is open by now and has to stay open: the click
    // doesn't toggle it.
    map.code += " \t\n";
    map.objectShader.recompileRequested = false;
    clickAt(item, body);
    EXPECT_EQ(map.code, "float map(vec3 p) { return 1.0; }");
    EXPECT_TRUE(map.objectShader.recompileRequested);
    EXPECT_TRUE(editorOpen);
}

} // namespace
} // namespace tav::test
