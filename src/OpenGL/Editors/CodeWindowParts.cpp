/*
 * Draws the building blocks of the code windows in immediate mode, with the state held by the
 * caller: widths in a WidthHandle, switches as flags of the ShaderCode. beginSideWindow places the
 * window from the width that drawWidthHandle changes later in the frame, so a drag shows one frame
 * on. The toolbar only records a compile request on the code. The compile result returns as a
 * status, a log and colours, which the header and button helpers display.
 */
#include "OpenGL/Editors/CodeWindowParts.h"

#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Toolbar/UI.h"

#include <imgui_internal.h>

#include <QFileInfo>
#include <QString>

namespace tav {

bool beginSideWindow(const char* title, bool* open, WidthHandle& width, bool anchoredLeft)
{
    const ImVec2 gui = ImGui::GetIO().DisplaySize;
    // The clamped value is stored back, so a drag beyond the GUI's edge does not build up from
    // frame to frame.
    width.width = clampedWindowWidth(width.width, gui.x);
    // In a GUI 1000 wide, a right-hand window of width 300 starts at x = 700.
    ImGui::SetNextWindowPos(ImVec2(anchoredLeft ? 0.0f : gui.x - width.width, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width.width, gui.y), ImGuiCond_Always);
    return ImGui::Begin(title, open, SIDE_WINDOW_FLAGS);
}

void drawWidthHandle(WidthHandle& handle, bool anchoredLeft, bool atLineEnd)
{
    uiImageButton& button = *UI::instance().ResizeX;
    if (atLineEnd)
        ImGui::SameLine(ImGui::GetWindowWidth() - button.width - ImGui::GetStyle().ScrollbarSize);
    const bool clicked = button.clicked(false);
    const ImGuiIO& io = ImGui::GetIO();
    updateWidthHandle(handle, clicked, io.MouseDown[0], io.MouseDelta.x, anchoredLeft);
}

void drawFlagToggle(uiImageButton& button, bool& flag)
{
    // The flag is the truth: it is copied into the button before drawing and read back after, so
    // the button keeps no state of its own between owners.
    button.checked = flag;
    button.drawButton("", ButtonStylePlain, true);
    flag = button.checked;
}

void drawCodeToolbarStart(WidthHandle& width, const CodeToolbarButtons& buttons, ShaderCode& code,
                          bool& compileRequested, float spacing)
{
    // Not anchored left: this toolbar belongs to windows at the right edge, which widen as the
    // mouse moves left.
    drawWidthHandle(width, false, false);
    ImGui::SameLine(0, 5);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0, 6);
    drawFlagToggle(buttons.run, code.enabled);
    ImGui::SameLine(0, spacing);
    drawFlagToggle(buttons.autoCompile, code.autoCompile);
    ImGui::SameLine(0, spacing);
    // clicked comes first because it also draws the button; the other order would skip it in a
    // frame with a key request.
    if (buttons.compile.clicked(false) || compileRequested) {
        code.compileRequested = true;
        compileRequested = false;
    }
}

int pushCompileResultColours(int32_t compileResult)
{
    // Any value but 0 and 1 means there is no result to show, and the caller pops nothing.
    if (compileResult != 0 && compileResult != 1)
        return 0;
    const ImU32 colour = compileResult == 1 ? COMPILE_SUCCEEDED_COLOUR : COMPILE_FAILED_COLOUR;
    for (ImGuiCol part : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(part, colour);
    // Must equal the number of colours pushed above, as the caller pops this many.
    return 3;
}

void drawCompileHeader(const char* id, const CompileHeader& header, int status, const std::string& log)
{
    if (header.coloured)
        for (ImGuiCol colour : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
            ImGui::PushStyleColor(colour, header.colour);
    // Closes the header on its first frame only; later the user's choice stands.
    ImGui::SetNextItemOpen(false, ImGuiCond_Once);
    // The label changes with the result; the identity stays.
    const std::string label = header.label + "###" + id;
    const bool open = ImGui::CollapsingHeader(label.c_str());
    if (header.coloured)
        ImGui::PopStyleColor(3);
    // Only status 0, a failure, has a log to show. The colours are popped before this return to
    // keep ImGui's stack balanced.
    if (status != 0)
        return;
    if (open)
        ImGui::TextUnformatted(log.c_str());
    else
        itemTooltip(header.label);
}

std::string includeListTooltip(const std::deque<std::string>& includes)
{
    if (includes.empty())
        return "None";
    std::string lines;
    for (const std::string& include : includes) {
        const std::string name = QFileInfo(QString::fromStdString(include)).fileName().toStdString();
        lines += "#include \"" + name + "\";\n";
    }
    // Drops the last line break; the early return for an empty list guarantees there is one.
    lines.pop_back();
    return lines;
}

} // namespace tav
