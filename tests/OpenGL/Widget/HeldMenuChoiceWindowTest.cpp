// Choosing sculpt brushes from the toolbar's held menus in the shown main window, after clicks and a
// drag on the sculpt sphere, as a user does: the face held until its popup opens, the entry clicked.
// Each choice selects its brush, the face shows it, and the next stroke on the sphere is that
// brush's. The presses come as on a busy machine: the pointer moves and presses before a frame has
// seen it move.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "InViewWindowFixture.h"
#include "Support/RecordedControls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

class HeldMenuChoiceWindowTest : public InViewWindowTest {
protected:
    // A popup entry's height, and the frames a drag takes.
    static constexpr float MENU_ROW = 36;
    static constexpr int DRAG_STEPS = 6;

    void SetUp() override
    {
        startWindowState = StartWindowOpening;
        windowSize = QSize(640, 480);
        InViewWindowTest::SetUp();
    }
    void TearDown() override
    {
        paintMaterial = savedPaint;
        paintChannels = savedChannels;
        brushPropertiesForAction(ActionFill)->force = savedFillForce;
        brushPropertiesForAction(ActionPaint)->force = savedPaintForce;
        ActStruct::instance().setAction(savedAction);
        InViewWindowTest::TearDown();
        startWindowState = StartWindowClosed;
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // The start window's sculpt sphere, its section opened first when it is closed.
    Clay* chooseSculptSphere()
    {
        controlRects.clear();
        waitForFrames(viewport(), 1);
        if (!controlDrawn("MODEL/SCULPT SPHERE"))
            pointer.clickAt(controlCentre("MODEL"));
        pointer.clickAt(controlCentre("MODEL/SCULPT SPHERE"));
        waitForFrames(viewport(), 2);
        const auto& top = Scene::instance().root->children;
        return top.size() == 1 ? dynamic_cast<Clay*>(top.front()->element()) : nullptr;
    }

    bool popupOpen() const { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    // Holds the menu's face, drawn as the button `face`, until its popup opens, then clicks entry
    // `row` of it.
    void chooseFromHeldMenu(const std::string& face, int row)
    {
        controlRects.clear();
        waitForFrames(viewport(), 1);
        pressAt(controlCentre(face));
        ASSERT_TRUE(framesUntil(viewport(), [&] { return popupOpen(); }));
        waitForFrames(viewport(), 1);
        pointer.release();
        const ImVec2 start = ImGui::GetCurrentContext()->OpenPopupStack.back().Window->DC.CursorStartPos;
        pressAt(ImVec2(start.x + MENU_ROW / 2, start.y + MENU_ROW * (float(row) + 0.5f)));
        pointer.release();
        waitForFrames(viewport(), 1);
    }

    // The pointer moved onto a GUI point and pressed there before a frame has seen it move, as a
    // user's quick press reaches a busy program.
    void pressAt(ImVec2 gui, Qt::MouseButton button = Qt::LeftButton)
    {
        QCursor::setPos(viewport()->mapToGlobal(pointer.widgetPoint(gui)));
        pointer.press(button);
    }

    // The chosen brush is selected, and its menu shows it as the face.
    void expectChosen(uiHoldMenu* menu, const char* id, int32_t code)
    {
        EXPECT_EQ(ActStruct::instance().selected, code) << id;
        EXPECT_EQ(ActStruct::instance().current, code) << id;
        ASSERT_NE(menu->current, nullptr);
        EXPECT_EQ(menu->current->id, id);
        EXPECT_TRUE(menu->current->isChecked()) << id;
    }

    // The middle of the view and a point off it by a fraction of the view's height, in GUI pixels.
    ImVec2 onSphere(float x, float y) const
    {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        return ImVec2(display.x * 0.5f + x * display.y, display.y * 0.5f + y * display.y);
    }

    // A left drag along a straight line, frames painted at every step.
    void drag(ImVec2 from, ImVec2 to)
    {
        pointer.pointAt(from);
        pointer.press();
        for (int i = 1; i <= DRAG_STEPS; ++i) {
            const float t = float(i) / float(DRAG_STEPS);
            pointer.pointAt(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        pointer.release();
        waitForFrames(viewport(), 1);
    }

    // The 13-bit red, green and blue of every corner of the clay, read from its texture.
    std::vector<uint32_t> cornerColours(Clay& clay)
    {
        viewport()->makeCurrent();
        std::vector<uint32_t> words(size_t(clay.layout.halfEdges.texels()) * 4);
        clay.readMaterials(clay.materialsIndex.current, words.data());
        std::vector<uint32_t> colours;
        for (size_t e = 0; e < clay.edges.size(); ++e)
            for (size_t c = 0; c < 3; ++c)
                colours.push_back(words[4 * e + c] >> 19);
        return colours;
    }
    static size_t cornersOf(const std::vector<uint32_t>& colours, uint32_t r, uint32_t g, uint32_t b)
    {
        size_t count = 0;
        for (size_t i = 0; i < colours.size(); i += 3)
            count += colours[i] == r && colours[i + 1] == g && colours[i + 2] == b;
        return count;
    }
    static size_t cornersChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
    {
        size_t count = 0;
        for (size_t i = 0; i < before.size(); i += 3)
            count += before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
        return count;
    }

    const Material savedPaint = paintMaterial;
    const int32_t savedChannels = paintChannels;
    const float savedFillForce = brushPropertiesForAction(ActionFill)->force;
    const float savedPaintForce = brushPropertiesForAction(ActionPaint)->force;
    const int32_t savedAction = ActStruct::instance().selected;
};

TEST_F(HeldMenuChoiceWindowTest, ABrushChosenAfterFillClicksAndADragIsTheOneThatStrokes)
{
    Clay* clay = chooseSculptSphere();
    ASSERT_NE(clay, nullptr);
    UI& ui = UI::instance();
    paintChannels = Material::MaskColor;
    brushPropertiesForAction(ActionFill)->force = 1.0f;
    brushPropertiesForAction(ActionPaint)->force = 1.0f;
    paintMaterial.setColorBits(8191, 0, 0, 8191);

    chooseFromHeldMenu(ui.paintMenu->current->id, 2);
    expectChosen(ui.paintMenu, "Fill", ActionFill);
    for (int i = 0; i < 3; ++i)
        pointer.clickAt(onSphere(0.02f * float(i), 0.0f));
    const std::vector<uint32_t> filled = cornerColours(*clay);
    EXPECT_EQ(cornersOf(filled, 8191, 0, 0), clay->edges.size()) << "the fill painted the whole sphere";
    drag(onSphere(-0.15f, 0.05f), onSphere(0.15f, 0.05f));
    EXPECT_TRUE(view().isIdle());
    const dmat3 turned = view().camera.orientation;

    chooseFromHeldMenu("Fill", 0);
    expectChosen(ui.paintMenu, "Paint", ActionPaint);
    paintMaterial.setColorBits(0, 0, 8191, 8191);
    drag(onSphere(-0.1f, -0.05f), onSphere(0.1f, -0.05f));
    const size_t painted = cornersChanged(filled, cornerColours(*clay));
    EXPECT_GT(painted, 0u) << "the drag painted the sphere";
    EXPECT_LT(painted, clay->edges.size()) << "only under the stroke";
    EXPECT_TRUE(view().camera.orientation == turned) << "the view kept still";

    chooseFromHeldMenu(ui.stampMenu->current->id, 0);
    expectChosen(ui.stampMenu, "AddStampCenter", ActionAddStampCenter);
}

// The pointer that leaves a toolbar button for the sphere and right-clicks there at once opens the
// sphere's object window.
TEST_F(HeldMenuChoiceWindowTest, ARightClickOnTheSphereStraightAfterAToolbarClickOpensItsWindow)
{
    ASSERT_NE(chooseSculptSphere(), nullptr);
    controlRects.clear();
    waitForFrames(viewport(), 1);
    pointer.clickAt(controlCentre("Add"));
    ASSERT_EQ(ActStruct::instance().selected, ActionAdd);

    pressAt(onSphere(0.0f, 0.0f), Qt::RightButton);
    pointer.release(Qt::RightButton);
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(menuOpen) << "the object window opened";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &escape);
    waitForFrames(viewport(), 2);
}

} // namespace
} // namespace tav::test
