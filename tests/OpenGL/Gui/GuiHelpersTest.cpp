// The panels' small operations and the widget layout in a headless GUI context: accordion groups,
// popup closing, window placement and the wrapping of a row of widgets.

#include "OpenGL/Widget/GuiHelpers.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/UI.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace tav {
namespace {

// A GUI context of its own with a built font atlas, so frames run without a window or GL.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1000, 800);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        accordionA = AccordionGroup();
        closePopupRequest = false;
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame with one window of the given size and no padding, whose body runs `body`.
    void frame(const std::function<void()>& body, ImVec2 windowSize = ImVec2(400, 600))
    {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(windowSize);
        ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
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

    ImGuiContext* context = nullptr;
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

TEST_F(GuiTest, ARowWrapsBeforeAWidgetThatWouldNotFit)
{
    std::vector<FixedWidget> widgets(3, FixedWidget(ImVec2(100, 36)));
    uiLayout row;
    for (FixedWidget& widget : widgets)
        row.widgets.push_back(&widget);
    frame([&] { row.draw(); }, ImVec2(250, 400));
    EXPECT_EQ(widgets[0].at.x, 0);
    EXPECT_EQ(widgets[1].at.x, 100);
    EXPECT_EQ(widgets[1].at.y, widgets[0].at.y);
    EXPECT_EQ(widgets[2].at.x, 0);
    EXPECT_EQ(widgets[2].at.y, widgets[0].at.y + 36);

    // Two pixels of slack: 299 wide fits three, 298 does not.
    frame([&] { row.draw(); }, ImVec2(299, 400));
    EXPECT_EQ(widgets[2].at.x, 200);
    frame([&] { row.draw(); }, ImVec2(298, 400));
    EXPECT_EQ(widgets[2].at.x, 0);

    // A column stacks them without spacing.
    row.vertical = true;
    frame([&] { row.draw(); });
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
    int drawButton(const std::string& tooltipSuffix, int style, int) override
    {
        label = tooltipSuffix;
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
    for (const auto& [result, highlighted, clicked] :
         {std::tuple{0, false, false}, {1, true, false}, {2, true, true}}) {
        button.result = result;
        EXPECT_EQ(button.clicked(highlighted), clicked) << result;
        EXPECT_EQ(button.lastStyle, highlighted ? 3 : 0);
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
