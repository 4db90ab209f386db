#include "OpenGL/TabPages/KeysOverlay.h"

#include "InputNames.h"
#include "KeyboardState.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Widget/GLWidget.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tav {

namespace {

constexpr ImU32 KEYS_OVERLAY_BACKGROUND = 0x66000000u;
constexpr ImU32 KEYS_OVERLAY_TEXT = 0x66FFFFFFu;
constexpr ImU32 KEY_LABEL_BOX = 0xFF000000u;
constexpr ImU32 HIDDEN_ARROW = 0x00000000u;
// How far the box of a highlighted label reaches past its text, in GUI pixels.
constexpr float KEY_LABEL_BOX_MARGIN = 3.0f;
constexpr float KEYS_OVERLAY_ROW_GAP = 4.0f;
constexpr float WHEEL_ARROW_SIZE = 8.0f;
// The overlay's size in font sizes.
constexpr float KEYS_OVERLAY_WIDTH = 10.0f;
constexpr float KEYS_OVERLAY_HEIGHT = 4.0f;

// A label in the window's text colour; while `inUse`, drawn again over it in amber on an opaque
// black box a little larger than the text.
void keyLabel(const char* text, bool inUse)
{
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::TextUnformatted(text);
    if (!inUse)
        return;
    const ImVec2 margin(KEY_LABEL_BOX_MARGIN, KEY_LABEL_BOX_MARGIN);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x - margin.x, min.y - margin.y),
                                              ImVec2(max.x + margin.x, max.y + margin.y), KEY_LABEL_BOX);
    ImGui::SetCursorPos(start);
    ImGui::PushStyleColor(ImGuiCol_Text, KEYS_OVERLAY_HIGHLIGHT);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// The wheel's arrow points the way it last turned and shows for a moment after each turn.
void wheelArrow(GLWidget& widget, double time)
{
    const float wheel = ImGui::GetIO().MouseWheel;
    if (wheel != 0.0f) {
        widget.lastWheelTime = time;
        widget.lastWheelUp = wheel > 0.0f;
    }
    const bool recent = time - widget.lastWheelTime < KEYS_OVERLAY_HOLD_TIME;
    ImGui::PushStyleColor(ImGuiCol_Text, recent ? KEYS_OVERLAY_HIGHLIGHT : HIDDEN_ARROW);
    ImGui::ArrowButtonEx("#wheel", widget.lastWheelUp ? ImGuiDir_Up : ImGuiDir_Down,
                         ImVec2(WHEEL_ARROW_SIZE, WHEEL_ARROW_SIZE));
    ImGui::PopStyleColor();
}

// The last key's name, if it has one; the key is forgotten once its time is over.
void lastKeyLabel(GLWidget& widget, double time)
{
    if (widget.lastKey == 0)
        return;
    if (const char* name = keyCodeName(widget.lastKey)) {
        ImGui::SameLine();
        keyLabel(name, true);
    }
    if (time - widget.lastKeyTime > KEYS_OVERLAY_HOLD_TIME)
        widget.lastKey = 0;
}

} // namespace

void drawKeysOverlay(GLWidget& widget, double time)
{
    const ImGuiIO& io = ImGui::GetIO();
    const float fontSize = ImGui::GetFontSize();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, KEYS_OVERLAY_BACKGROUND);
    ImGui::PushStyleColor(ImGuiCol_Text, KEYS_OVERLAY_TEXT);
    ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - KEYS_OVERLAY_HEIGHT * fontSize), ImGuiCond_Always,
                            ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(KEYS_OVERLAY_WIDTH * fontSize, KEYS_OVERLAY_HEIGHT * fontSize), ImGuiCond_Always);
    ImGui::Begin("wKeys", nullptr, GUI_BASE_WINDOW_FLAGS);

    keyLabel("L", io.MouseDown[ImGuiMouseButton_Left]);
    ImGui::SameLine();
    keyLabel("M", io.MouseDown[ImGuiMouseButton_Middle]);
    ImGui::SameLine();
    keyLabel("R", io.MouseDown[ImGuiMouseButton_Right]);
    ImGui::SameLine();
    wheelArrow(widget, time);
    lastKeyLabel(widget, time);

    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + KEYS_OVERLAY_ROW_GAP);
    keyLabel("CTRL", keyboardState.held(KeyControl));
    ImGui::SameLine();
    keyLabel("SHIFT", keyboardState.held(KeyShift));
    ImGui::SameLine();
    keyLabel("ALT", keyboardState.held(KeyAlt));

    ImGui::End();
    ImGui::PopStyleColor(2);
}

} // namespace tav
