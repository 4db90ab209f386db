/*
 * Draws the scene tree in a collapsible window under the toolbar, and one of two side windows: a
 * view of an include file or an editor for a common include. drawIncludeWindows first turns a
 * pending gIncludeRequest into the state in includeWindows, then draws the viewer if it is open
 * and otherwise the editor, so the two don't appear together. Window widths and open flags live in
 * file-level objects because ImGui code runs anew each frame.
 */
#include "OpenGL/Editors/SceneOutliner.h"

#include "OpenGL/Editors/CodeWindowParts.h"
#include "OpenGL/Editors/IncludeViewerFile.h"
#include "OpenGL/Editors/OutlinerRows.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"

#include <imgui.h>

#include <algorithm>

namespace tav {

IncludeWindows includeWindows;

namespace {

constexpr float OUTLINER_MIN_WIDTH = 300.0f;
const ImVec2 OUTLINER_COLLAPSED_SIZE(76, 20);

struct SceneOutlinerState {
    // Survives a collapse, so the window reopens at the width it had.
    float openWidth = 400.0f;
    bool open = false;
    bool openBefore = false;
};
SceneOutlinerState outlinerState;

WidthHandle includeViewerWidth{600.0f, false};
WidthHandle commonEditorWidth{600.0f, false};
SharedCodeEditor includeViewerEditor, commonIncludeEditor;
IncludeViewerFile includeViewerFile;

void drawOutlinerTable()
{
    // Fixed columns are sized in letters so they follow the font: with an "A" 7 pixels wide, Props
    // gets 84 and Type 126.
    const float w = ImGui::CalcTextSize("A").x;
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter
        | ImGuiTableFlags_BordersInnerV;
    if (!ImGui::BeginTable("3ways", 3, flags))
        return;
    ImGui::TableSetupColumn("Object", ImGuiTableColumnFlags_NoHide | ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Props", ImGuiTableColumnFlags_WidthFixed, 12 * w);
    ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed, 18 * w);
    ImGui::TableHeadersRow();
    constexpr ImGuiTreeNodeFlags branch =
        ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_SpanFullWidth;
    // NoTreePushOnOpen means a leaf must not be matched by a TreePop, while an open branch must
    // be.
    constexpr ImGuiTreeNodeFlags leaf = ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_Bullet
        | ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_SpanFullWidth;
    if (Root* root = Scene::instance().root.get())
        drawObjectContextMenu(OutlinerNodeFlags{branch, leaf}, *root);
    ImGui::EndTable();
}

// The window's title line: the file's name and the width handle.
void drawFileLine(WidthHandle& width)
{
    width.width = ImGui::GetWindowWidth();
    ImGui::Text("File: %s", includeWindows.viewerPath.c_str());
    drawWidthHandle(width, true, true);
}

void drawIncludeViewer()
{
    if (beginSideWindow("VIEW", &includeWindows.viewerOpen, includeViewerWidth, true)) {
        drawFileLine(includeViewerWidth);
        // When the file can't be refreshed the window closes itself; End below still runs, as
        // ImGui wants it for every Begin.
        if (!includeViewerFile.refresh(includeWindows.viewerPath)) {
            includeWindows.viewerOpen = false;
        } else {
            // The editor works on a local string and its result is ignored, so nothing goes back
            // to the file.
            std::string text = includeViewerFile.text();
            bindCodeEditor(includeViewerEditor, text, "##Include", CodeEditorBinding{true, nullptr, 0, 0},
                           UI::instance().languageDefinition);
        }
    }
    ImGui::End();
}

void drawCommonEditor()
{
    if (beginSideWindow("EDIT", &includeWindows.commonOpen, commonEditorWidth, true)) {
        drawFileLine(commonEditorWidth);
        // A delete in the Shaders tab or a load may have taken the include away.
        if (!editCommonInclude(commonIncludeEditor, includeWindows.commonIndex, UI::instance().languageDefinition))
            includeWindows.commonOpen = false;
    }
    ImGui::End();
}

// What the choosers, the include sections and the Shaders tab asked for since the last frame: the
// newest request opens its window, which closes the other.
void takeIncludeRequest()
{
    // A file request wins when both flags are set. commonOpen needs no change here, because
    // drawIncludeWindows clears it after drawing the viewer.
    if (gIncludeRequest.openFile) {
        includeWindows.viewerOpen = true;
        includeWindows.viewerPath = gIncludeRequest.path;
    } else if (gIncludeRequest.editCommon) {
        // Has to be cleared here: drawIncludeWindows tests the viewer first and would close the
        // editor again.
        includeWindows.viewerOpen = false;
        includeWindows.commonOpen = true;
        includeWindows.viewerPath = gIncludeRequest.path;
        includeWindows.commonIndex = gIncludeRequest.commonIndex;
    }
    // Cleared each frame, so a request acts once and a window closed by the user stays closed.
    gIncludeRequest.openFile = gIncludeRequest.editCommon = false;
}

} // namespace

void drawSceneOutliner()
{
    const ImVec2 gui = ImGui::GetIO().DisplaySize;
    const float top = float(gActionsWindowHeight);
    ImGui::SetNextWindowPos(ImVec2(0, top), ImGuiCond_Always);
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_Once);
    // Keeps last frame's state before Begin overwrites it; the width is recorded below only if
    // both frames were open.
    outlinerState.openBefore = outlinerState.open;
    outlinerState.open = ImGui::Begin("SCENE", nullptr, ImGuiWindowFlags_AlwaysVerticalScrollbar);
    // Width is at least 300 and height fills the display below the toolbar: 1080 high with a
    // toolbar of 40 gives 1040.
    ImGui::SetWindowSize(outlinerState.open ? ImVec2(std::max(OUTLINER_MIN_WIDTH, outlinerState.openWidth), gui.y - top)
                                            : OUTLINER_COLLAPSED_SIZE,
                         ImGuiCond_Always);
    if (outlinerState.open) {
        drawOutlinerTable();
        // On the frame that opens the window its width still comes from the collapsed size, and
        // storing that would lose the remembered width.
        if (outlinerState.openBefore)
            outlinerState.openWidth = ImGui::GetWindowWidth();
    }
    ImGui::End();
}

void drawIncludeWindows()
{
    takeIncludeRequest();
    if (includeWindows.viewerOpen) {
        drawIncludeViewer();
        includeWindows.commonOpen = false;
        return;
    }
    if (!includeWindows.commonOpen)
        return;
    drawCommonEditor();
    if (includeWindows.commonOpen)
        includeWindows.viewerOpen = false;
}

} // namespace tav
