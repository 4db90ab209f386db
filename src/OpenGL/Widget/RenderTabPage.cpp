/*
 * Draws one collapsing section of viewport switches, taking the toggles from the shared UI object
 * and handing the edited frame rate to the widget. The cap's toggle and its drag field share a
 * row; the other four toggles follow in the order of their list.
 */
#include "OpenGL/Widget/RenderTabPage.h"

#include "OpenGL/Gui/UI.h"
#include "OpenGL/Widget/CollapsingSection.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/GuiHelpers.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tav {

namespace {

constexpr float FRAME_RATE_DRAG_SPEED = 1.0f;
constexpr float FRAME_RATE_MIN = 1.0f;
constexpr float FRAME_RATE_MAX = 1000.0f;

void drawToggle(uiButton* toggle) { toggle->drawButton("", 0, true); }

} // namespace

void drawRenderTabPage(GLWidget& widget)
{
    UI& ui = UI::instance();
    beginCollapsingSections(ImGui::GetCurrentWindow()->ID);
    if (collapsingSection("View##PostProcess", "", true, 0, nullptr, false)) {
        drawToggle(ui.LimitFramesPerSecond);
        ImGui::SameLine();
        // The cap is edited on a copy; the widget takes it only when it differs.
        float rate = FPS_MAX;
        ImGui::DragFloat("##LimitFps", &rate, FRAME_RATE_DRAG_SPEED, FRAME_RATE_MIN, FRAME_RATE_MAX, "%.0f");
        widget.setFPS_MAX(rate);
        // A braced list in a range-for needs a single element type, so each toggle is cast to the
        // common base pointer.
        for (uiButton* toggle : {static_cast<uiButton*>(ui.FullScreen), static_cast<uiButton*>(ui.TraceMode),
                                 static_cast<uiButton*>(ui.ShowKeys), static_cast<uiButton*>(ui.HalfsizeViewport)})
            drawToggle(toggle);
    }
}

} // namespace tav
