/*
 * Draws the block of toolbar buttons and the view square next to it. drawQuickBar picks the button
 * row from the modifier keys on each call, so releasing a key brings the plain row back, then
 * drawViewSquare continues from the cursor position after the block. Both work on the caller's
 * viewLocked, which only the right-click button changes, after the gizmo of that frame is drawn.
 */
#include "OpenGL/TabPages/QuickBar.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/TabPages/ViewGizmo.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <imgui.h>

namespace tav {

namespace {

const ImVec2 QUICK_BAR_SIZE(90, 90);
const ImVec2 QUICK_BAR_SIZE_VR(180, 30);
constexpr float GIZMO_SIZE = 90.0f;
constexpr float LOCK_IMAGE_SIZE = 84.0f;

// The gizmo's square beside the quick bar, from its top-left corner in window coordinates.
void drawViewSquare(ViewCamera& camera, uint8_t& viewLocked, ImVec2 corner)
{
    const ImVec2 screen = ImGui::GetCursorScreenPos();
    // A click leaves the mode number as it was, so setMode is called with true to work on an
    // unchanged mode.
    if (drawViewGizmo(camera.orientation, screen.x, screen.y, GIZMO_SIZE, !viewLocked))
        camera.setMode(camera.mode, true);
    if (viewLocked) {
        const Shared<Texture2D>& lock = UI::instance().lockImage;
        const ImTextureID texture = lock ? reinterpret_cast<ImTextureID>(uintptr_t(lock->id())) : nullptr;
        ImGui::Image(texture, ImVec2(LOCK_IMAGE_SIZE, LOCK_IMAGE_SIZE), ImVec2(0, 0), ImVec2(1, 1));
        // Image has moved the cursor on; going back to the corner makes the button below cover the
        // gizmo's square.
        ImGui::SetCursorPos(corner);
    }
    // Left clicks go to the gizmo; the right button locks and unlocks the view.
    const bool rightClicked =
        ImGui::InvisibleButton("navRMB", ImVec2(GIZMO_SIZE, GIZMO_SIZE), ImGuiButtonFlags_MouseButtonRight);
    recordControlRect("navRMB");
    if (rightClicked) {
        viewLocked = viewLocked ? 0 : 1;
        Communicate::instance().setMessage(viewLocked ? "Viewport locked" : "Viewport unlocked");
    }
}

} // namespace

uiLayout& quickBarRow(const UI& ui, bool control, bool shift)
{
    // Tested first, so Control and Shift together show the Control row.
    if (control)
        return *ui.quickBarControl;
    return shift ? *ui.quickBarShift : *ui.quickBar;
}

void drawQuickBar(ViewCamera& camera, uint8_t& viewLocked, bool inVR)
{
    UI& ui = UI::instance();
    ImGui::BeginChild("tQuick", inVR ? QUICK_BAR_SIZE_VR : QUICK_BAR_SIZE, false, GUI_BASE_WINDOW_FLAGS);
    if (inVR) {
        ui.quickBarVR->draw();
        ImGui::EndChild();
        return;
    }
    quickBarRow(ui, keyboardState.held(KeyControl), keyboardState.held(KeyShift)).draw();
    ImGui::EndChild();
    ImGui::SameLine(0, 0);
    const ImVec2 corner = ImGui::GetCursorPos();
    drawViewSquare(camera, viewLocked, corner);
}

} // namespace tav
