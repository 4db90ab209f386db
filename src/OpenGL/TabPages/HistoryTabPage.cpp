/*
 * Lists the history's commands as buttons and notes the clicked one. The walk starts only after
 * the loop, because the rows read the history's count, index and commands while they are drawn.
 */
#include "OpenGL/TabPages/HistoryTabPage.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "OpenGL/Toolbar/HistorySteps.h"
#include "Scene/History/SceneHistory.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace tav {

int32_t historyClickTarget(int32_t clicked, int32_t current)
{
    // With entry 3 current, a click on 3 gives 2 and a click on 5 gives 5; with entry 0 current, a
    // click on it gives -1, before the first step.
    return clicked == current ? std::max(clicked - 1, -1) : clicked;
}

void drawHistoryTabPage()
{
    History& history = History::instance();
    const float width = ImGui::GetWindowWidth();
    int32_t clicked = -1;
    {
        ListRowStyle rows;
        for (int32_t j = 0; j < history.count(); ++j) {
            rows.beforeRow(j, history.index);
            // The number keeps entries of the same name apart.
            const std::string label = history.commands[size_t(j)]->name() + "##" + std::to_string(j);
            if (ImGui::Button(label.c_str(), ImVec2(width, 0)))
                clicked = j;
            recordControlRect(label);
        }
    }
    if (clicked != -1)
        historyStepTo(historyClickTarget(clicked, history.index));
}

} // namespace tav
