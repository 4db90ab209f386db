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

// What pickObjectIntoToolBox takes of the object: the whole object, or the connected component or
// the patch of its mesh under the view's pick.
enum PickIntoBoxKind : int32_t { PickIntoBoxObject = 0, PickIntoBoxComponent = 2, PickIntoBoxPatch = 3 };

// The object (a snake's item when the Groups pick setting is off), or a new object of the faces of
// the picked component or patch of its plain mesh with its material, becomes the active tool of
// the current tool box, or of the Tool box without one ("Pick Object"; the preview transform starts
// afresh unless Ctrl is held). A box of axis or section curves takes single curves only: any other
// object goes to the custom tools, with one message. Then the pick ends (Communicate::unpick) and
// a selected Draw action becomes Insert. False, with nothing recorded, when there is no object or
// part to give or no tool box.
bool pickObjectIntoToolBox(GLView& view, Tool* tool, int32_t kind);

} // namespace tav
