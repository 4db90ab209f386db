#pragma once

// The tab pages of the toolbar: the region "tTabsContent" below the tab bar, holding one child per
// page so that every page keeps its own scroll position, and showing the page of the first checked
// tab. Each frame the region reports how far its content reaches, which sizes the tools window in
// the next frame, and pulls a page scrolled past its end back. GUI thread only.

#include <imgui.h>

#include <string>

class UI;

namespace tav {

// The child of the first checked tab, testing Create, Render, Shaders, Animate, Physics, History
// in this order ("tTabCreate" ... "tTabHistory"); empty when no tab is checked.
std::string tabPageTitle(const UI& ui);

// The vertical scroll of a page whose content, as if unscrolled, ends at `bottom` in screen
// pixels: a page that ends above the viewport's bottom is scrolled back by the gap, not below 0;
// one that reaches it keeps its scroll.
float clampedPageScroll(float scroll, float bottom, float viewportHeight);

// Draws "tTabsContent" at the cursor, 180 wide, as high as the space left, with the toolbar
// windows' flags (no wheel scrolling on the region itself), and in it the checked tab's page.
// Stores the content's bottom in gToolsWindowHeight, for an empty page a pixel below its top space.
void drawTabPages(ImGuiWindowFlags windowFlags);

} // namespace tav
