/*
 * Carries the accordion, popup, placement and tooltip work that panels repeat while they draw. An
 * accordion change passes through two calls: accordionSectionEnd records the newly open section
 * and the one to close, and the next accordionHeader with that number does the closing. The popup
 * functions share one flag: closePopupOnRequest takes it inside a popup, and
 * closePopupsOnUntakenRequest must run after the windows to clear what they left.
 */
#include "OpenGL/Gui/GuiHelpers.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/UI.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tav {

AccordionGroup accordionA;
AccordionGroup accordionB;
bool closePopupRequest = false;

namespace {

constexpr ImU32 OPEN_SECTION_HEADER_COLOUR = 0xff444444;

bool accordionHeader(AccordionGroup& group, int& counter, const char* label)
{
    // A section is known only by its drawing position, so leaving out a header renumbers the later
    // ones and shifts which section the group's stored numbers mean.
    ++counter;
    if (counter == group.closingSection) {
        ImGui::SetNextItemOpen(false, ImGuiCond_Always);
        group.closingSection = -1;
    }
    const bool isOpenSection = counter == group.openSection;
    if (isOpenSection)
        ImGui::PushStyleColor(ImGuiCol_Header, OPEN_SECTION_HEADER_COLOUR);
    const bool open = ImGui::CollapsingHeader(label);
    if (isOpenSection) {
        ImGui::PopStyleColor();
        if (!open)
            group.openSection = -1;
    }
    return open;
}

void accordionSectionEnd(AccordionGroup& group, int counter)
{
    // Opening 4 while 2 is open marks 2 after its header was drawn, so 2 closes in the next frame.
    // Opening 1 while 3 is open closes 3 in the same frame, because its header is still to come.
    if (counter != group.openSection) {
        group.closingSection = group.openSection;
        group.openSection = counter;
    }
    ImGui::Separator();
}

} // namespace

bool accordionHeaderA(int& counter, const char* label) { return accordionHeader(accordionA, counter, label); }
bool accordionHeaderB(int& counter, const char* label) { return accordionHeader(accordionB, counter, label); }
void accordionSectionEndA(int counter) { accordionSectionEnd(accordionA, counter); }
void accordionSectionEndB(int counter) { accordionSectionEnd(accordionB, counter); }

void centerNextWindow()
{
    const UI& ui = UI::instance();
    ImGui::SetNextWindowPos(ImVec2(float(ui.width / 2), float(ui.height / 2)), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(float(ui.width / 4), 0.0f), ImGuiCond_Always);
}

bool closePopupOnRequest()
{
    if (!closePopupRequest)
        return false;
    // The popup being drawn, if any: the request is checked inside one.
    if (!ImGui::GetCurrentContext()->BeginPopupStack.empty()) {
        // The popup is ended here, so a caller that gets true must neither draw into it nor call
        // EndPopup again.
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    closePopupRequest = false;
    return true;
}

void closePopupsOnUntakenRequest()
{
    if (!closePopupRequest)
        return;
    // ClosePopupToLevel requires an open popup, hence the test; level 0 closes the whole stack,
    // nested popups included.
    if (!ImGui::GetCurrentContext()->OpenPopupStack.empty())
        ImGui::ClosePopupToLevel(0, true);
    closePopupRequest = false;
}

void shiftCursorX(int offset) { ImGui::SetCursorPosX(ImGui::GetCursorPosX() + float(offset)); }

void drawScrollIndicator()
{
    constexpr float INDICATOR_WIDTH = 3.0f;
    constexpr ImU32 INDICATOR_COLOUR = 0xc001c5fd;
    const float scrollMax = ImGui::GetScrollMaxY();
    if (scrollMax <= 0.0f)
        return;
    const ImVec2 position = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // The bar is to the window as the window is to the content. With a height of 100 and scrollMax
    // 300 the content is 400: the bar is 25 high, starts at 37.5 for a scroll of 150, and ends at
    // the bottom edge for a scroll of 300.
    const float content = size.y + scrollMax;
    const float top = position.y + size.y * ImGui::GetScrollY() / content;
    const float right = position.x + size.x;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(right - INDICATOR_WIDTH, top),
                                              ImVec2(right, top + size.y * size.y / content), INDICATOR_COLOUR);
}

bool itemTooltip(const std::string& text, float wrapFontSizes, int hoveredFlags)
{
    constexpr float TOOLTIP_PADDING = 8.0f;
    const bool isHovered = ImGui::IsItemHovered(hoveredFlags);
    if (isHovered && tooltipsEnabled && !text.empty()) {
        // The colour and padding are pushed before BeginTooltip because a window takes both when
        // it begins.
        ImGui::PushStyleColor(ImGuiCol_PopupBg, tooltipBackground);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(TOOLTIP_PADDING, TOOLTIP_PADDING));
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * wrapFontSizes);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor();
    }
    return isHovered;
}

std::string viewModeName(int32_t style) { return std::string("RENDER ") + Rendering::styleName(style); }

} // namespace tav
