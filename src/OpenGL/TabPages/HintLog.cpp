/*
 * Draws the newest log text as a button in a child of fixed width, and the popup that holds the
 * whole log. The sizes are worked out from the text first, because a child is given its size when
 * it begins. The popup is opened and begun inside the same child, so both calls derive the same
 * popup id. The style stack is as deep on return as on entry: one padding is popped after the
 * child begins and another pushed before it ends.
 */
#include "OpenGL/TabPages/HintLog.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <algorithm>
#include <string>

namespace tav {

namespace {

constexpr const char* LOG_WINDOW = "pLogWindow";
constexpr const char* HINT_CAPTION = "Hint";
constexpr float HINT_LOG_WIDTH = 180.0f;
constexpr float LOG_WINDOW_WIDTH = 512.0f;
// The log window ends where the tool column begins.
constexpr float LOG_WINDOW_RIGHT_MARGIN = LOG_WINDOW_WIDTH + HINT_LOG_WIDTH;
constexpr ImU32 HINT_LINE_BACKGROUND = 0xFF000000;

void drawLogWindow(const QString& log)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On a display 1920 wide the window runs from 1228 to 1740, leaving 180 for the tool column;
    // on one narrower than 692 it starts at 0.
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, display.x - LOG_WINDOW_RIGHT_MARGIN), 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(LOG_WINDOW_WIDTH, display.y), ImGuiCond_Always);
    // The close request is asked about only once the popup has begun. A true answer returns
    // without EndPopup here, so closePopupOnRequest must have ended the popup itself.
    if (!ImGui::BeginPopup(LOG_WINDOW) || closePopupOnRequest())
        return;
    ImGui::TextUnformatted("Log (newest first):   i info   ");
    ImGui::SameLine();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(LOG_WARNING_COLOUR), "[w] warning   ");
    ImGui::SameLine();
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(LOG_ERROR_COLOUR), "[e] error");
    // Wrapped whole: the library's formatted text would cut a long log short.
    const std::string text = "_______________________________________________________\n\n" + log.toStdString();
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndPopup();
}

} // namespace

void drawHintLog(const QString& lastLine, int lastLevel, const QString& log, bool& openLog)
{
    // The line takes what the caption leaves of the child and wraps there, the child growing to
    // hold it, so a long warning is read whole.
    const ImGuiStyle& style = ImGui::GetStyle();
    const std::string line = lastLine.toStdString();
    // The caption's button takes its text and two paddings, then comes one spacing: with a caption
    // of 28, a padding of 4 and a spacing of 8, the line gets 136 and its text wraps at 128.
    const float lineWidth =
        HINT_LOG_WIDTH - ImGui::CalcTextSize(HINT_CAPTION).x - 2 * style.FramePadding.x - style.ItemSpacing.x;
    const float wrapWidth = lineWidth - 2 * style.FramePadding.x;
    const float textHeight = ImGui::CalcTextSize(line.c_str(), nullptr, false, wrapWidth).y;
    const float lineHeight = std::max(textHeight, ImGui::GetFontSize()) + 2 * style.FramePadding.y;
    const float childHeight = std::max(ImGui::GetFontSize() + 4.0f, lineHeight);
    ImGui::BeginChild("tHintLog", ImVec2(HINT_LOG_WIDTH, childHeight), false,
                      GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoScrollWithMouse);
    // The child has taken up the caller's padding when it began; popped here, it does not carry
    // over to the popup.
    ImGui::PopStyleVar();
    ImGui::Button(HINT_CAPTION);
    ImGui::SameLine();
    const int level = lastLevel;
    for (ImGuiCol state : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(state, HINT_LINE_BACKGROUND);
    // The id stays the same whatever the line says.
    if (ImGui::Button("###HintLine", ImVec2(lineWidth, lineHeight)) || openLog)
        ImGui::OpenPopup(LOG_WINDOW);
    // Cleared at every call, so one request opens the popup once and the user can close it again.
    openLog = false;
    recordControlRect("HintLine");
    // A button does not wrap its label, so the button above has no visible text and the line is
    // painted over its rectangle afterwards. A level other than 1 or 2 takes the style's text
    // colour.
    const ImU32 textColour = level == 1 ? LOG_WARNING_COLOUR
        : level == 2                    ? LOG_ERROR_COLOUR
                                        : ImGui::GetColorU32(ImGuiCol_Text);
    const ImVec2 textStart(ImGui::GetItemRectMin().x + style.FramePadding.x,
                           ImGui::GetItemRectMin().y + (lineHeight - textHeight) / 2);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), textStart, textColour, line.c_str(),
                                        line.c_str() + line.size(), wrapWidth);
    ImGui::PopStyleColor(3);
    itemTooltip(line, TOOLTIP_WRAP_FONT_SIZES);
    drawLogWindow(log);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::EndChild();
}

} // namespace tav
