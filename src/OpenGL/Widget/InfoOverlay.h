#pragma once

// The information line and the hints over the view, drawn by the in-view GUI outside the headset.

class GLWidget;

namespace tav {

// The frame rate, the current action and the scene's counts in a corner of the view.
void drawInfoOverlay(GLWidget& widget);
// The hints of the current action beside the pointer.
void drawHintsOverlay(GLWidget& widget);

} // namespace tav
