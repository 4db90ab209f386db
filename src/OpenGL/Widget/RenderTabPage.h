#pragma once

// The Render tab's page of the tools window: the viewport's switches (frame-rate cap, full screen,
// trace mode, the keys overlay, half resolution), drawn at the cursor of the page's child window.

class GLWidget;

namespace tav {

void drawRenderTabPage(GLWidget& widget);

} // namespace tav
