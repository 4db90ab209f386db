#pragma once

// The deferred handlers of the view buttons: the scene framed whole in the main view, and the
// brush size locked to its world size.

// "ViewAll": the scene's bounds refreshed for the view's aspect, the camera back to its start.
void uiActionViewAll();
// "FitAll": the same with the scene moved so that its centre is the origin, as the one history
// step "Fit All" of the top-level objects and the light.
void uiActionFitAll();
// "LockSizeWithZoom": the main view's brush lock toggled.
void uiActionToggleBrushSizeLock();

// The transform target, the orientation of the transform handles and the level inserted objects
// are added to, each the value of its own button. The add-to level and RelativeToChild keep their
// setting while the main view is busy with an interaction.
void uiActionObjectPivot();
void uiActionObject();
void uiActionPivot();
void uiActionNormalOrientation();
void uiActionScreenOrientation();
void uiActionAddToChild();
void uiActionAddToParent();
void uiActionAddToScene();
void uiActionAddToWorld();
void uiActionRelativeToChild();
