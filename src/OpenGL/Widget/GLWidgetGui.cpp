// The in-view GUI's frame: the GUI framebuffer cleared, the pointer, the GUI frame's input state and
// the modifier keys fed in, the frame-wide styles, the overlays and panels, the toolbar's action
// window with its sculpt and assemble columns and its tools column, and the keys released again so
// that each press lasts one GUI frame.

#include "Assert.h"
#include "KeyboardState.h"
#include "OpenGL/Editors/ObjectShaderEditors.h"
#include "OpenGL/Editors/SceneOutliner.h"
#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/GuiTextInput.h"
#include "OpenGL/Headset/VRMatrices.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/TabPages/InfoOverlay.h"
#include "OpenGL/TabPages/KeysOverlay.h"
#include "OpenGL/TabPages/StartWindow.h"
#include "OpenGL/TabPages/TabPages.h"
#include "OpenGL/TabPages/ToolbarWindows.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/SoundManager.h"
#include "Scene/History/SceneHistory.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace {

// A controller trigger pulled further than this holds its button down.
constexpr float VR_TRIGGER_PRESSED = 0.5f;
// The GUI's extent on the headset's panel.
constexpr int VR_GUI_WIDTH = 264;
constexpr int VR_GUI_HEIGHT = 512;

// The frame's styles, pushed in three steps after the GUI frame opens and popped before it ends:
// the scroll bars and borders; transparent buttons and square tabs; then, after the corner
// overlays, opaque windows and popups, so that nothing drawn beneath shows through a menu.
constexpr int FRAME_COLOURS = 5;
void pushFrameColours()
{
    ImGui::PushStyleColor(ImGuiCol_Border, 0xff444444u);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, 0xff000000u);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, 0xff222222u);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, 0xff333333u);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, 0xff333333u);
}

constexpr int BUTTON_STYLE_VARS = 1;
constexpr int BUTTON_STYLE_COLOURS = 2;
void pushButtonStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_TabRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, 0x00333333u);
    ImGui::PushStyleColor(ImGuiCol_Tab, 0x00000000u);
}

constexpr int WINDOW_STYLE_VARS = 1;
constexpr int WINDOW_STYLE_COLOURS = 5;
void pushWindowStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, 0xff333333u);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, 0xff333333u);
    for (ImGuiCol title : {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed})
        ImGui::PushStyleColor(title, 0xff000000u);
}

// The toolbar windows' and headers' colours.
constexpr int TOOLBAR_COLOURS = 5;
void pushToolbarColours()
{
    ImGui::PushStyleColor(ImGuiCol_WindowBg, 0xff222222u);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, 0xff333333u);
    for (ImGuiCol header : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
        ImGui::PushStyleColor(header, 0xff444444u);
}

// Undo and Redo are usable exactly when there is a step to take, and name it.
void labelHistoryButtons(UI& ui)
{
    const tav::History& history = tav::History::instance();
    const tav::Command* undone = history.canUndo() ? history.current() : nullptr;
    const tav::Command* redone = history.canRedo() ? history.commandAfterCurrent() : nullptr;
    ui.Undo->enabled = undone != nullptr;
    ui.Undo->name = undone ? "Undo " + undone->name() : "Undo";
    ui.Redo->enabled = redone != nullptr;
    ui.Redo->name = redone ? "Redo " + redone->name() : "Redo";
}

} // namespace

void GLWidget::updateGuiInput()
{
    ImGuiIO& io = ImGui::GetIO();
    const tav::VR_STRUCT& display = tav::VR_STRUCT::instance();
    if (display.active) {
        // In the headset the right controller points at the panel and its triggers click.
        const vec2 p = vrPanelPointer(display.panelMatrix, display.panelPlacement, display.rightHand);
        io.MousePos = ImVec2(p.x, p.y);
        io.MouseDown[0] = display.inputState.indexTrigger[0] > VR_TRIGGER_PRESSED;
        io.MouseDown[1] = display.inputState.indexTrigger[1] > VR_TRIGGER_PRESSED;
        io.MouseDown[2] = false;
        io.MouseWheel = display.inputState.thumbstick[0].y;
        return;
    }
    // Without the focus the GUI sees the pointer nowhere, its buttons held as they were, until a
    // button it holds is released, so that a drag begun in a panel still ends there.
    bool releasedWhileHeld = false;
    for (size_t b = 0; b < mouseButtons.size(); ++b)
        releasedWhileHeld = releasedWhileHeld || (!mouseButtons[b] && io.MouseDown[b]);
    if (view->focusLost && !releasedWhileHeld) {
        io.MousePos = ImVec2(-1.0f, -1.0f);
        return;
    }
    const vec2 p = pointerInGuiPixels();
    io.MousePos = ImVec2(p.x, p.y);
    for (size_t b = 0; b < mouseButtons.size(); ++b)
        io.MouseDown[b] = mouseButtons[b];
}

