// What the shown main window counts, against what the scene holds, reached as a user does: the
// Tool box's palette opened and an entry chosen with the pointer, the Insert tool chosen on the
// toolbar and one click in the view. One insert gesture adds one object and one undo step, the
// information line's object count follows the scene, and the palette's square meshes and curve
// report their own counts in the object window's "Info".
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/ObjectWindow/ObjectWindowLayout.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"
#include "Support/ViewportPointer.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

// Small enough to draw quickly, large enough for the toolbar and the palette.
const QSize COUNTS_WINDOW_SIZE(640, 480);

class SceneCountsWindowTest : public InViewWindowTest {
protected:
    SceneCountsWindowTest() { windowSize = COUNTS_WINDOW_SIZE; }
    void SetUp() override
    {
        InViewWindowTest::SetUp();
        History::instance().clearCommands();
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // The Tool box's palette button: the first of its command column, under the box's header in
    // the Create tab.
    ImVec2 paletteButton()
    {
        const ImGuiWindow* tab = findGuiWindow("wTools/", {"/tTabCreate_"});
        EXPECT_NE(tab, nullptr);
        const float header = ImGui::GetFrameHeight() + 4.0f;
        return tab ? ImVec2(tab->Pos.x + 12.5f, tab->Pos.y + header + 12.5f) : ImVec2();
    }
    // The palette opened and an entry clicked, at its own place or at an offset from it in tiles.
    Tool* chooseFromPalette(const std::string& entry, float tilesRight = 0.0f)
    {
        pointer.clickAt(paletteButton());
        waitForFrames(viewport(), 1);
        EXPECT_TRUE(controlDrawn(entry)) << entry;
        const ImVec2 at = controlCentre(entry);
        pointer.clickAt(ImVec2(at.x + 36.0f * tilesRight, at.y));
        waitForFrames(viewport(), 2);
        return toolBoxTool();
    }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers);
            QCoreApplication::sendEvent(viewport(), &event);
            waitForFrames(viewport(), 1);
        }
    }
    // The information line of the object counts.
    std::string objectsLine()
    {
        for (const InfoLine& line : view().infoLines)
            if (line.text.rfind("Objects ", 0) == 0)
                return line.text;
        return "";
    }
    static size_t toolsInScene()
    {
        size_t count = 0;
        for (Tool* top : Scene::instance().root->children)
            Scene::forEachTool(top, [&count](Tool*) { ++count; });
        return count;
    }
};

TEST_F(SceneCountsWindowTest, OnePaletteInsertGestureGivesOneObjectAndOneUndoStep)
{
    ASSERT_NE(chooseFromPalette("Box"), nullptr);
    pointer.clickAt(controlCentre("Insert"));
    ASSERT_EQ(ActStruct::instance().selected, ActionInsert);
    const int stepsBefore = History::instance().count();
    ASSERT_TRUE(Scene::instance().root->children.empty());

    // Left of the middle, clear of the panels.
    pointer.clickAt(ImVec2(float(view().Width) * 0.4f, float(view().Height) * 0.5f));
    waitForFrames(viewport(), 2);
    ASSERT_EQ(Scene::instance().root->children.size(), 1u) << "one box";
    EXPECT_EQ(toolsInScene(), 1u);
    EXPECT_EQ(History::instance().count(), stepsBefore + 1) << "one undo step";
    EXPECT_EQ(History::instance().last()->name(), "Add Objects");
    EXPECT_EQ(objectsLine().rfind("Objects 1/", 0), 0u) << objectsLine();

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Scene::instance().root->children.empty()) << "one Ctrl+Z takes it out";
    waitForFrames(viewport(), 1);
    EXPECT_EQ(objectsLine().rfind("Objects 0/", 0), 0u) << objectsLine();
}

// The square mesh has four corners and one face; the palette's tetrahedron has four of each, the
// square curve four points and four edges (and no faces).
TEST_F(SceneCountsWindowTest, ThePalettesSquaresReportTheirOwnCountsInTheObjectWindow)
{
    struct Case {
        const char* entry;
        float tilesRight; // "Quad" names the square curve too, drawn later: the mesh is left of "QuadRG"
        int vertices, edges, faces;
    };
    const Case cases[] = {
        {"QuadRG", -1.0f, 4, -1, 1},
        {"QuadRG", 0.0f, 4, -1, 1},
        {"Tetrahedron", 0.0f, 4, -1, 4},
        {"Quad", 0.0f, 4, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.tilesRight));
        Tool* chosen = chooseFromPalette(c.entry, c.tilesRight);
        ASSERT_NE(chosen, nullptr);
        const ObjectWindowLayout shown = objectWindowLayout(describeObject(*chosen, true));
        EXPECT_EQ(shown.vertexCount, c.vertices);
        EXPECT_EQ(shown.edgeCount, c.edges);
        EXPECT_EQ(shown.faceCount, c.faces);
    }
}

} // namespace
} // namespace tav::test
