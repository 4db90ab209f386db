#pragma once

// The two corner overlays of the view, drawn by the in-view GUI outside the headset before its
// other windows: "wInfo" at the top left, a small "i" button that switches the view's information
// lines and lists them while they are on, and "wHints" at the top right, the on-screen message
// while it lasts. GUI thread only.

class GLWidget;

namespace tav {

// With the information off the button shows only while the pointer is within 200 GUI pixels of
// the window's corner, the view is idle and no popup is open. The window is at x 76 beside the
// toolbar, at 0 with the interface hidden. Writes the widget's infoButtonHovered.
void drawInfoOverlay(GLWidget& widget);
// Takes the message for this frame's time step; an empty one draws nothing. The window stays 180
// GUI pixels clear of the right edge while the interface shows; a message too long for the room
// left of that (beside the action window) wraps within it and is written to the log once.
void drawHintsOverlay(GLWidget& widget);

} // namespace tav
