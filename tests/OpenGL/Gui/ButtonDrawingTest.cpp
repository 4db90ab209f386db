// Buttons drawn in headless GUI frames: when a press counts and clicks (style, enabled, the
// availability flags, the head-mounted display, a blocking task and the mouse edge), a held button
// pressed once, the icon layout, the checked colours, text buttons' labels and highlight, and
// tooltips.

#include "OpenGL/Gui/GuiFrameFixture.h"

#include "OpenGL/Gui/Gui.h"
#include "Scene/Base/Action.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

int clicks = 0;
void countClick() { ++clicks; }

// A point inside a 36 x 36 button drawn at the window's top left.
const ImVec2 OVER_BUTTON(18, 18);

class ButtonDrawingTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        clicks = 0;
    }

    // The frame before the edge leaves the button with `before`, the edge frame goes to `now`;
    // answers the edge frame's drawButton result and counts only its clicks.
    int drawAcrossEdge(uiButton& button, int style, bool before, bool now)
    {
        down = false;
        frame([&] { button.drawButton("", style, true); });
        down = before;
        frame([&] { button.drawButton("", style, true); });
        clicks = 0;
        down = now;
        int result = -1;
        frame([&] { result = button.drawButton("", style, true); });
        return result;
    }
};

// The mouse edges from the frame before to the edge frame.
struct MouseEdge {
    const char* name;
    bool before;
    bool now;
};
constexpr MouseEdge EDGES[] = {
    {"press", false, true}, {"hold", true, true}, {"release", true, false}, {"up", false, false}};

// Every style with every switch that decides a press, the pointer always over the button: a
// dimmed button (disabled, or style 3) never presses and is hovered only as a popup entry; any
// other is hovered and presses at the frame the button goes down when it is available; only the
// plain and popup-entry styles click.
TEST_F(ButtonDrawingTest, APressCountsOnlyOnAnAvailableButtonAtTheFrameTheButtonGoesDown)
{
    pointer = OVER_BUTTON;
    uiImageButton button(Shared<Texture2D>(), "ViewAll", 0, 36, 36);
    button.checkable = false;
    button.callback = countClick;
    for (int style = 0; style <= 5; ++style)
        for (const bool enabled : {true, false})
            for (const bool vr : {false, true})
                for (const bool usableThere : {true, false})
                    for (const bool blocked : {false, true})
                        for (const bool whileBlocked : {false, true})
                            for (const MouseEdge& edge : EDGES) {
                                button.enabled = enabled;
                                uiVrActive = vr;
                                button.availableInVR = vr ? usableThere : !usableThere;
                                button.availableOnDesktop = vr ? !usableThere : usableThere;
                                actionsBlocked = blocked;
                                button.availableWhileBlocked = whileBlocked;
                                const int result = drawAcrossEdge(button, style, edge.before, edge.now);

                                const bool dimmed = !enabled || style == ButtonStyleDimmed;
                                const bool available = usableThere && (!blocked || whileBlocked);
                                const bool press = edge.now && !edge.before;
                                const int expected = dimmed ? (style == ButtonStylePopupEntry ? 1 : 0)
                                    : press && available    ? 2
                                                            : 1;
                                const bool expectClick = expected == 2 && style <= ButtonStylePopupEntry;
                                const std::string what = "style " + std::to_string(style) + (enabled ? "" : " disabled")
                                    + (vr ? " in VR" : " on desktop") + (usableThere ? " usable" : " unusable")
                                    + (blocked ? " blocked" : "") + (whileBlocked ? " usable while blocked" : "") + " "
                                    + edge.name;
                                ASSERT_EQ(result, expected) << what;
                                ASSERT_EQ(clicks, expectClick ? 1 : 0) << what;
                            }
}

