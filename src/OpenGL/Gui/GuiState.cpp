/*
 * Defines the GUI's shared variables with their starting values and answers three questions from
 * the GUI library's current context. Each question checks for a context first, so it can be asked
 * before the GUI exists. guiWantsMouse returns the library's stored answer, while guiWindowAt
 * tests a point against the window rectangles.
 */
#include "OpenGL/Gui/GuiState.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

bool actionsBlocked = false;
std::string blockTitle;

namespace tav {

uint8_t startWindowState = StartWindowOpening;
Tool* gObjectMenuTarget = nullptr;
bool gObjectMenuAsObject = false;
bool gObjectEditorOpen = false;
bool gCodeEditorTyping = false;
int32_t gUniqueTarget = 0;
float gSharpenAngle = 30.0f;
int32_t gChosenCommonInclude = 0;
int32_t gChosenShaderLayer = 0;
int32_t gChosenShaderLayerGroup = 0;
int32_t gChosenCameraKey = 0;
bool gCommonDeletePending = false;
bool gShaderLayerDeletePending = false;
bool menuOpen = false;
std::array<float, 2> gObjectMenuPosition = {FLT_MAX, FLT_MAX};
Material gMenuMaterial;
Material gMenuMaterialOriginal;
bool gMenuMaterialFresh = false;
bool gModifyLinkedConstraints = false;
bool gModifyLinkedRigidBodies = false;
int32_t gToolsWindowHeight = 0;
int32_t gActionsWindowHeight = 0;
int32_t drawMode = DrawStroke;
// Sized by the highest option index, 65, so 66 bytes, which all start at zero.
std::array<uint8_t, UiOptionAxisByClicks + 1> uiOptions = {};

int openPopupCount()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context ? context->OpenPopupStack.Size : 0;
}

bool guiWantsMouse() { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

// The GUI library's own hover test, on the windows it drew last: resizable windows take the pointer
// a little beyond their edges.
bool guiWindowAt(float x, float y)
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return false;
    const ImVec2 point(x, y);
    for (const ImGuiWindow* window : context->Windows) {
        // A window that was not drawn, is hidden or lets the mouse through must not hold the
        // pointer back from the view.
        if (!window->Active || window->Hidden || (window->Flags & ImGuiWindowFlags_NoMouseInputs))
            continue;
        // Only a window that can be resized by its edges gets the wider hover padding. Windows
        // with GUI_BASE_WINDOW_FLAGS carry NoResize, so they get the touch padding alone.
        const bool fixedEdges = !context->IO.ConfigWindowsResizeFromEdges
            || (window->Flags
                & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize));
        // A copy, because Expand changes the rectangle in place.
        ImRect bounds = window->OuterRectClipped;
        bounds.Expand(fixedEdges ? context->Style.TouchExtraPadding : context->WindowsHoverPadding);
        if (bounds.Contains(point))
            return true;
    }
    return false;
}

} // namespace tav
