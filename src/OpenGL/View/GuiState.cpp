/*
 * Keeps GUI state in plain globals and asks ImGui two questions, answering zero popups and no wish
 * for the mouse while no ImGui context is current.
 */
#include "OpenGL/View/GuiState.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tav {

uint8_t startWindowState = StartWindowOpening;
Tool* gObjectMenuTarget = nullptr;
bool gObjectMenuAsObject = false;
bool gObjectEditorOpen = false;
bool menuOpen = false;
int32_t drawMode = DrawStroke;

int openPopupCount()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context ? context->OpenPopupStack.Size : 0;
}

bool guiWantsMouse() { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

} // namespace tav
