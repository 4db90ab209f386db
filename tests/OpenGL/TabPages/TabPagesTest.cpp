// The tab pages on a headless GUI: the first checked tab names the page, no tab gives an empty page
// without the pages' header colours, the content's bottom sizes the tools window, and a page
// scrolled past its end is pulled back.

#include "OpenGL/TabPages/TabPages.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/TabPages/TabPagesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

constexpr ImU32 DARK_HEADER_COLOUR = 0xff181818u;

TEST_F(TabPagesTest, TheFirstCheckedTabInTheOrderCreateRenderShadersAnimatePhysicsHistoryNamesThePage)
{
    UI& ui = UI::instance();
    struct Case {
        std::vector<uiButton*> checked;
        const char* title;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{ui.HistoryTab}, "tTabHistory"},
        {{ui.PhysicsTab, ui.HistoryTab}, "tTabPhysics"},
        {{ui.AnimateTab, ui.PhysicsTab}, "tTabAnimate"},
        {{ui.ShadersTab, ui.AnimateTab}, "tTabShaders"},
        {{ui.RenderTab, ui.ShadersTab, ui.HistoryTab}, "tTabRender"},
        {{ui.CreateTab, ui.RenderTab}, "tTabCreate"},
        {{ui.HistoryTab, ui.CreateTab}, "tTabCreate"},
    };
    for (const Case& c : cases) {
        showOnly(nullptr);
        for (uiButton* tab : c.checked)
            tab->checked = true;
        EXPECT_EQ(tabPageTitle(ui), c.title);
    }
}

// Without a checked tab the page child is there but empty; the Create page, drawn for contrast,
// shows its headers in the pages' dark colour.
TEST_F(TabPagesTest, WithNoTabCheckedThePageIsEmptyAndNoHeaderColoursArePushed)
{
    showOnly(nullptr);
    pageFrame();
    pageFrame();
    const ImGuiWindow* empty = pageWindow("");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Active);
    EXPECT_EQ(empty->DC.CursorMaxPos.y - empty->DC.CursorStartPos.y, 1.0f) << "only the pixel above a page";
    EXPECT_FALSE(drewColour(DARK_HEADER_COLOUR));
    EXPECT_EQ(pageText(), "");

    showOnly(UI::instance().CreateTab);
    pageFrame();
    EXPECT_TRUE(drewColour(DARK_HEADER_COLOUR));
    EXPECT_FALSE(pageWindow("")->Active);
}

TEST_F(TabPagesTest, TheContentsBottomSizesTheToolsWindow)
{
    showOnly(UI::instance().CreateTab);
    gToolsWindowHeight = 0;
    pageFrame();
    pageFrame();
    const ImGuiWindow* page = pageWindow("tTabCreate");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(float(gToolsWindowHeight), std::trunc(page->DC.CursorPos.y + page->Scroll.y));
    EXPECT_GT(gToolsWindowHeight, 300) << "the boxes and the sections";

    showOnly(nullptr);
    pageFrame();
    EXPECT_EQ(gToolsWindowHeight, 2) << "an empty page keeps a pixel below its top space";
}

TEST(TabPageScrollTest, APageEndingAboveTheViewportsBottomIsScrolledBackByTheGap)
{
    struct Case {
        float scroll, bottom, expected;
    };
    const float height = 800;
    for (const Case& c : std::vector<Case>{
             {100, height - 30, 70},  // ends 30 above: back by 30
             {100, height + 50, 100}, // ends below: kept
             {100, height, 100},      // ends at the bottom: kept
             {20, height - 30, 0},    // never above the top
             {0, 10, 0},
         })
        EXPECT_EQ(clampedPageScroll(c.scroll, c.bottom, height), c.expected) << c.scroll << ", " << c.bottom;
}

} // namespace
} // namespace tav::test
