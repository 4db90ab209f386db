#pragma once

// The deferred handlers of the view buttons: the scene framed whole in the main view, and the
// brush size locked to its world size.

// "ViewAll": the scene's bounds refreshed for the view's aspect, the camera back to its start.
void uiActionViewAll();
// "FitAll": the same with the scene moved so that its centre is the origin.
void uiActionFitAll();
// "LockSizeWithZoom": the main view's brush lock toggled.
void uiActionToggleBrushSizeLock();
