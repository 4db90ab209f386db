#pragma once

// The view's object actions as the frame and the focus handling drive them: one frame of the
// running view action, and the draw tool that a drawn stroke builds. Until the actions exist the
// step does nothing and no stroke makes a draw tool.

#include <cstdint>

namespace tav {

class GLView;
class Tool;

// The tool a drawn stroke builds into, a clone of the tool-box tool; null while no stroke builds
// an object.
extern Tool* drawTool;

// One frame of the view's running action; with release the action ends (focus left the widget,
// or the action is cancelled).
void runViewAction(GLView& view, bool release);

// Gives the tool an element of its own in place of the one it shares: the whole element, or the
// object menu's chosen part of it.
void makeElementUnique(GLView& view, Tool* tool, int32_t part = 0);

} // namespace tav
