#pragma once

// The view's object actions as the frame and the focus handling drive them: the release step that
// finishes the running action and returns the view to idle, the draw tool that a drawn stroke
// builds, and what the actions share with the object menu and the draw gesture.

#include "OpenGL/Input/ViewPick.h"

#include <cstdint>

namespace tav {

class Assemblor;
class GLView;
class Tool;

// The tool a drawn stroke builds into, a clone of the tool-box tool; null while no stroke builds
// an object.
extern Tool* drawTool;

// The first object the last Insert placed (the gear placement meshes the next gear with it); null
// before the first.
extern Tool* lastInsertedObject;

// How an action stays chosen after it ran (the in-view panels' option): Sticky keeps the running
// interaction while the first button is held.
enum ActionMode : int32_t { ActionPermanent = 0, ActionSticky = 1, ActionContinuous = 2 };
extern int32_t actionMode;

// The pick the object menu was opened at, which its entries read.
inline ViewPick menuPick;

// Finishes the object action the press step started, once per frame after it: acts when a button
// went up over the view (or when forced: the focus left, or the action is cancelled), unless a
// popup is open. A right release while navigating opens the object menu of the object under the
// pointer; a left release (or forced) finishes a pending object action by its code or ends a
// sculpt stroke; then the view returns to idle and the selected action once every button is up.
void runViewAction(GLView& view, bool forced);

// With click, the pick becomes one of the gesture's clicked points; otherwise the gesture and its
// last stroke run on and the pick joins that stroke as one more sample.
void appendPickToGesture(Assemblor& gesture, const ViewPick& pick, bool click);

// Gives the tool an element of its own in place of the one it shares: the whole element, or the
// object menu's chosen part of it.
void makeElementUnique(GLView& view, Tool* tool, int32_t part = 0);

} // namespace tav
