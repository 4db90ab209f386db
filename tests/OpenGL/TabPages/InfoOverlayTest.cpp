// The corner overlays on a headless GUI with a viewport widget that was never shown: where and when
// the "i" button shows, the list of information lines and the window's kept size, and the hint
// window's width and place.

#include "OpenGL/TabPages/InfoOverlay.h"

#include "Communicate.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Support/GLGuiFrameFixture.h"
#include "Support/GuiWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// Draws both corner overlays through one shared frame helper and checks the GUI windows that
// result. Each test sets its inputs on the widget, its main view, the pointer or the global
// message, runs overlayFrame, then looks the window up by name. GUI state carries over from frame
// to frame, so hovering, clicking and sizing are spread over several frames in a fixed order.
class InfoOverlayTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        view().showInfo = 0;
        // The message lives in a singleton that outlasts the test, so it is emptied before and
        // after each one.
        Communicate::instance().setMessage("");
    }
    void TearDown() override
    {
        Communicate::instance().setMessage("");
        GLGuiFrameTest::TearDown();
    }

    GLView& view() { return *widget.mainViewOfWidget(); }
    void overlayFrame()
    {
        frame([this] {
            drawInfoOverlay(widget);
            drawHintsOverlay(widget);
        });
    }

    GLWidget widget{nullptr};
};

TEST_F(InfoOverlayTest, TheInfoButtonShowsNearTheCornerOfAnIdleViewWithoutPopups)
{
    enum Blocker { None, Popup, Interaction };
    struct Case {
        bool interface;
        ImVec2 mouse;
        Blocker blocker;
        bool shown;
        float left;
    };
    // The reach counts from the button's own left edge: x = 226 is 150 from 76 and shows the
    // button beside the interface, but is 226 from 0 and hides it without.
    const std::vector<Case> cases = {
        {true, ImVec2(76 + 150, 0), None, true, 76},   {true, ImVec2(76 + 250, 0), None, false, 76},
        {true, ImVec2(76, 150), None, true, 76},       {true, ImVec2(76, 150), Popup, false, 76},
        {true, ImVec2(76, 150), Interaction, false, 76}, {false, ImVec2(150, 0), None, true, 0},
        {false, ImVec2(226, 0), None, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mouse.x) + ", " + std::to_string(c.mouse.y) + " blocker "
                     + std::to_string(c.blocker) + " interface " + std::to_string(c.interface));
        widget.showUI = c.interface;
        view().interacting = c.blocker == Interaction ? 2 : 0;
        pointer = c.mouse;
        // The popup is opened in a frame of its own, so it is already open when the overlay
        // decides.
        if (c.blocker == Popup)
            frame([] { ImGui::OpenPopup("Menu"); });
        overlayFrame();
        const ImGuiWindow* info = shownGuiWindow("wInfo");
        ASSERT_EQ(info != nullptr, c.shown);
        if (info)
            EXPECT_EQ(info->Pos.x, c.left);
        // An open popup outlives its frame and would still be there for the next case.
        if (c.blocker == Popup)
            frame([] { ImGui::ClosePopupToLevel(0, false); });
    }
    view().interacting = 0;
}

TEST_F(InfoOverlayTest, AClickOnTheButtonListsTheLinesNextFrameInAWindowThatKeepsItsSize)
{
    view().infoLines = {{0xFF00FF00u, "FPS 60"}, {0xFFFFFFFFu, "a longer line of the information"}};
    pointer = ImVec2(88, 8); // on the button, right of the window's padding
    // ImGui finds the hovered window among those of the previous frame, so the button has to be
    // drawn once before the pointer can hover it.
    overlayFrame();
    overlayFrame();
    down = true;
    overlayFrame();
    down = false;
    overlayFrame();
    ASSERT_EQ(view().showInfo, 1);
    EXPECT_TRUE(widget.infoButtonHovered);
    pointer = ImVec2(-1, -1);
    // An automatically sized ImGui window takes its size from the content of the frame before; the
    // size is read once it has settled.
    overlayFrame();
    overlayFrame();
    const ImVec2 size = shownGuiWindow("wInfo")->Size;
    overlayFrame();
    EXPECT_EQ(shownGuiWindow("wInfo")->Size.x, size.x);
    EXPECT_EQ(shownGuiWindow("wInfo")->Size.y, size.y);
    EXPECT_EQ(size.x, ImGui::CalcTextSize("a longer line of the information").x + 12);
    EXPECT_TRUE(drewColour(0xFF00FF00u)) << "each line in its colour";
    EXPECT_FALSE(widget.infoButtonHovered);
}

TEST_F(InfoOverlayTest, AHintOfTwentyCharactersIs163WideAndStands180FromTheRightBesideTheInterface)
{
    Communicate::instance().setMessage("abcdefghijklmnopqrst");
    // The expected width of 163 holds for this font size only.
    ASSERT_EQ(ImGui::GetFontSize(), 13.0f);
    const float display = ImGui::GetIO().DisplaySize.x;
    for (const bool interface : {true, false}) {
        widget.showUI = interface;
        overlayFrame();
        const ImGuiWindow* hint = shownGuiWindow("wHints");
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(hint->Size.x, 163.0f);
        // The right edge is the fixed one: the hint starts at display - 343 beside the interface
        // and at display - 163 without it.
        EXPECT_FLOAT_EQ(hint->Pos.x + hint->Size.x, display - (interface ? 180.0f : 0.0f));
        EXPECT_EQ(hint->Pos.y, 0.0f);
    }
    Communicate::instance().setMessage("");
    overlayFrame();
    EXPECT_EQ(shownGuiWindow("wHints"), nullptr) << "an empty message draws no window";
}

} // namespace
} // namespace tav::test
