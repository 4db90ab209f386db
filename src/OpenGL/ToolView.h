#pragma once

// Tool views. So far only the program-wide state that the action state reads; the
// tav::ToolView class itself comes with the tool palette.

#include <cstdint>

namespace tav {

// The current tool-creation mode: 0 when the Tool box is empty, 1 when it holds a ready tool,
// 10 to 45 for the creation modes. Changed only through CommandSetToolCreation.
extern int32_t creationMode;

} // namespace tav
