#include "OpenGL/ToolView.h"

namespace tav {

int32_t creationMode = 0;

} // namespace tav
