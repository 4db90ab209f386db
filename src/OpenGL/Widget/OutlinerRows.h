#pragma once

// The rows of the scene outliner's table, one per tool of the tree: the tree node with the tool's
// label, its menu, visibility, shader and delete buttons, and its type.

#include <imgui.h>

#include <string>

namespace tav {

class Tool;

// The label of a tool's row and the identity behind its buttons: type name, a space, the id.
std::string outlinerRowLabel(const Tool& tool);

// The rows of `tool` and, below it while its node is open, of its item and children; the root
// draws no row of its own. Tools with an item or children take `branchFlags`, others `leafFlags`.
void drawObjectContextMenu(ImGuiTreeNodeFlags branchFlags, ImGuiTreeNodeFlags leafFlags, Tool* tool);

// The delete asked for by a row's "X##" button, run after the frame: the tool, keeping its
// children or with its hierarchy (GLView::deleteSelected).
void uiActionOutlinerDelete();

} // namespace tav
