#pragma once

// The Physics tab's page: the simulation's buttons of the widget tree and the physics world's
// options, its speed within the world's bounds, the ground's height with its switch, and the
// gravity. The options are written directly; the world takes them at its next step. GUI thread only.

namespace tav {

// Draws the page at the cursor of the page's child window.
void drawPhysicsTabPage();

} // namespace tav
