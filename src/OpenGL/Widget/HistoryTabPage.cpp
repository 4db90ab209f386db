/*
 * Lists the history's commands as full-width buttons, the undone ones in grey, and steps the
 * history to the clicked entry. The click is only remembered while the list is drawn and acted on
 * afterwards.
 */
#include "OpenGL/Widget/HistoryTabPage.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/HistorySteps.h"
#include "Scene/History/SceneHistory.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace tav {

namespace {

constexpr ImU32 HISTORY_ENTRY_COLOUR = 0x00000000u;
constexpr ImU32 HISTORY_ENTRY_HOVERED_COLOUR = 0xFF181818u;
constexpr ImU32 UNDONE_ENTRY_TEXT = 0xFF808080u;

} // namespace

// Clicking the current entry undoes it: with current 2, a click on 2 gives 1 and a click on 0
// gives 0. A click on 0 while it is current gives -1, the index at which every entry is undone.
int32_t historyClickTarget(int32_t clicked, int32_t current)
{
    return clicked == current ? std::max(clicked - 1, -1) : clicked;
}

void drawHistoryTabPage()
{
    History& history = History::instance();
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, HISTORY_ENTRY_COLOUR);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, HISTORY_ENTRY_HOVERED_COLOUR);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, HISTORY_ENTRY_HOVERED_COLOUR);
    const float width = ImGui::GetWindowWidth();
    bool grey = false;
    int32_t clicked = -1;
    for (int32_t j = 0; j < history.count(); ++j) {
        // Pushed once, at the first entry past the index, and kept for the rest of the list;
        // `grey` then decides whether three or four colours are popped.
        if (!grey && j > history.index) {
            ImGui::PushStyleColor(ImGuiCol_Text, UNDONE_ENTRY_TEXT);
            grey = true;
        }
        // The number keeps entries of the same name apart.
        const std::string label = history.commands[size_t(j)]->name() + "##" + std::to_string(j);
        if (ImGui::Button(label.c_str(), ImVec2(width, 0)))
            clicked = j;
        recordControlRect(label);
    }
    ImGui::PopStyleColor(grey ? 4 : 3);
    ImGui::PopStyleVar();
    if (clicked != -1)
        historyStepTo(historyClickTarget(clicked, history.index));
}

} // namespace tav
