#pragma once

// The deferred handlers of the simulation, playback, key-frame and history buttons. The two
// "Simulate" buttons, the quick bar's icon and the Physics page's text, keep each other in step.

void uiActionSimulate();
void uiActionSimulateText();
// A stopped simulation runs for exactly one physics step, then stops again.
void uiActionSimulateOneFrame();
void uiActionResetSimulation();
void uiActionResetVelocities();
void uiActionRemoveCollisions();
void uiActionResetCollisions();
void uiActionSetStartTransforms();
void uiActionGround();

void uiActionAnimatePause();
void uiActionAnimatePlay();
void uiActionAnimateStart();
void uiActionAnimateEnd();
void uiActionAnimateLoop();

void uiActionClearAllHistory();
void uiActionAddKeyFrame();
void uiActionSetKeyFrame();
// Pauses through "AnimatePause" (whose own action runs after the next frame) and empties the keys.
void uiActionClearAnimation();
