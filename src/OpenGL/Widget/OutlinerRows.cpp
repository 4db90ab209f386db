/*
 * Draws the scene tree as table rows, one per tool, with its name, buttons for menu, visibility,
 * shader and delete, and its type. The drawing recurses through held items and children, so the
 * tree must not lose tools meanwhile: a delete is only noted and queued, then run later after a
 * check that the tool is still in the tree.
 */
#include "OpenGL/Widget/OutlinerRows.h"

#include "Communicate.h"
#include "OpenGL/Gui/OutlinerVisibility.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GuiState.h"
#include "OpenGL/View/ViewActions.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/GuiHelpers.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

namespace {

constexpr ImU32 OUTLINER_CURRENT_TOOL_TEXT = 0xFF01C5FD;
constexpr ImU32 OUTLINER_ON_TEXT = 0xFF00FF00;
constexpr ImU32 OUTLINER_OFF_TEXT = 0xFF0000FF;

// The delete a row asked for; checked against the tree when it runs, since a load may come first.
Tool* outlinerPendingDelete = nullptr;
int32_t outlinerPendingDeleteType = DeleteKeepingChildren;

// The tree below `start`, items included, treeHolds `tool`.
bool treeHolds(const Tool* start, const Tool* tool)
{
    if (!start)
        return false;
    // Compares addresses only and never reads through `tool`, so a pointer to a tool that has
    // since been destroyed can be looked up.
    if (start == tool || treeHolds(start->heldItem(), tool))
        return true;
    for (const Tool* child : start->children)
        if (treeHolds(child, tool))
            return true;
    return false;
}

// A null `textColour` leaves the current text colour in place.
bool outlinerButton(const std::string& label, const ImU32* textColour)
{
    if (textColour)
        ImGui::PushStyleColor(ImGuiCol_Text, *textColour);
    const bool clicked = ImGui::Button(label.c_str());
    if (textColour)
        ImGui::PopStyleColor();
    return clicked;
}

// The row label follows "##" in each button's id, so the same letter in different rows stays a
// separate control.
void drawOutlinerRowButtons(Tool& tool, const std::string& label)
{
    const bool control = ImGui::GetIO().KeyCtrl;
    if (ImGui::Button(("M##" + label).c_str())) {
        // The menu works on a pick, so one is made up for this tool as if it had been hit in the
        // view.
        menuPick = ViewPick();
        menuPick.tool = &tool;
        menuPick.hit = true;
        menuOpen = true;
        emit Communicate::instance().openMenu(&tool, true);
    }
    itemTooltip("Menu");

    ImGui::SameLine();
    const bool visible = (tool.flags & Tool::FlagVisible) != 0;
    const ImU32 visibility = visible ? OUTLINER_ON_TEXT : OUTLINER_OFF_TEXT;
    if (outlinerButton("V##" + label, &visibility)) {
        // With Ctrl the whole hierarchy takes the state opposite to this tool's, rather than each
        // tool flipping its own: if this one is visible, all are hidden, including those already
        // hidden.
        if (control)
            Scene::forEachTool(&tool, visible ? hideToolCallback : showToolCallback);
        else
            tool.flags ^= Tool::FlagVisible;
    }
    itemTooltip(visible ? (control ? "Hide Hierarchy" : "Hide") : (control ? "Show Hierarchy" : "Show"));

    ImGui::SameLine();
    ObjectShader& shader = tool.objectShader;
    if (!shader.isEmpty()) {
        // Green for an enabled shader whose compile result is 1, red for an enabled one with any
        // other result, and the usual text colour when it is disabled.
        const ImU32 state = shader.compileResult == 1 ? OUTLINER_ON_TEXT : OUTLINER_OFF_TEXT;
        if (outlinerButton("S##" + label, shader.enabled ? &state : nullptr))
            shader.enabled = !shader.enabled;
        itemTooltip("Shader");
    } else {
        // An empty button holds the place, so the delete button keeps its position in rows without
        // a shader.
        ImGui::Button((" ##" + label).c_str());
        itemTooltip("No Shader");
    }

    ImGui::SameLine();
    if (ImGui::Button(("X##" + label).c_str())) {
        outlinerPendingDelete = &tool;
        outlinerPendingDeleteType = control ? DeleteWholeObject : DeleteKeepingChildren;
        uiActionQueue.push_back(uiActionOutlinerDelete);
    }
    itemTooltip(control ? "Delete Hierarchy" : "Delete");
}

void drawOutlinerChildRows(ImGuiTreeNodeFlags branchFlags, ImGuiTreeNodeFlags leafFlags, Tool& tool)
{
    if (Tool* item = tool.heldItem())
        drawObjectContextMenu(branchFlags, leafFlags, item);
    // A row's buttons change flags only, so the children stay as they are while they are drawn.
    for (Tool* child : tool.children)
        drawObjectContextMenu(branchFlags, leafFlags, child);
}

} // namespace

std::string outlinerRowLabel(const Tool& tool) { return tool.typeName() + " " + std::to_string(tool.id); }

// Must be called inside a table with at least three columns. The root gets no row of its own; its
// children appear at the top level.
void drawObjectContextMenu(ImGuiTreeNodeFlags branchFlags, ImGuiTreeNodeFlags leafFlags, Tool* tool)
{
    if (!tool)
        return;
    if (tool->isRoot()) {
        drawOutlinerChildRows(branchFlags, leafFlags, *tool);
        return;
    }
    const std::string label = outlinerRowLabel(*tool);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const GLView* view = mainWidget ? mainWidget->mainViewOfWidget() : nullptr;
    const bool current = view && view->currentObject == tool;
    if (current)
        ImGui::PushStyleColor(ImGuiCol_Text, OUTLINER_CURRENT_TOOL_TEXT);
    const bool branch = tool->heldItem() || !tool->children.empty();
    const ImGuiTreeNodeFlags flags = branch ? branchFlags : leafFlags;
    const bool open = ImGui::TreeNodeEx(label.c_str(), flags);
    // Asks about the last item drawn, so it has to come before the buttons; the mark is set or
    // cleared each time the row is drawn.
    if (ImGui::IsItemHovered())
        tool->flags |= Tool::FlagActiveMark;
    else
        tool->flags &= uint16_t(~Tool::FlagActiveMark);
    // Popped before the other columns, so only the name is highlighted.
    if (current)
        ImGui::PopStyleColor();

    ImGui::TableSetColumnIndex(1);
    drawOutlinerRowButtons(*tool, label);
    ImGui::TableSetColumnIndex(2);
    ImGui::TextUnformatted(tool->typeName().c_str());

    if (!open)
        return;
    drawOutlinerChildRows(branchFlags, leafFlags, *tool);
    // An open node has pushed an id level unless its flags forbid it; popping without that push
    // would unbalance the tree.
    if (!(flags & ImGuiTreeNodeFlags_NoTreePushOnOpen))
        ImGui::TreePop();
}

// There is one slot for the request: it is emptied first, so a second queued run finds null and
// does nothing, and a later click before the run replaces the earlier one.
void uiActionOutlinerDelete()
{
    Tool* tool = outlinerPendingDelete;
    outlinerPendingDelete = nullptr;
    if (tool && treeHolds(Scene::instance().root.get(), tool) && mainWidget && mainWidget->mainViewOfWidget())
        mainWidget->mainViewOfWidget()->deleteSelected(tool, outlinerPendingDeleteType);
}

} // namespace tav
