/*
 * Draws two windows over the view that do not depend on each other. The information window sizes
 * itself from its own past: one frame leaves its widest line and final cursor height in
 * infoWindowSize, and the next uses them for the window and for the pointer test. The message
 * window works out its size from the text before it begins, and keeps only the last logged message
 * between frames. Both functions push styles only after their early returns, so the pops at the
 * end match.
 */
#include "OpenGL/TabPages/InfoOverlay.h"

#include "Communicate.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/ToolbarWindows.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// How near the corner the pointer brings up the "i" button.
constexpr float INFO_BUTTON_REACH = 200.0f;
const ImVec2 INFO_PADDING(6.0f, 1.0f);
const ImVec2 INFO_SPACING(3.0f, 3.0f);
constexpr float INFO_EXTRA_WIDTH = 12.0f;
constexpr float INFO_EXTRA_HEIGHT = 3.0f;
constexpr ImU32 INFO_BACKGROUND_HOVERED = 0xFF000000u;
constexpr ImU32 INFO_BACKGROUND = 0x40000000u;
constexpr ImU32 INFO_BUTTON_BACKGROUND = 0x00000000u;

const ImVec2 HINT_PADDING(10.0f, 3.0f);
constexpr ImU32 HINT_BACKGROUND = 0x66000000u;
constexpr ImU32 HINT_TEXT = 0xFFCCCCCCu;
// The hint's width per byte of text, in font sizes, and its margin.
constexpr float HINT_WIDTH_PER_BYTE = 0.55f;
constexpr float HINT_EXTRA_WIDTH = 20.0f;

// The information window's size at its last frame with the lines shown.
ImVec2 infoWindowSize(0.0f, 0.0f);

// Logs a message the first frame it is shown, not again while it stays.
void logOnce(const std::string& message)
{
    // Only the latest logged message is remembered: A, A, B, A is logged as A, B, A.
    static std::string logged;
    if (message == logged)
        return;
    logged = message;
    Communicate::instance().log(QString::fromStdString(message), Communicate::Information);
}

bool buttonWithinReach(const GLView& view, ImVec2 mouse, float left)
{
    // The distance is taken from the window's corner at (left, 0). With left at 76, a pointer at
    // (196, 160) is exactly 200 away and so just out of reach.
    return view.isIdle() && openPopupCount() == 0 && std::hypot(mouse.x - left, mouse.y) < INFO_BUTTON_REACH;
}

// The lines beside and under the button; the window takes their widest.
void drawInfoLines(const GLView& view)
{
    ImGui::SameLine();
    // SameLine has already used the outer spacing, so the first line keeps its gap from the button
    // while the lines themselves are stacked without gaps.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    float widest = 0.0f;
    for (const InfoLine& line : view.infoLines) {
        ImGui::PushStyleColor(ImGuiCol_Text, line.colour);
        ImGui::TextUnformatted(line.text.c_str());
        ImGui::PopStyleColor();
        widest = std::max(widest, ImGui::GetItemRectSize().x);
    }
    ImGui::PopStyleVar();
    infoWindowSize.x = widest + INFO_EXTRA_WIDTH;
}

} // namespace

void drawInfoOverlay(GLWidget& widget)
{
    GLView& view = *widget.mainViewOfWidget();
    const float left = widget.showUI ? ACTIONS_WINDOW_WIDTH : 0.0f;
    // Read once, because the button can flip showInfo in the middle of the frame while the
    // window's flags, size and lines must all follow one state.
    const bool shown = view.showInfo != 0;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (!shown && !buttonWithinReach(view, mouse, left))
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, INFO_PADDING);
    ImGui::SetNextWindowPos(ImVec2(left, 0.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, INFO_SPACING);
    ImGuiWindowFlags flags = GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoScrollWithMouse;
    if (shown) {
        // Until lines have been drawn once the stored width is 0, which ImGui takes as a request
        // to fit the content; the pointer test then fails and the faint background is used.
        ImGui::SetNextWindowSize(infoWindowSize, ImGuiCond_Always);
        const bool inside =
            mouse.x > left && mouse.x < left + infoWindowSize.x && mouse.y > 0.0f && mouse.y < infoWindowSize.y;
        ImGui::PushStyleColor(ImGuiCol_WindowBg, inside && view.isIdle() ? INFO_BACKGROUND_HOVERED : INFO_BACKGROUND);
    } else {
        ImGui::PushStyleColor(ImGuiCol_WindowBg, INFO_BUTTON_BACKGROUND);
        flags |= ImGuiWindowFlags_AlwaysAutoResize;
    }
    ImGui::Begin("wInfo", nullptr, flags);
    // The list follows from the next frame on.
    if (ImGui::Button("i"))
        view.showInfo = !view.showInfo;
    widget.infoButtonHovered = itemTooltip("Info");
    if (shown)
        drawInfoLines(view);
    // The height is stored with the lines off too, so the first frame after switching them on
    // still has the button's height and the next one theirs.
    infoWindowSize.y = ImGui::GetCursorPosY() + INFO_EXTRA_HEIGHT;
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

void drawHintsOverlay(GLWidget& widget)
{
    const std::string message = Communicate::instance().takeMessage(float(Rendering::instance().TimeStep));
    if (message.empty())
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, HINT_PADDING);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, HINT_BACKGROUND);
    ImGui::PushStyleColor(ImGuiCol_Text, HINT_TEXT);
    const float fontSize = ImGui::GetFontSize();
    const float right = widget.showUI ? TOOLS_WINDOW_WIDTH : 0.0f;
    const float left = widget.showUI ? ACTIONS_WINDOW_WIDTH : 0.0f;
    // A display of 1000 with columns of 180 and 76 leaves 744. One of 250 would leave -6, so the
    // lower bound keeps the width, and with it the wrap width, above zero.
    const float room = std::max(ImGui::GetIO().DisplaySize.x - right - left, HINT_EXTRA_WIDTH + fontSize);
    // An estimate from the byte count, not a measurement: 40 bytes at font size 13 give 306. A
    // character of several UTF-8 bytes counts several times and makes the window wider.
    const float lineWidth = float(message.size()) * fontSize * HINT_WIDTH_PER_BYTE + HINT_EXTRA_WIDTH;
    // A message wider than the room between the columns wraps there, and is logged as well, so it
    // can still be read once it has faded.
    const bool wraps = lineWidth > room;
    if (wraps)
        logOnce(message);
    const float width = wraps ? room : lineWidth;
    // Wrapped text is measured at the width left between the side paddings, where the window will
    // wrap it too, and the padding above and below is then added.
    const float height = wraps
        ? ImGui::CalcTextSize(message.c_str(), nullptr, false, width - 2 * HINT_PADDING.x).y + 2 * HINT_PADDING.y
        : fontSize;
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - width - right, 0.0f), ImGuiCond_Always,
                            ImVec2(0.0f, 0.0f));
    ImGui::Begin("wHints", nullptr,
                 GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing
                     | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
    if (wraps)
        ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(message.c_str());
    if (wraps)
        ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
}

} // namespace tav
