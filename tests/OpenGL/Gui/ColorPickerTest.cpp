// The panels' colour button on a headless GUI: a click opens its picker unless the actions are
// blocked, and the close-popups request closes it.

#include "OpenGL/Gui/ColorPicker.h"

#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class ColorPickerTest : public GuiFrameTest {
protected:
    // A frame drawing the swatch at the window's top left; answers whether its picker is open.
    bool swatchFrame()
    {
        bool open = false;
        frame([&] {
            colorPicker(colour, "Glow", ImVec2(20, 20), false);
            open = ImGui::IsPopupOpen("GlowPicker");
        });
        return open;
    }
    bool clickSwatch()
    {
        pointer = ImVec2(10, 10);
        swatchFrame();
        down = true;
        swatchFrame();
        down = false;
        return swatchFrame();
    }

    float colour[3] = {0.2f, 0.4f, 0.6f};
};

TEST_F(ColorPickerTest, AClickOpensThePickerUnlessActionsAreBlocked)
{
    actionsBlocked = true;
    EXPECT_FALSE(clickSwatch());
    actionsBlocked = false;
    EXPECT_TRUE(clickSwatch());
    EXPECT_EQ(colour[2], 0.6f) << "opening changes nothing";

    closePopupRequest = true;
    pointer = ImVec2(-1, -1);
    swatchFrame();
    EXPECT_FALSE(closePopupRequest) << "the request is taken";
    EXPECT_FALSE(swatchFrame());
}

TEST_F(ColorPickerTest, TheCaptionOfARenderStyleNamesIt)
{
    EXPECT_EQ(viewModeName(5), "RENDER MATCAP");
    EXPECT_EQ(viewModeName(0), "RENDER FLAT");
    EXPECT_EQ(viewModeName(10), "RENDER END");
    EXPECT_EQ(viewModeName(11), "RENDER ");
}

} // namespace
} // namespace tav::test
