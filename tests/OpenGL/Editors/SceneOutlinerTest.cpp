// The include viewer "VIEW" and the common-include editor "EDIT" in GUI frames: the viewer closes
// in the frame that finds its file gone and keeps the editor shut while it is open; the editor
// closes when its include is no longer there (a delete or a load took it); a request of the
// choosers opens either; and the outliner's table lists the scene's tools without a row for the
// root.

#include "OpenGL/Editors/SceneOutliner.h"

#include "OpenGL/Editors/CodeWindowFixture.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace tav::test {
namespace {

class IncludeWindowsTest : public CodeWindowTest {
protected:
    void SetUp() override
    {
        CodeWindowTest::SetUp();
        includeWindows = IncludeWindows();
        ShaderIncludeManager::instance().includes.clear();
        ShaderIncludeManager::instance().includes.emplace_back("float common;");
    }
    void TearDown() override
    {
        includeWindows = IncludeWindows();
        ShaderIncludeManager::instance().includes.clear();
        CodeWindowTest::TearDown();
    }
    // Whether the window was drawn in the last frame.
    static bool drawn(const char* name)
    {
        const ImGuiWindow* shown = window(name);
        return shown && shown->Active;
    }
    void draw()
    {
        windowFrame([] { drawIncludeWindows(); });
    }

    QTemporaryDir folder;
};

TEST_F(IncludeWindowsTest, TheViewerClosesInTheFrameItsFileIsGoneAndKeepsTheEditorShut)
{
    const std::string path = folder.filePath("Viewed.glsl").toStdString();
    std::ofstream(path) << "float viewed;\n";
    includeWindows.viewerOpen = true;
    includeWindows.viewerPath = path;
    includeWindows.commonOpen = true;
    const std::string text = drawnText([] { drawIncludeWindows(); });
    EXPECT_NE(text.find("File: " + path), std::string::npos) << text;
    EXPECT_TRUE(drawn("VIEW"));
    EXPECT_FALSE(drawn("EDIT")) << "the viewer excludes the editor";
    EXPECT_FALSE(includeWindows.commonOpen);
    draw();
    EXPECT_TRUE(includeWindows.viewerOpen);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    draw();
    EXPECT_FALSE(includeWindows.viewerOpen) << "closed by the frame that found the file gone";
    draw();
    EXPECT_FALSE(drawn("VIEW"));
}

TEST_F(IncludeWindowsTest, TheEditorClosesWhenItsIncludeIsGone)
{
    includeWindows.commonOpen = true;
    includeWindows.commonIndex = 0;
    draw();
    EXPECT_TRUE(drawn("EDIT"));
    EXPECT_TRUE(includeWindows.commonOpen);
    ShaderIncludeManager::instance().includes.clear();
    draw();
    EXPECT_FALSE(includeWindows.commonOpen);
    draw();
    EXPECT_FALSE(drawn("EDIT"));
}

// The choosers, the include sections and the Shaders tab ask through gIncludeRequest; the next
// frame of the windows opens what was asked for, once.
TEST_F(IncludeWindowsTest, AnIncludeRequestOpensTheViewerOrTheEditorOnWhatWasAsked)
{
    const std::string path = folder.filePath("Asked.glsl").toStdString();
    std::ofstream(path) << "float asked;\n";
    ShaderIncludeManager::instance().includes.emplace_back("float second;");

    gIncludeRequest = IncludeRequest{"Common 1", 1, false, true};
    draw();
    EXPECT_TRUE(drawn("EDIT"));
    EXPECT_EQ(includeWindows.commonIndex, 1);
    EXPECT_FALSE(gIncludeRequest.editCommon) << "taken";

    gIncludeRequest = IncludeRequest{path, -1, true, false};
    draw();
    EXPECT_TRUE(drawn("VIEW"));
    EXPECT_EQ(includeWindows.viewerPath, path);
    EXPECT_FALSE(includeWindows.commonOpen) << "the viewer replaces the editor";
    EXPECT_FALSE(gIncludeRequest.openFile);
    gIncludeRequest = IncludeRequest();
}

std::string rowLabel(const Tool& tool) { return tool.typeName() + " " + std::to_string(tool.id); }

class SceneOutlinerTest : public CodeWindowTest {
protected:
    void SetUp() override
    {
        CodeWindowTest::SetUp();
        Scene::instance().clearScene(false);
    }
    void TearDown() override
    {
        Scene::instance().clearScene(false);
        CodeWindowTest::TearDown();
    }
};

TEST_F(SceneOutlinerTest, TheRootDrawsNoRowAndAParentsRowHoldsItsChildren)
{
    Tool* parent = Scene::instance().root->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    Tool* child = parent->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    const auto draw = [] { drawSceneOutliner(); };
    windowFrame(draw);
    // Collapsed at first: open it as a click on its title bar's arrow would.
    ImGui::SetWindowCollapsed("SCENE", false);
    windowFrame(draw);
    const std::string text = drawnText(draw);
    EXPECT_EQ(text.find("Root"), std::string::npos) << text;
    EXPECT_NE(text.find(rowLabel(*parent)), std::string::npos) << text;
    EXPECT_EQ(text.find(rowLabel(*child)), std::string::npos) << "under a closed node";
    EXPECT_GE(window("SCENE")->Size.x, 300.0f);
}

} // namespace
} // namespace tav::test
