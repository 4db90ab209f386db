#pragma once

// The outliner menu's "Show Hierarchy" and "Hide Hierarchy", one tool at a time through the scene's
// tree walk: only the visible bit of the tool's flags changes.

namespace tav {
class Tool;
}

void showToolCallback(tav::Tool* tool);
void hideToolCallback(tav::Tool* tool);
