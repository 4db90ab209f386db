#pragma once

// The keys overlay "wKeys" at the bottom left of the view, for screen recordings: which mouse
// buttons are down, which way the wheel last turned, the name of the last pressed key, and which of
// Control, Shift and Alt are held.

class GLWidget;

namespace tav {

// How long the last key's name and the wheel's arrow stay, in seconds of the widget's running time.
constexpr double KEYS_OVERLAY_HOLD_TIME = 0.3;
// Amber, in the GUI's packed colour form (0xAABBGGRR): what is in use stands out in it.
constexpr unsigned KEYS_OVERLAY_HIGHLIGHT = 0xFF01C5FDu;

// Draws the overlay into the open GUI frame, at the widget's running time `time`. Reads the GUI's
// mouse buttons and wheel of this frame and the keyboard state's modifiers; notes the wheel's turn
// in the widget and forgets its last key once that key's time is over, whether or not it has a name.
void drawKeysOverlay(GLWidget& widget, double time);

} // namespace tav
