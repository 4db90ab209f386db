// The Create page on a headless GUI, pressed with the pointer: the brush material's section opens
// once on entering a paint action, "Size" follows the held keys' speed rule, "Falloff" resets on a
// right click and clamps a typed value, the paint-channel buttons mirror their bits, and the combo
// boxes preview the view's settings.

#include "OpenGL/TabPages/CreateTab.h"

#include "OpenGL/TabPages/TabPagesFixture.h"
#include "Scene/Base/Action.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav::test {
namespace {

class CreateTabTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        saved.keep(ActStruct::instance());
        showOnly(UI::instance().CreateTab);
        select(ActionAdd);
        pageFrame();
        pageFrame();
    }

    void select(int32_t code)
    {
        ActStruct::instance().setAction(code);
        pageFrame();
    }
    bool brushMaterialOpen() { return pageText().find("Rough") != std::string::npos; }
    // The width of a toolbar text button as it draws.
    static float buttonWidth(const uiTextButton* button)
    {
        return ImGui::CalcTextSize(button->text.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    }
};

// Sculpt to paint opens it; closed again it stays closed while paint actions follow; through a
// sculpt action and back it opens again.
TEST_F(CreateTabTest, BrushMaterialOpensOnTheFrameAPaintActionBecomesCurrent)
{
    EXPECT_FALSE(brushMaterialOpen()) << "closed at first";
    select(ActionPaint);
    EXPECT_TRUE(brushMaterialOpen());

    const ImVec2 header = itemBelow(sweepColumn(120), itemId("nav##Brush Material"));
    clickAt(header);
    EXPECT_FALSE(brushMaterialOpen()) << "closed by the user";
    select(ActionGradient);
    EXPECT_FALSE(brushMaterialOpen()) << "from one paint action to another";
    select(ActionAdd);
    select(ActionFill);
    EXPECT_TRUE(brushMaterialOpen()) << "entered again";
}

TEST_F(CreateTabTest, SizeDragsTenPerPixelWithControlWhateverShiftAndATenthWithShiftAlone)
{
    // The brush's fields follow its header in the order Size, Force, Elevate, Falloff.
    const std::vector<HoveredItem> column = sweepColumn(40);
    const ImVec2 size = itemBelow(column, itemId("nav##Brush"), 1);
    EXPECT_EQ(size.y, itemBelow(column, dragId("Size")).y);
    struct Case {
        bool control, shift;
        float perPixel;
    };
    for (const Case& c :
         std::vector<Case>{{false, false, 1}, {true, false, 10}, {true, true, 10}, {false, true, 0.1f}}) {
        brushSize = 300;
        dragBy(size, 10, c.control, c.shift);
        EXPECT_NEAR(brushSize, 300 + 10 * c.perPixel, 1e-3) << c.control << c.shift;
    }
}

TEST_F(CreateTabTest, FalloffIsResetByARightClickAndATypedValueIsClamped)
{
    BrushProperties& brush = *brushPropertiesForAction(ActionAdd);
    const BrushProperties saved = brush;
    brush.falloff = 0.5f;
    const ImVec2 falloff = itemBelow(sweepColumn(40), itemId("nav##Brush"), 4);
    rightClickAt(falloff);
    EXPECT_EQ(brush.falloff, 0.0f);

    typeInto(falloff, "5");
    EXPECT_FLOAT_EQ(brush.falloff, 0.99f);
    brush = saved;
}

// "Color" flips bit 0 of the channels and its own check; unchecked it hides the colour's red,
// green and blue, whose mask stays. The colour's "Red" leaves the light's alone. Nothing is queued.
TEST_F(CreateTabTest, ThePaintChannelButtonsMirrorTheirBits)
{
    UI& ui = UI::instance();
    paintChannels = Material::MaskColor;
    paintColorMask = paintLightMask = 7;
    select(ActionPaint);
    ASSERT_TRUE(brushMaterialOpen());
    const ImVec2 swatch = itemBelow(sweepColumn(9), itemId("##Color##Color"));
    const ImVec2 useColor(19 + buttonWidth(ui.UseColor) / 2, swatch.y);
    const ImVec2 colorRed(19 + buttonWidth(ui.UseColor) + buttonWidth(ui.colorR) / 2, swatch.y);
    EXPECT_NE(pageText().find("Red"), std::string::npos);

    clickAt(colorRed);
    EXPECT_EQ(paintColorMask, 6);
    EXPECT_FALSE(ui.colorR->checked);
    EXPECT_EQ(paintLightMask, 7);

    clickAt(useColor);
    EXPECT_EQ(paintChannels, 0);
    EXPECT_FALSE(ui.UseColor->checked);
    EXPECT_EQ(pageText().find("Red"), std::string::npos) << "the light is off too";
    EXPECT_EQ(paintColorMask, 6);

    paintChannels = Material::MaskColor | Material::MaskMetal;
    pageFrame();
    EXPECT_TRUE(ui.UseColor->checked) << "the bit decides";
    EXPECT_TRUE(ui.UseMetalness->checked);
    EXPECT_TRUE(uiActionQueue.empty());
}

TEST_F(CreateTabTest, TheComboBoxesPreviewTheViewsSettings)
{
    view.drawProjection = 3;
    view.transformFrame = WorldFrame;
    actionMode = ActionContinuous;
    const std::string text = pageText();
    EXPECT_NE(text.find("Normal Plane"), std::string::npos);
    EXPECT_NE(text.find("World"), std::string::npos);
    EXPECT_NE(text.find("Continuous"), std::string::npos);
    view.drawProjection = 1;
    EXPECT_NE(pageText().find("Same Depth"), std::string::npos);
}

} // namespace
} // namespace tav::test
