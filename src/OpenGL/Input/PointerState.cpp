#include "OpenGL/Input/PointerState.h"

namespace tav {

PointerState rawPointerState;
PointerState pointerState;

} // namespace tav
