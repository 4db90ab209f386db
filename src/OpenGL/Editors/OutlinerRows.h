#pragma once

// The rows of the scene outliner: one table row per tool of the tree, its tree node, its menu,
// visibility, shader and delete buttons and its type name, with the rows of its item and children
// below it while its node is open. The root draws no row of its own. Drawn inside a three-column
// table of the current GUI frame.

#include <imgui.h>

namespace tav {

class Tool;

// Tree-node flags for tools with an item or children, and for leaves.
struct OutlinerNodeFlags {
    ImGuiTreeNodeFlags branch = 0;
    ImGuiTreeNodeFlags leaf = 0;
};

void drawObjectContextMenu(const OutlinerNodeFlags& flags, Tool& tool);

} // namespace tav