bool GLWidget::buildGui()
{
    tav::gCodeEditorTyping = false;
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = float(std::max(totalTime - double(ImGui::GetTime()), 1e-6));
    const tav::VR_STRUCT& display = tav::VR_STRUCT::instance();
    const bool inVR = display.active;
    UI& ui = UI::instance();
    ui.width = inVR ? VR_GUI_WIDTH : int(std::trunc(effectiveUIScale() * float(framebufferWidth)));
    ui.height = inVR ? VR_GUI_HEIGHT : int(std::trunc(effectiveUIScale() * float(framebufferHeight)));
    tav::gActionsWindowHeight = std::min(tav::gActionsWindowHeight, ui.height);
    tav::gToolsWindowHeight = std::min(tav::gToolsWindowHeight, ui.height);
    // Without its panel the headset shows no GUI: nothing is bound and no GUI frame begins.
    if (inVR && !display.panelShown)
        return false;
    TAV_ASSERT(uiFramebuffer->enableDraw());
    glViewport(0, 0, uiFramebuffer->Width, uiFramebuffer->Height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    labelHistoryButtons(ui);
    io.DisplaySize = ImVec2(float(uiFramebuffer->Width), float(uiFramebuffer->Height));
    updateGuiInput();
    uiVrActive = inVR;
    uiFrameTime = totalTime;
    uiMouseDownPrevious = uiMouseDown;
    uiMouseDown = mouseButtons[0];
    // The view update skips the poll while a menu is open; the keys still advance once a frame.
    if (tav::menuOpen || tav::gObjectEditorOpen)
        tav::keyboardState.poll();
    tav::feedTypedText(typedText, tav::keyboardState.guiTextInput);
    io.KeyCtrl = tav::keyboardState.held(tav::KeyControl);
    io.KeyShift = tav::keyboardState.held(tav::KeyShift);
    io.KeyAlt = tav::keyboardState.held(tav::KeyAlt);
    UI::newFrame();

    pushFrameColours();
    pushButtonStyle();
    if (!inVR) {
        tav::drawInfoOverlay(*this);
        tav::drawHintsOverlay(*this);
        if (showKeys)
            tav::drawKeysOverlay(*this, totalTime);
    }
    pushWindowStyle();
    tav::drawObjectWindow(*this);
    if (showUI)
        tav::drawSceneOutliner();
    tav::drawIncludeWindows();
    tav::drawShaderLayerEditor(*this);
    tav::drawObjectShaderEditors(*this);
    tav::drawSoundManager(*this);
    pushToolbarColours();
    if (inVR || showUI) {
        if (!inVR)
            tav::drawTextWindow();
        tav::drawActionsWindow(inVR);
        tav::drawToolsColumn(inVR,
                             {logText, lastLogMessage, lastLogLevel, logWindowRequested, view->camera,
                              view->navigationLocked, [] { tav::drawTabPages(tav::toolbarWindowFlags()); }});
        ImGui::PopStyleVar(); // the action window's item spacing
    }
    if (!inVR)
        tav::drawStartWindow(*this);
    ImGui::PopStyleColor(TOOLBAR_COLOURS + WINDOW_STYLE_COLOURS + BUTTON_STYLE_COLOURS);
    ImGui::PopStyleVar(WINDOW_STYLE_VARS + BUTTON_STYLE_VARS);

    // The widget reports key presses only: each lasts one GUI frame.
    typedText.clear();
    for (size_t i = 0; i < GUI_KEYS.size(); ++i)
        io.KeysDown[io.KeyMap[i]] = false;
    tav::keyboardState.guiTextInput = tav::guiTextInputActive(tav::gCodeEditorTyping);
    tav::closePopupsOnUntakenRequest();
    // The object menu is the one context menu that holds the view's keys and pointer; however it
    // closed (Escape, a click outside, its target gone), the view has them back at the next frame.
    tav::menuOpen = objectMenuRequested || tav::objectWindowOpen();
    ImGui::PopStyleColor(FRAME_COLOURS);
    UI::endFrame();
    return true;
}
