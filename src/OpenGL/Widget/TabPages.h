#pragma once

// The page of the checked tab in the tool column, below the tab bar. GUI thread only.

#include <imgui.h>

class GLWidget;

namespace tav {

// Draws the page of the checked tab in the current window, its children taking `windowFlags`, the
// toolbar windows' flags; keeps gToolsWindowHeight at the page's lower edge.
void drawTabPages(GLWidget& widget, ImGuiWindowFlags windowFlags);

} // namespace tav
