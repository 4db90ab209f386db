/*
 * Lays out the toolbar's windows: the action columns on the left, the tools column on the right
 * and a popup that shows a text file. On the desktop the two toolbars are separate windows, each
 * closed by its own function. In VR drawActionsWindow leaves "wActions" open and drawToolsColumn
 * continues in it, so both have to run in that order within a frame. Window heights come from
 * globals holding an earlier measurement of the content.
 */
#include "OpenGL/TabPages/ToolbarWindows.h"

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/TabPages/HintLog.h"
#include "OpenGL/TabPages/QuickBar.h"
#include "OpenGL/TabPages/TabBar.h"
#include "OpenGL/Toolbar/UI.h"

#include <QFile>

#include <algorithm>

namespace tav {

// Both values outlive the request, which lasts a single frame, because the popup needs its file
// and width for as long as it stays open.
std::string textWindowFile;
bool textWindowShowsControls = false;

namespace {

constexpr const char* TEXT_WINDOW = "pTextWindow";
constexpr float TEXT_WINDOW_WIDTH = 600.0f;
constexpr float CONTROLS_WINDOW_WIDTH = 450.0f;
constexpr float ACTIONS_WINDOW_WIDTH_VR = 264.0f;
constexpr float TOOLBAR_COLUMN_WIDTH = 36.0f;
// The first column's 36 pixels plus a gap of 4.
constexpr float ASSEMBLE_COLUMN_X = 40.0f;
const ImVec2 TOOLBAR_ITEM_SPACING(4.0f, 4.0f);

// A checked entry is a request: it is taken back, so the next click asks again.
void openOnRequest(uiButton& entry, const char* file, bool controls)
{
    if (!entry.checked)
        return;
    entry.checked = false;
    // All entries share this one popup, so if several are checked in the same frame, the last one
    // handled decides the file and the width.
    ImGui::OpenPopup(TEXT_WINDOW);
    textWindowFile = file;
    textWindowShowsControls = controls;
}

// The whole file as UTF-8 text; empty when it cannot be read.
QByteArray readText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return file.readAll();
}

// The toolbar windows' padding (0, 0), their buttons unchanged by hover and press.
void pushToolbarWindowStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Read before the pushes, so hovered and pressed buttons take on the normal button colour in
    // force at this point.
    const ImVec4 button = ImGui::GetStyleColorVec4(ImGuiCol_Button);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, button);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, button);
}

void popToolbarWindowStyle()
{
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
}

// One column in a child of the action window, scrolled by the wheel where it is taller than the
// view; answers the cursor's height after it.
float drawToolbarColumn(const char* child, ImVec2 size, uiLayout& column)
{
    ImGui::BeginChild(child, size, false, toolbarWindowFlags());
    column.draw();
    // Taken before EndChild, while the cursor still belongs to the child. The position is relative
    // to the content and includes the scroll, so scrolling the column does not change the measured
    // height.
    const float bottom = ImGui::GetCursorPosY();
    drawScrollIndicator();
    ImGui::EndChild();
    return bottom;
}

} // namespace

ImGuiWindowFlags toolbarWindowFlags()
{
    return canvasHoveredLastFrame ? GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoScrollWithMouse : GUI_BASE_WINDOW_FLAGS;
}

void drawTextWindow()
{
    UI& ui = UI::instance();
    openOnRequest(*ui.License, ":/License/License.txt", false);
    openOnRequest(*ui.Controls, ":/Docs/Controls.txt", true);
    openOnRequest(*ui.ReleaseHistory, ":/License/History.txt", false);
    const float width = textWindowShowsControls ? CONTROLS_WINDOW_WIDTH : TEXT_WINDOW_WIDTH;
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, ImGui::GetIO().DisplaySize.y), ImGuiCond_Always);
    if (!ImGui::BeginPopup(TEXT_WINDOW) || closePopupOnRequest())
        return;
    // The file is read again in each frame that the popup is open.
    const QByteArray text = readText(textWindowFile);
    // Passing both ends prints the text as it is, so a percent sign in the file is not taken as a
    // format.
    ImGui::TextUnformatted(text.constData(), text.constData() + text.size());
    ImGui::EndPopup();
}

void drawActionsWindow(bool inVR)
{
    UI& ui = UI::instance();
    const float height = float(gActionsWindowHeight);
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(inVR ? ACTIONS_WINDOW_WIDTH_VR : ACTIONS_WINDOW_WIDTH, height), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, TOOLBAR_ITEM_SPACING);
    pushToolbarWindowStyle();
    ImGui::Begin("wActions", nullptr, toolbarWindowFlags());
    float tallest = drawToolbarColumn("tSculpt", ImVec2(TOOLBAR_COLUMN_WIDTH, height), *ui.sculptColumn);
    ImGui::SetCursorPos(ImVec2(ASSEMBLE_COLUMN_X, 0));
    tallest = std::max(tallest, drawToolbarColumn("tAssemble", ImVec2(TOOLBAR_COLUMN_WIDTH, 0), *ui.assembleColumn));
    // Takes effect in the next frame, as this window's size is already set. Columns ending at 500
    // and 620 give a height of 620.
    gActionsWindowHeight = int32_t(tallest);
    // The window and the pushed style stay open here for drawToolsColumn, which ends and pops
    // them.
    if (inVR)
        return;
    ImGui::End();
    // Undoes the padding and the two button colours only; the item spacing pushed above them is
    // still in force on return.
    popToolbarWindowStyle();
}

void drawToolsColumn(bool inVR, const ToolsColumnSource& source)
{
    if (inVR) {
        // Puts the group to the right of the last column, inside the "wActions" window that is
        // still open.
        ImGui::SameLine();
        ImGui::BeginGroup();
    } else {
        const ImGuiIO& io = ImGui::GetIO();
        pushToolbarWindowStyle();
        ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - TOOLS_WINDOW_WIDTH, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(TOOLS_WINDOW_WIDTH, float(gToolsWindowHeight)), ImGuiCond_Always);
        ImGui::Begin("wTools", nullptr, toolbarWindowFlags());
    }
    drawHintLog(source.lastLogLine, source.lastLogLevel, source.log, source.openLogWindow);
    drawQuickBar(source.camera, source.viewLocked, inVR);
    drawTabBar(source.drawTabPage);
    if (inVR)
        ImGui::EndGroup();
    ImGui::End(); // "wTools", or "wActions" in the headset
    popToolbarWindowStyle();
}

} // namespace tav
