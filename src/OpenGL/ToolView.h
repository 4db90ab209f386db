#pragma once

// The program-wide state of the tool views: the current tool-creation mode, which the action state
// reads to tell whether drawing needs a picked object.

#include <cstdint>

namespace tav {

// The current tool-creation mode: 0 when the Tool box is empty, 1 when it holds a ready tool,
// 10 to 45 for the creation modes. Changed only through CommandSetToolCreation.
extern int32_t creationMode;

} // namespace tav
