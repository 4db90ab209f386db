#pragma once

// The Create tab's page: the five tool boxes, the brush's size, force, elevation and falloff, the
// paint material with the channels and components a paint stroke writes, the symmetry and snap
// options, and the switch of the head-mounted display. Its controls write their settings directly;
// nothing is recorded in the history. GUI thread only.

namespace tav {

// Draws the page at the cursor of the page's child window.
void drawCreateTab();

} // namespace tav
