#pragma once

// The Render tab's page of the tools window: what the view shows, the post effects with their
// strengths, the shadow, tone and camera settings, the frame-rate and window switches, the colours,
// the id channels of the IDS style, the sample count of rendered images and the GUI scale. Most rows
// pair a toggle of the widget tree with the value that belongs to it; the values are written
// directly, nothing goes into the history. Drawn at the cursor of the page's child window. GUI
// thread only.

class GLWidget;

namespace tav {

class GLView;

void drawRenderTabPage(GLWidget& widget, GLView& view);

} // namespace tav
