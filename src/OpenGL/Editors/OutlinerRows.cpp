/*
 * Draws the scene tree as table rows by recursion: each tool draws its own row, then its held item
 * and children while its node is open. Menu, visibility and shader buttons act at once, whereas a
 * delete is only noted in file-level variables and queued. The current pick of the main view
 * decides which row is highlighted, and a row's menu button sets that pick.
 */
#include "OpenGL/Editors/OutlinerRows.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "OpenGL/Editors/OutlinerVisibility.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <string>

namespace tav {

namespace {

// ImGui packs colours as alpha, blue, green, red from the highest byte down, so 0xff0000ff is
// opaque red.
constexpr ImU32 ROW_CURRENT_TEXT = 0xff01c5fdu;
constexpr ImU32 ROW_GREEN = 0xff00ff00u;
constexpr ImU32 ROW_RED = 0xff0000ffu;
// The outliner's hover mark: set while the tool's row is hovered.
constexpr uint16_t ROW_HOVER_FLAG = Tool::FlagActiveMark;

// The delete a row asked for, carried out after the frame: the tree is not changed while it is
// being drawn.
Tool* rowDeleteTool = nullptr;
int32_t rowDeleteType = DeleteKeepingChildren;

void deleteRowTool()
{
    Tool* tool = rowDeleteTool;
    // Cleared before the delete, so that a second queued call finds nothing to do and no pointer
    // to a deleted tool stays behind.
    rowDeleteTool = nullptr;
    if (tool && mainView)
        mainView->deleteSelected(tool, rowDeleteType);
}

void openRowMenu(Tool& tool)
{
    if (mainView) {
        // The old pick is reset first so that none of its other details carry over to the new
        // tool.
        mainView->currentPick.reset();
        mainView->currentPick.tool = &tool;
        mainView->currentPick.kind = PickObject;
    }
    emit Communicate::instance().openMenu(&tool, true);
}

void drawVisibilityButton(Tool& tool, const std::string& label, bool ctrl)
{
    const bool visible = (tool.flags & Tool::FlagVisible) != 0;
    ImGui::PushStyleColor(ImGuiCol_Text, visible ? ROW_GREEN : ROW_RED);
    const bool clicked = ImGui::Button(("V##" + label).c_str());
    ImGui::PopStyleColor();
    if (clicked) {
        // With Ctrl the whole hierarchy gets one common state, the opposite of this tool's; the
        // members are not toggled one by one. Without it only this tool's flag flips.
        if (ctrl)
            Scene::forEachTool(&tool, visible ? hideToolCallback : showToolCallback);
        else
            tool.flags ^= Tool::FlagVisible;
    }
    itemTooltip(visible ? (ctrl ? "Hide Hierarchy" : "Hide") : (ctrl ? "Show Hierarchy" : "Show"));
}

void drawShaderButton(Tool& tool, const std::string& label)
{
    ObjectShader& shader = tool.objectShader;
    if (shader.isEmpty()) {
        ImGui::Button((" ##" + label).c_str());
        itemTooltip("No Shader");
        return;
    }
    // Remembered before the button, because a click flips `enabled` and the pop must still match
    // the push. A disabled shader keeps the normal text colour.
    const bool coloured = shader.enabled;
    if (coloured)
        ImGui::PushStyleColor(ImGuiCol_Text, shader.compileResult == 1 ? ROW_GREEN : ROW_RED);
    if (ImGui::Button(("S##" + label).c_str()))
        shader.enabled = !shader.enabled;
    if (coloured)
        ImGui::PopStyleColor();
    itemTooltip("Shader");
}

void drawDeleteButton(Tool& tool, const std::string& label, bool ctrl)
{
    if (ImGui::Button(("X##" + label).c_str())) {
        rowDeleteTool = &tool;
        // The mode is fixed at the click; Ctrl may be released by the time the queued action runs.
        rowDeleteType = ctrl ? DeleteWholeObject : DeleteKeepingChildren;
        uiActionQueue.push_back(deleteRowTool);
    }
    itemTooltip(ctrl ? "Delete Hierarchy" : "Delete");
}

void drawRowButtons(Tool& tool, const std::string& label)
{
    const bool ctrl = keyboardState.held(KeyControl);
    if (ImGui::Button(("M##" + label).c_str()))
        openRowMenu(tool);
    itemTooltip("Menu");
    ImGui::SameLine();
    drawVisibilityButton(tool, label, ctrl);
    ImGui::SameLine();
    drawShaderButton(tool, label);
    ImGui::SameLine();
    drawDeleteButton(tool, label, ctrl);
}

void drawRowsBelow(const OutlinerNodeFlags& flags, Tool& tool)
{
    if (Tool* item = tool.heldItem())
        drawObjectContextMenu(flags, *item);
    for (Tool* child : tool.children)
        drawObjectContextMenu(flags, *child);
}

} // namespace

void drawObjectContextMenu(const OutlinerNodeFlags& flags, Tool& tool)
{
    if (tool.isRoot()) {
        drawRowsBelow(flags, tool);
        return;
    }
    // The id sets tools of the same type apart, in the tree node and in the button identities
    // built from this label.
    const std::string label = tool.typeName() + " " + std::to_string(tool.id);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const bool current = mainView && mainView->currentPick.tool == &tool;
    if (current)
        ImGui::PushStyleColor(ImGuiCol_Text, ROW_CURRENT_TEXT);
    const bool branch = tool.heldItem() || !tool.children.empty();
    const ImGuiTreeNodeFlags nodeFlags = branch ? flags.branch : flags.leaf;
    const bool open = ImGui::TreeNodeEx(label.c_str(), nodeFlags);
    // Refers to the last item drawn, so it has to follow the tree node before any button is added.
    if (ImGui::IsItemHovered())
        tool.flags |= ROW_HOVER_FLAG;
    else
        tool.flags &= uint16_t(~ROW_HOVER_FLAG);
    // Popped before the other columns, so the highlight covers only the tree node's text.
    if (current)
        ImGui::PopStyleColor();
    ImGui::TableSetColumnIndex(1);
    drawRowButtons(tool, label);
    ImGui::TableSetColumnIndex(2);
    ImGui::TextUnformatted(tool.typeName().c_str());
    if (!open)
        return;
    drawRowsBelow(flags, tool);
    // ImGui pushes a tree level only for an open node without this flag. Popping for a node that
    // has it would unbalance the tree stack.
    if (!(nodeFlags & ImGuiTreeNodeFlags_NoTreePushOnOpen))
        ImGui::TreePop();
}

} // namespace tav
