// The panels' small operations and the widget layout in a headless GUI context: accordion groups,
// popup closing, window placement and the wrapping of a row of widgets.

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Toolbar/UI.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tav {
namespace {

// The headless GUI frames, with the accordion groups reset.
class GuiTest : public test::GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        accordionA = AccordionGroup();
    }

    // Draws the three sections of group A; `opening` is the section the user opens in this frame,
    // `closing` the one the user closes. Answers which headers were open.
    std::vector<bool> sections(int opening = 0, int closing = 0)
    {
        std::vector<bool> open;
        frame([&] {
            int counter = 0;
            for (int section = 1; section <= 3; ++section) {
                if (section == opening || section == closing)
                    ImGui::SetNextItemOpen(section == opening);
                const bool isOpen = accordionHeaderA(counter, ("Section " + std::to_string(section)).c_str());
                open.push_back(isOpen);
                if (isOpen)
                    accordionSectionEndA(counter);
            }
        });
        return open;
    }
};

TEST_F(GuiTest, OnlyOneSectionOfAnAccordionStaysOpen)
{
    EXPECT_EQ(sections(1), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(accordionA.openSection, 1);
    EXPECT_EQ(sections(), (std::vector<bool>{true, false, false}));
    // Opening the third section closes the first in the next frame.
    EXPECT_EQ(sections(3), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(accordionA.closingSection, 1);
    EXPECT_EQ(sections(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(accordionA.openSection, 3);
    EXPECT_EQ(accordionA.closingSection, -1);
    // Group B is another group.
    EXPECT_EQ(accordionB.openSection, -1);
}

TEST_F(GuiTest, ClosingTheOpenSectionLeavesNoneOpen)
{
    sections(2);
    EXPECT_EQ(sections(0, 2), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(accordionA.openSection, -1);
    EXPECT_EQ(accordionA.closingSection, -1);
    EXPECT_EQ(sections(1), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(accordionA.closingSection, -1);
}

TEST_F(GuiTest, APopupClosesOnRequest)
{
    constexpr ImGuiPopupFlags anyPopup = ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel;
    bool answered = true;
    const auto popupFrame = [&] {
        frame([&] {
            if (!ImGui::IsPopupOpen("Menu"))
                ImGui::OpenPopup("Menu");
            if (ImGui::BeginPopup("Menu")) {
                if (closePopupOnRequest()) {
                    answered = true;
                    return;
                }
                answered = false;
                ImGui::EndPopup();
            }
        });
    };
    popupFrame();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(ImGui::IsPopupOpen("", anyPopup));

    closePopupRequest = true;
    frame([&] {
        ImGui::BeginPopup("Menu");
        answered = closePopupOnRequest();
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(closePopupRequest);
    EXPECT_FALSE(ImGui::IsPopupOpen("", anyPopup));

    // Without a request nothing happens.
    frame([&] { answered = closePopupOnRequest(); });
    EXPECT_FALSE(answered);
}

TEST_F(GuiTest, TheNextWindowIsCentredOnTheGuiArea)
{
    UI::instance().width = 801;
    UI::instance().height = 600;
    ImVec2 position, size;
    // A new window takes its size in its first frame and its place after it.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        centerNextWindow();
        ImGui::Begin("Dialog");
        ImGui::Text("A line");
        position = ImGui::GetWindowPos();
        size = ImGui::GetWindowSize();
        ImGui::End();
        ImGui::Render();
    }
    EXPECT_FLOAT_EQ(size.x, 200.0f);
    EXPECT_FLOAT_EQ(position.x + size.x / 2, 400.0f);
    UI::instance().width = 0;
    UI::instance().height = 0;
}

TEST_F(GuiTest, TheCursorShifts)
{
    float before = 0, after = 0;
    frame([&] {
        before = ImGui::GetCursorPosX();
        shiftCursorX(17);
        after = ImGui::GetCursorPosX();
    });
    EXPECT_FLOAT_EQ(after - before, 17.0f);
}

// A widget of a fixed size that notes where it was drawn.
class FixedWidget : public uiBase {
public:
    explicit FixedWidget(ImVec2 extent) : extent(extent) {}
    void draw(bool vertical) override
    {
        at = ImGui::GetCursorPos();
        ImGui::Dummy(extent);
        (void)vertical;
    }
    ImVec2 size() override { return extent; }

    ImVec2 extent;
    ImVec2 at;
};

// Three 36-pixel widgets in windows of content width 100, 106 and 107: the third wraps while
// 72 + 36 - 2 reaches the width. A widget of no size never wraps nor widens the row.
TEST_F(GuiTest, ARowWrapsBeforeAWidgetWhoseRightEdgePassesTheWidthByTwoPixels)
{
    std::vector<FixedWidget> widgets(3, FixedWidget(ImVec2(36, 36)));
    FixedWidget bar(ImVec2(0, 0));
    uiLayout row(false, {&widgets[0], &widgets[1], &bar, &widgets[2]});
    for (const auto& [width, wraps] : {std::pair{100.0f, true}, {106.0f, true}, {107.0f, false}}) {
        frame([&] { row.draw(); }, ImVec2(width, 400));
        EXPECT_EQ(widgets[0].at.x, 0) << width;
        EXPECT_EQ(widgets[1].at.x, 36) << width;
        EXPECT_EQ(bar.at.x, 72) << width;
        EXPECT_EQ(widgets[2].at.x, wraps ? 0 : 72) << width;
        EXPECT_EQ(widgets[2].at.y, widgets[0].at.y + (wraps ? 36 : 0)) << width;
    }

    // The test runs before the first widget too.
    uiLayout wide(false, {&widgets[0]});
    frame([&] { wide.draw(); }, ImVec2(34, 400));
    EXPECT_EQ(widgets[0].at.y, ImGui::GetFontSize()) << "a new line comes first";

    // A column stacks them without spacing.
    uiLayout column(true, {&widgets[0], &widgets[1], &widgets[2]});
    EXPECT_EQ(column.vertical, 1);
    frame([&] { column.draw(); });
    EXPECT_EQ(widgets[1].at.x, 0);
    EXPECT_EQ(widgets[1].at.y, widgets[0].at.y + 36);
    EXPECT_EQ(widgets[2].at.y, widgets[0].at.y + 72);
}

TEST_F(GuiTest, TheDefaultWidgetDrawsNothingAndKeepsARowTogether)
{
    uiBase plain;
    EXPECT_EQ(plain.size().x, 0);
    EXPECT_EQ(plain.size().y, 0);
    ImVec2 next;
    frame([&] {
        ImGui::Dummy(ImVec2(30, 10));
        plain.draw(false);
        next = ImGui::GetCursorPos();
    });
    EXPECT_EQ(next.x, 30);
    EXPECT_EQ(next.y, 0);
}

// An image button whose drawing answers a chosen result and notes the style asked for.
class ScriptedButton : public uiImageButton {
public:
    ScriptedButton() : uiImageButton(Shared<Texture2D>(), "Run", 0, 30, 30) {}
    int drawButton(const std::string& tooltip, int style, bool) override
    {
        label = tooltip;
        lastStyle = style;
        return result;
    }
    int result = 0;
    int lastStyle = -1;
    std::string label = "unset";
};

TEST_F(GuiTest, AnImageButtonIsClickedWhenItsDrawingReportsAPress)
{
    ScriptedButton button;
    for (const auto& [result, disabled, clicked] : {std::tuple{0, false, false}, {1, true, false}, {2, true, true}}) {
        button.result = result;
        EXPECT_EQ(button.clicked(disabled), clicked) << result;
        EXPECT_EQ(button.lastStyle, disabled ? 3 : 0);
        EXPECT_EQ(button.label, "");
    }

    // The real drawing, without a pointer over it, is neither hovered nor pressed.
    uiImageButton real(Shared<Texture2D>(), "Run", 0, 30, 30);
    bool pressed = true;
    frame([&] { pressed = real.clicked(false); });
    EXPECT_FALSE(pressed);
}

} // namespace
} // namespace tav
