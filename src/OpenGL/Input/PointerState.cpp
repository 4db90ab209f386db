/*
 * Defines the pointer and touch states shared across the program.
 */
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"

namespace tav {

PointerState rawPointerState;
PointerState pointerState;
TouchState touchState;

} // namespace tav
