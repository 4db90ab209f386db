// The tools window in the shown main window, used as a user does: the pointer warped onto the
// Create tab's "Size" field and dragged with Control held, and the quick bar's FitAll pressed with
// Control held and undone from the toolbar; presses sent to the viewport, frames painted between.

#include "KeyboardState.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "PlatformKeyboard.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QCursor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr float CREATE_PAGE_WINDOW_WIDTH = 180.0f;

class CreateTabWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        savedBrushSize = brushSize;
        UI::instance().CreateTab->setChecked(true, false);
        InViewWindowTest::SetUp();
    }
    void TearDown() override
    {
        setPlatformKey(KeyControl, false);
        InViewWindowTest::TearDown();
        brushSize = savedBrushSize;
    }

    static ImGuiWindow* createPage() { return findGuiWindow("wTools/", {"/tTabCreate_"}); }
    // Where the pointer, moved down the page at x in steps of 10 pixels, first hovers the drag
    // field of this label (which pushes its label and its component's number). Three frames are let
    // see each place: one already under way at the warp still saw the last.
    ImVec2 findDragField(const char* label, float x)
    {
        const ImGuiWindow* page = createPage();
        EXPECT_NE(page, nullptr);
        if (!page)
            return ImVec2();
        const int component = 0;
        const ImGuiID id = ImHashData(&component, sizeof(component), ImHashStr(label, 0, page->ID));
        for (float y = page->Pos.y + 2; y < page->Pos.y + page->Size.y; y += 10) {
            QCursor::setPos(viewport()->mapToGlobal(pointer.widgetPoint(ImVec2(x, y))));
            waitForFrames(viewport(), 3);
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImVec2(x, y);
        }
        ADD_FAILURE() << label << " not found";
        return ImVec2();
    }

    float savedBrushSize = 0;
};

// Pressed first (Control at the press would type into the field), then dragged with Control: ten
// brush units per GUI pixel.
TEST_F(CreateTabWindowTest, AControlDragOfTenPixelsOnSizeAddsAHundredToTheBrushSize)
{
    const float width = float(viewport()->guiFramebuffer().Width);
    const ImVec2 size = findDragField("Size", width - CREATE_PAGE_WINDOW_WIDTH + 40);
    brushSize = 300;
    pointer.pointAt(size);
    pointer.send(QEvent::MouseButtonPress);
    waitForFrames(viewport(), 2);
    setPlatformKey(KeyControl, true);
    waitForFrames(viewport(), 2);
    const QPoint from = pointer.widgetPoint(size);
    const QPoint to = pointer.widgetPoint(ImVec2(size.x + 10, size.y));
    QCursor::setPos(viewport()->mapToGlobal(to));
    waitForFrames(viewport(), 2);
    pointer.send(QEvent::MouseButtonRelease);
    setPlatformKey(KeyControl, false);
    waitForFrames(viewport(), 2);
    const float moved = float(to.x() - from.x()) * pointer.guiScale();
    EXPECT_NEAR(brushSize, 300 + 10 * moved, 1e-2);
    EXPECT_NEAR(moved, 10, 1) << "the pointer moved ten GUI pixels";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/create-tab.png");
}

// Two cubes at x 5 and 7: FitAll, shown while Control is held, moves them as one step so that
// their bounds are centred at the origin; Undo puts them back.
TEST_F(CreateTabWindowTest, WithControlHeldFitAllRecentresTwoOffsetCubesAndUndoPutsThemBack)
{
    std::vector<Tool*> cubes;
    for (const double x : {5.0, 7.0}) {
        mat34 pivot;
        pivot.setTranslation(dvec3(x, 0, 0));
        cubes.push_back(new Tool(Shared<Element>(buildMesh(cube()).release()), mat34(), pivot, Material()));
        Scene::instance().root->addChild(cubes.back());
    }
    setPlatformKey(KeyControl, true);
    waitForFrames(viewport(), 3);
    pointer.clickAt(controlCentre("FitAll"));
    const double shift = cubes[0]->pivot.translation().x - 5;
    EXPECT_NEAR(cubes[1]->pivot.translation().x - 7, shift, 1e-9) << "both moved alike";
    EXPECT_NEAR(shift, -6, 0.6) << "their middle to the origin";
    ASSERT_NE(History::instance().current(), nullptr);
    EXPECT_EQ(History::instance().current()->name(), "Fit All");

    setPlatformKey(KeyControl, false);
    waitForFrames(viewport(), 2);
    pointer.clickAt(controlCentre("Undo"));
    EXPECT_EQ(cubes[0]->pivot.translation().x, 5);
    EXPECT_EQ(cubes[1]->pivot.translation().x, 7);
}

} // namespace
} // namespace tav::test
