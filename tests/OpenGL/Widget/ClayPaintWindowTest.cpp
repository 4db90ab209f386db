// Painting the sculpt sphere in the shown main window as a user does: Fill held open in the
// toolbar's paint menu and chosen, then one click on the sphere paints every corner of the clay
// with the paint colour.

#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/StartScenes.h"
#include "Scene/ToolTree/Tool.h"

#include "InViewWindowFixture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <vector>

namespace tav::test {
namespace {

// The paint menu's face in the sculpt column (GUI pixels), and its entries' height.
const ImVec2 PAINT_MENU_FACE(18, 238);
constexpr float PAINT_MENU_ROW = 36;

class ClayPaintWindowTest : public InViewWindowTest {
protected:
    void TearDown() override
    {
        paintMaterial = savedPaint;
        paintChannels = savedChannels;
        brushPropertiesForAction(ActionFill)->force = savedForce;
        ActStruct::instance().setAction(savedAction);
        InViewWindowTest::TearDown();
    }

    bool popupOpen() const { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    // Holds the menu's face until its popup opens, then clicks entry `row` of it.
    void chooseFromHeldMenu(ImVec2 face, int row)
    {
        pointer.pointAt(face);
        pointer.press();
        ASSERT_TRUE(framesUntil(viewport(), [&] { return popupOpen(); }));
        waitForFrames(viewport(), 1);
        pointer.release();
        const ImVec2 start = ImGui::GetCurrentContext()->OpenPopupStack.back().Window->DC.CursorStartPos;
        pointer.clickAt(ImVec2(start.x + PAINT_MENU_ROW / 2, start.y + PAINT_MENU_ROW * (float(row) + 0.5f)));
    }

    const Material savedPaint = paintMaterial;
    const int32_t savedChannels = paintChannels;
    const float savedForce = brushPropertiesForAction(ActionFill)->force;
    const int32_t savedAction = ActStruct::instance().selected;
};

TEST_F(ClayPaintWindowTest, FillChosenFromTheToolbarPaintsTheWholeSculptSphereInOneClick)
{
    Tool* sphere = addSculptScene(SculptShape::Sphere);
    ASSERT_NE(sphere, nullptr);
    auto* clay = dynamic_cast<Clay*>(sphere->element());
    ASSERT_NE(clay, nullptr);
    waitForFrames(viewport(), 2);
    const int stepsBefore = History::instance().count();
    paintMaterial.setColorBits(8191, 0, 0, 8191);
    paintChannels = Material::MaskColor;
    brushPropertiesForAction(ActionFill)->force = 1.0f;

    chooseFromHeldMenu(PAINT_MENU_FACE, 2);
    ASSERT_EQ(ActStruct::instance().selected, ActionFill);

    // The sphere fills the middle of the view: a click there is a stroke on it.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    pointer.clickAt(ImVec2(display.x * 0.5f, display.y * 0.5f));
    waitForFrames(viewport(), 2);

    viewport()->makeCurrent();
    std::vector<uint32_t> words(size_t(clay->layout.halfEdges.texels()) * 4);
    clay->readMaterials(clay->materialsIndex.current, words.data());
    size_t red = 0;
    for (size_t e = 0; e < clay->edges.size(); ++e)
        red += (words[4 * e] >> 19) == 8191 && (words[4 * e + 1] >> 19) == 0 && (words[4 * e + 2] >> 19) == 0 ? 1 : 0;
    EXPECT_EQ(red, clay->edges.size()) << "every corner of the sphere painted red";
    EXPECT_EQ(History::instance().count(), stepsBefore + 1) << "one undo step";
}

} // namespace
} // namespace tav::test