TEST_F(ButtonDrawingTest, AButtonHeldDownForManyFramesIsPressedOnce)
{
    uiTextButton open("Open", 0, 200, 30);
    open.callback = countClick;
    pointer = ImVec2(20, 15);
    std::vector<int> results;
    for (const bool held : {false, true, true, true, true, false, false}) {
        down = held;
        frame([&] { results.push_back(open.drawButton("", ButtonStylePlain, true)); });
    }
    EXPECT_EQ(results, (std::vector<int>{1, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(clicks, 1);

    // Away from the button nothing is pressed.
    pointer = ImVec2(300, 300);
    down = false;
    frame([&] { open.drawButton("", ButtonStylePlain, true); });
    down = true;
    int away = -1;
    frame([&] { away = open.drawButton("", ButtonStylePlain, true); });
    EXPECT_EQ(away, 0);
    EXPECT_EQ(clicks, 1);
}

// The icon's texels keep one pixel each while the icon is smaller than the button; half a pixel of
// padding drops the first texel column and row instead; a large icon, or one whose image failed
// to load, is scaled inside a 1-pixel frame. The item is the button's size in every case.
TEST_F(ButtonDrawingTest, TheIconLayoutKeepsTexelsWholeAndTheButtonsSize)
{
    struct Case {
        int texels;
        float side;
        bool scaled;
        float drawn;
        float uv0;
        float padding;
    };
    for (const Case& c :
         {Case{24, 36, false, 24, 0, 6}, Case{21, 30, false, 20, 1.0f / 21, 5}, Case{200, 36, true, 34, 0, 1},
          Case{36, 36, true, 34, 0, 1}, Case{0, 25, true, 23, 0, 1}, Case{0, 36, true, 34, 0, 1}}) {
        const IconLayout layout = iconLayout(c.texels, c.texels, c.side, c.side);
        const std::string what = std::to_string(c.texels) + " in " + std::to_string(int(c.side));
        EXPECT_EQ(layout.scaled, c.scaled) << what;
        EXPECT_FLOAT_EQ(layout.size.x, c.drawn) << what;
        EXPECT_FLOAT_EQ(layout.size.y, c.drawn) << what;
        EXPECT_FLOAT_EQ(layout.uv0.x, c.uv0) << what;
        EXPECT_FLOAT_EQ(layout.uv0.y, c.uv0) << what;
        EXPECT_FLOAT_EQ(layout.uv1.x, 1) << what;
        EXPECT_FLOAT_EQ(layout.padding.x, c.padding) << what;
        EXPECT_FLOAT_EQ(layout.padding.y, c.padding) << what;
        EXPECT_FLOAT_EQ(layout.size.x + 2 * layout.padding.x, c.side) << what;
    }

    // Without an icon the button still takes its own size.
    uiImageButton bare(Shared<Texture2D>(), "Redo", 0, 25, 25);
    ImVec2 item;
    frame([&] {
        bare.drawButton("", ButtonStylePlain, true);
        item = ImGui::GetItemRectSize();
    });
    EXPECT_EQ(item.x, 25);
    EXPECT_EQ(item.y, 25);
}

// A checked button of the assemble tools' group is black while an assemble action is selected and
// grey otherwise, the sculpt tools' group the other way round; any other group is always grey. A
// disabled checked button shows the dimmed look instead, and a popup entry its own black.
TEST_F(ButtonDrawingTest, CheckedColoursFollowTheSelectedActionsKind)
{
    uiActionGroup assemble(true), sculpt(true), other(true);
    uiActionGroup* const savedAssemble = assembleToolGroup;
    uiActionGroup* const savedSculpt = sculptToolGroup;
    assembleToolGroup = &assemble;
    sculptToolGroup = &sculpt;
    uiImageButton button(Shared<Texture2D>(), "Insert", 0, 36, 36);
    button.checked = true;
    for (const auto& [group, action, colour] : {std::tuple{&assemble, 90, 0xff000000u},
                                                {&assemble, 24, 0xff555555u},
                                                {&sculpt, 24, 0xff000000u},
                                                {&sculpt, 90, 0xff555555u},
                                                {&other, 90, 0xff555555u},
                                                {&other, 24, 0xff555555u},
                                                {(uiActionGroup*)nullptr, 90, 0xff555555u}}) {
        button.group = group;
        ActStruct::instance().selected = action;
        frame([&] { button.drawButton("", ButtonStylePlain, true); });
        EXPECT_TRUE(drewColour(colour)) << action;
        EXPECT_FALSE(drewColour(colour == 0xff000000u ? 0xff555555u : 0xff000000u)) << action;
    }
    button.group = &assemble;
    ActStruct::instance().selected = 90;
    frame([&] { button.drawButton("", ButtonStylePlain, false); });
    EXPECT_FALSE(drewColour(0xff000000u)) << "without show-checked the checked colours stay off";

    button.enabled = false;
    frame([&] { button.drawButton("", ButtonStylePlain, true); });
    EXPECT_FALSE(drewColour(0xff000000u));
    EXPECT_TRUE(drewColour(0xff333333u));
    EXPECT_TRUE(drewColour(0xbb333333u)) << "the veil over the icon";
    // The toolbar's groups stay the toolbar's for the tests after this one.
    assembleToolGroup = savedAssemble;
    sculptToolGroup = savedSculpt;
}

// The corner marker on menu faces (styles 2, 4, 5, not 3); the underline under a hovered button
// and under an open face whether hovered or not, never under a dimmed one. (A popup entry
// highlights its label instead.)
TEST_F(ButtonDrawingTest, FacesCarryTheMarkerAndOpenOrHoveredOnesTheUnderline)
{
    uiImageButton button(Shared<Texture2D>(), "FileMenu", 0, 36, 36);
    for (int style : {0, 2, 3, 4, 5})
        for (const bool over : {false, true}) {
            pointer = over ? OVER_BUTTON : ImVec2(300, 300);
            frame([&] { button.drawButton("", style, true); });
            frame([&] { button.drawButton("", style, true); });
            const bool marker = style == 2 || style == 4 || style == 5;
            const bool underline = style != ButtonStyleDimmed && (over || style > 3);
            EXPECT_EQ(drewColour(0xff888888u), marker) << style << over;
            EXPECT_EQ(drewColour(0xff01c5fdu), underline) << style << over;
        }
}

TEST_F(ButtonDrawingTest, APopupEntryIsBlackWhenCheckedAndHighlightsItsLabelUnderThePointer)
{
    uiImageButton entry(Shared<Texture2D>(), "PlaceEnds", 0, 36, 36);
    entry.checked = true;
    pointer = ImVec2(300, 300);
    frame([&] { entry.drawButton("", ButtonStylePopupEntry, true); });
    EXPECT_TRUE(drewColour(0xff000000u));
    EXPECT_FALSE(drewColour(0xff01c5fdu));

    // Over the label the highlight comes a frame late; over the icon at once.
    pointer = ImVec2(100, 18);
    frame([&] { entry.drawButton("", ButtonStylePopupEntry, true); });
    EXPECT_TRUE(entry.hovered);
    EXPECT_FALSE(drewColour(0xff01c5fdu));
    frame([&] { entry.drawButton("", ButtonStylePopupEntry, true); });
    EXPECT_TRUE(drewColour(0xff01c5fdu));
    pointer = ImVec2(300, 300);
    frame([&] { entry.drawButton("", ButtonStylePopupEntry, true); });
    EXPECT_FALSE(entry.hovered);
    pointer = OVER_BUTTON;
    frame([&] { entry.drawButton("", ButtonStylePopupEntry, true); });
    EXPECT_TRUE(drewColour(0xff01c5fdu));
    EXPECT_TRUE(drewColour(0xff000000u)) << "the checked background does not change under the pointer";
    EXPECT_FALSE(tooltipShown()) << "popup entries have no tooltip";
}

TEST_F(ButtonDrawingTest, TooltipsShowTheNameAndTheirTextWhileTheyAreOn)
{
    uiImageButton button(Shared<Texture2D>(), "ViewAll", 0, 36, 36);
    pointer = OVER_BUTTON;
    frame([&] { button.drawButton(" (F)", ButtonStylePlain, true); });
    frame([&] { button.drawButton(" (F)", ButtonStylePlain, true); });
    EXPECT_TRUE(tooltipShown());

    // Off, nothing shows, but hover, underline and presses work.
    tooltipsEnabled = false;
    button.callback = countClick;
    button.checkable = false;
    frame([&] { button.drawButton("", ButtonStylePlain, true); });
    EXPECT_FALSE(tooltipShown());
    EXPECT_TRUE(drewColour(0xff01c5fdu));
    down = true;
    int result = -1;
    frame([&] { result = button.drawButton("", ButtonStylePlain, true); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(clicks, 1);

    // A dimmed button still shows its tooltip, though the library reports no hover for it.
    tooltipsEnabled = true;
    down = false;
    frame([&] { button.drawButton("", ButtonStyleDimmed, true); });
    frame([&] { button.drawButton("", ButtonStyleDimmed, true); });
    EXPECT_TRUE(tooltipShown());
}

// Labels: the text, or the name between blanks for "#" and a width, or the name alone without one;
// one or two characters get a large padding and their own size.
TEST_F(ButtonDrawingTest, ATextButtonsLabelAndSizeFollowItsText)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    struct Case {
        const char* text;
        const char* id;
        float width;
        const char* label;
        bool shortText;
        float height;
    };
    for (const Case& c :
         {Case{"#", "Recent1", 200, " Recent 1 ", false, 30}, Case{"#", "Recent1", 0, "Recent 1", false, 30},
          Case{"", "SaveAs", 200, " Save As ", false, 30}, Case{"", "SaveAs", 0, "Save As", false, 0},
          Case{"x", "MirrorSymmetryX", 200, "x", true, 0}, Case{"Lock", "LockSizeWithZoom", 200, "Lock", false, 30}}) {
        uiTextButton button(c.text, c.id, 0, c.width, 30);
        ImVec2 item;
        frame([&] {
            button.drawButton("", ButtonStylePlain, true);
            item = ImGui::GetItemRectSize();
        });
        const ImVec2 padding = c.shortText ? ImVec2(9, 9) : style.FramePadding;
        const bool ownWidth = c.width > 0 && !c.shortText && std::string(c.text) != "#";
        const float width = ownWidth ? c.width : ImGui::CalcTextSize(c.label).x + 2 * padding.x;
        const float height = c.height > 0 ? c.height : ImGui::GetFontSize() + 2 * padding.y;
        EXPECT_FLOAT_EQ(item.x, width) << c.text << c.id << c.width;
        EXPECT_FLOAT_EQ(item.y, height) << c.text << c.id << c.width;
    }

    // A hidden button draws no item and answers 0 even under the pointer.
    uiTextButton hidden("#", "Recent3", 0, 200, 30);
    hidden.hidden = true;
    pointer = ImVec2(20, 15);
    ImVec2 cursor;
    int result = -1;
    frame([&] {
        result = hidden.drawButton("", ButtonStylePlain, true);
        cursor = ImGui::GetCursorPos();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cursor.y, 0);
}

// The hover highlight uses the hover of the previous draw; a checked button is highlighted at
// once, in another colour while also hovered. A disabled button never reports hover or a press.
TEST_F(ButtonDrawingTest, ATextButtonsHighlightLagsOneFrameAndADisabledOneStaysQuiet)
{
    uiTextButton toggle("Lock", "LockSizeWithZoom", 0, 200, 30);
    toggle.checkable = true;
    pointer = ImVec2(20, 15);
    frame([&] { toggle.drawButton("", ButtonStylePlain, true); });
    EXPECT_TRUE(toggle.hovered);
    EXPECT_FALSE(drewColour(0xff99ff99u)) << "the first frame over it is not highlighted yet";
    frame([&] { toggle.drawButton("", ButtonStylePlain, true); });
    EXPECT_TRUE(drewColour(0xff99ff99u));
    toggle.checked = true;
    frame([&] { toggle.drawButton("", ButtonStylePlain, true); });
    EXPECT_TRUE(drewColour(0xff02ffc5u));
    pointer = ImVec2(300, 300);
    frame([&] { toggle.drawButton("", ButtonStylePlain, true); });
    frame([&] { toggle.drawButton("", ButtonStylePlain, true); });
    EXPECT_TRUE(drewColour(0xff01c5fdu));

    uiTextButton label("Gamma    ", "Gamma", 0, 0, 30);
    label.enabled = false;
    label.callback = countClick;
    pointer = ImVec2(10, 15);
    frame([&] { label.drawButton("", ButtonStylePlain, true); });
    down = true;
    int result = -1;
    frame([&] { result = label.drawButton("", ButtonStylePlain, true); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(label.hovered);
    EXPECT_FALSE(tooltipShown());
    EXPECT_EQ(clicks, 0);
}

// A text button with a text of its own shows its name as tooltip; one showing its name has none.
TEST_F(ButtonDrawingTest, ATextButtonsTooltipIsItsNameBehindItsOwnText)
{
    pointer = ImVec2(10, 10);
    for (const auto& [text, tooltip, shown] :
         {std::tuple{"x", "", true}, {"#", "", false}, {"", "", false}, {"", " (Ctrl+S)", true}}) {
        uiTextButton button(text, "MirrorSymmetryX", 0, 200, 30);
        const std::string tip = tooltip;
        frame([&] { button.drawButton(tip, ButtonStylePlain, true); });
        frame([&] { button.drawButton(tip, ButtonStylePlain, true); });
        EXPECT_EQ(tooltipShown(), shown) << text << tip;
    }
}

} // namespace
} // namespace tav::test
