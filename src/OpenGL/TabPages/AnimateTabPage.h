#pragma once

// The Animate tab's page: one row per camera key of the animation, oldest first, with the keys
// after the current one in grey. A row deletes its key (after the frame, through the main window),
// makes it current, and, unless it is the last key of an animation that does not loop, edits how
// long the key lasts and how the camera moves on to the next key. GUI thread only.

namespace tav {

struct ViewCamera;

// Draws the page at the cursor of the page's child window; a selected key moves `camera` to it in
// the same frame.
void drawAnimateTabPage(ViewCamera& camera);

} // namespace tav
