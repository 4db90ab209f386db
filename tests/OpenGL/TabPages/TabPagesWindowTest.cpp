// The Shaders and History pages of the tools window in the shown main window, used as a user does:
// the pointer warped onto the tab buttons and the page's entries, presses sent to the viewport,
// frames painted between.

#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/TabPages/ShadersTabPage.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tav::test {
namespace {

class TabPagesWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        UI::instance().CreateTab->setChecked(true, false);
        InViewWindowTest::SetUp();
    }
    void TearDown() override
    {
        InViewWindowTest::TearDown();
        viewport()->shaderLayerEditorOpen = false;
        editedShaderLayer.reset();
        Rendering::instance().shaderLayerGroup(Rendering::PRE_SCENE).clear();
        UI::instance().CreateTab->setChecked(true, false);
    }

    void click(const std::string& id) { pointer.clickAt(controlCentre(id)); }

    // The page's child window in the tools window, when it was drawn in the last frame.
    static const ImGuiWindow* shownPage(const char* title)
    {
        return findGuiWindow("wTools/", {std::string("/") + title + "_"}, true);
    }
    // Whether the grab shows anything but the entry's background inside the control (in GUI
    // pixels, `scale` grab pixels each): its text.
    static bool showsText(const QImage& grab, const ControlRect& rect, float scale)
    {
        const int left = int(rect.min.x * scale), right = int(rect.max.x * scale);
        const int top = int(rect.min.y * scale), bottom = int(rect.max.y * scale);
        const QRgb background = grab.pixel(left + 1, bottom - 1);
        for (int y = top + 2; y < bottom - 2; ++y)
            for (int x = left + 2; x < right - 2; ++x)
                if (grab.pixel(x, y) != background)
                    return true;
        return false;
    }
};

// Three moves of a cube from x 0 to 1, 2 and 3: a click on entry 0 undoes the last two, a click on
// entry 2 redoes them.
TEST_F(TabPagesWindowTest, TheHistoryPageShowsTheStepsAndAClickOnAnEntryWalksTheSceneThere)
{
    Tool* box = new Tool(Shared<Element>(buildMesh(cube()).release()), mat34(), mat34(), Material());
    Scene::instance().root->addChild(box);
    waitForFrames(viewport(), 2);
    History::instance().clearCommands();
    for (const double x : {1.0, 2.0, 3.0}) {
        mat34 pivot;
        pivot.setTranslation(dvec3(x, 0, 0));
        applyAndRecord(std::make_unique<CommandObjectSetPivot>(box, pivot));
    }
    ASSERT_EQ(History::instance().index, 2);
    waitForFrames(viewport(), 2);

    click("HistoryTab");
    const ImGuiWindow* page = shownPage("tTabHistory");
    ASSERT_NE(page, nullptr) << "the History page is drawn";
    const std::string entry0 = History::instance().commands[0]->name() + "##0";
    const std::string entry2 = History::instance().commands[2]->name() + "##2";
    const QImage grab = viewport()->grabFramebuffer();
    grab.save(QCoreApplication::applicationDirPath() + "/history-tab.png");
    const float scale = float(grab.width()) / float(viewport()->guiFramebuffer().Width);
    ASSERT_TRUE(controlRects.count(entry0));
    EXPECT_TRUE(showsText(grab, controlRects.at(entry0), scale)) << "the first entry's name is on screen";

    click(entry0);
    EXPECT_EQ(History::instance().index, 0);
    EXPECT_EQ(box->pivot.translation().x, 1);
    click(entry2);
    EXPECT_EQ(History::instance().index, 2);
    EXPECT_EQ(box->pivot.translation().x, 3);
}

TEST_F(TabPagesWindowTest, ALayersCodeButtonOpensTheShaderLayerEditorOnThatLayer)
{
    const Shared<ShaderLayer> layer = appendNewShaderLayer(Rendering::PRE_SCENE);
    layer->code = "void main() { fragColor = vec4(1.0); }  \n\n";
    waitForFrames(viewport(), 2);
    click("ShadersTab");
    ASSERT_NE(shownPage("tTabShaders"), nullptr) << "the Shaders page is drawn";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/shaders-tab.png");

    click("{..}##PreScene0");
    EXPECT_TRUE(viewport()->shaderLayerEditorOpen);
    EXPECT_EQ(editedShaderLayer.object, layer.object);
    EXPECT_EQ(layer->code.toStdString(), "void main() { fragColor = vec4(1.0); }\n");
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(viewport()->shaderLayerEditorOpen) << "the editor finds its layer and stays open";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/shaders-tab-editor.png");
}

} // namespace
} // namespace tav::test
