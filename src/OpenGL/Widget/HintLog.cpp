/*
 * Draws the hint line, a fixed-width button showing the latest log message in the colour of its
 * level, and the log popup that opens from it. A click on the line or the caller's request flag
 * opens the popup, which is drawn in the same call.
 */
#include "OpenGL/Widget/HintLog.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Widget/GuiHelpers.h"

#include <algorithm>
#include <string>

namespace tav {

namespace {

constexpr const char* LOG_WINDOW = "pLogWindow";
constexpr float HINT_LOG_WIDTH = 180.0f;
constexpr float LOG_WINDOW_WIDTH = 512.0f;
// The log window ends where the tool column begins.
constexpr float LOG_WINDOW_RIGHT_MARGIN = LOG_WINDOW_WIDTH + HINT_LOG_WIDTH;
constexpr ImU32 HINT_LINE_BACKGROUND = 0xFF000000;

void drawLogWindow(const QString& log)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On a display 1920 wide the window starts at 1920 - 692 = 1228 and ends at 1740, leaving 180
    // for the column; below 692 it is held at 0.
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, display.x - LOG_WINDOW_RIGHT_MARGIN), 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(LOG_WINDOW_WIDTH, display.y), ImGuiCond_Always);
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

// Expects the caller to have pushed one style variable: it is popped once the child has begun, and
// a zero window padding is pushed at the end, so the caller's own pop still balances.
void drawHintLog(const QString& lastLine, int lastLevel, const QString& log, bool& openLog)
{
    ImGui::BeginChild("tHintLog", ImVec2(HINT_LOG_WIDTH, ImGui::GetFontSize() + 4.0f), false,
                      GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    ImGui::Button("Hint");
    ImGui::SameLine();
    const std::string line = lastLine.toStdString();
    const int level = lastLevel;
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    for (ImGuiCol state : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(state, HINT_LINE_BACKGROUND);
    // Levels 1 and 2 push a fourth colour for the text, so the pop below must test the same
    // condition.
    if (level == 1 || level == 2)
        ImGui::PushStyleColor(ImGuiCol_Text, level == 1 ? LOG_WARNING_COLOUR : LOG_ERROR_COLOUR);
    // The line's text is shown, the id stays the same whatever it says.
    if (ImGui::Button((line + "###HintLine").c_str(), ImVec2(HINT_LOG_WIDTH, 0)) || openLog)
        ImGui::OpenPopup(LOG_WINDOW);
    // Cleared once used, so one request opens the popup once and does not reopen it on the next
    // frame.
    openLog = false;
    recordControlRect("HintLine");
    ImGui::PopStyleColor(level == 1 || level == 2 ? 4 : 3);
    ImGui::PopStyleVar();
    itemTooltip(line, TOOLTIP_WRAP_FONT_SIZES);
    // Drawn before EndChild because a popup's id depends on the window it was opened in; outside
    // the child BeginPopup would not find it.
    drawLogWindow(log);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::EndChild();
}

} // namespace tav
