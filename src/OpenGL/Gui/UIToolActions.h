#pragma once

// The deferred handlers of the assemble tool and sculpt brush buttons: each makes its action code
// the current one and names it on screen, unless the view is in the middle of a gesture.

void uiActionMove();
void uiActionPose();
void uiActionRotate();
void uiActionAdd();
