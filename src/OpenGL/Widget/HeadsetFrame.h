#pragma once

// The frame of the viewport while a head-mounted display session is open and the headset is worn:
// the session state, the tracking and controller state, the controller gestures (placing the
// scene, the two-hand grab, moving the light, the in-headset panel, brush size, undo and redo), the
// view's update and input step with the right controller as pointer, both eyes rendered through
// the view's passes into their swap chains, and the submission. GUI thread, context current.

#include <cstdint>

namespace tav {

class GLView;

// 0 before any controller input, 1 while the first input is held (it placed the scene), 2 after it
// was released; gestures act only in 2. Never back to 0, so a later session keeps the placement.
extern uint8_t firstInputState;
// Set by a two-grip frame, cleared once both grips are released: the left grip alone then does
// nothing.
extern bool grabLatched;
extern float prevLeftStickX;

// Runs the frame after VR_STRUCT::init answered true. Sets VR_STRUCT::active when the headset is
// worn; otherwise, and when the runtime asks the program to quit, it renders nothing and the
// desktop frame runs. `middleButton` and `rightButton` are the mouse's, which the pointer keeps.
void headsetFrame(GLView& view, double totalTime, double dt, bool middleButton, bool rightButton);

} // namespace tav
