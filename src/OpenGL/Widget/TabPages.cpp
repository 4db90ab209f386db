#include "OpenGL/Widget/TabPages.h"

#include "OpenGL/Gui/ToolBox.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/View/GuiState.h"
#include "OpenGL/Widget/RenderTabPage.h"

namespace tav {

// The Create tab's page holds the five tool boxes, the Tool box opened at the first frame.
void drawTabPages(GLWidget& widget, ImGuiWindowFlags windowFlags)
{
    UI& ui = UI::instance();
    if (ui.RenderTab->checked)
        drawRenderTabPage(widget);
    if (!ui.CreateTab->checked) {
        gToolsWindowHeight = int32_t(ImGui::GetCursorScreenPos().y);
        return;
    }
    ImGui::BeginChild("tTabCreate", ImVec2(0, 0), false, windowFlags);
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    for (uiToolBox* box : ui.toolBoxes)
        box->draw(true);
    gToolsWindowHeight = int32_t(ImGui::GetScrollY() + ImGui::GetCursorScreenPos().y);
    ImGui::EndChild();
}

} // namespace tav
