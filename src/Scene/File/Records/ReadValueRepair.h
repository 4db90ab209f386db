#pragma once

// A value read from a scene file that the program cannot take is brought back within what it takes,
// and the repair is reported: one that is no finite number becomes its fallback (the value the
// element or tool had before reading), one outside its range the nearest limit.

#include <QString>

namespace tav {

// Answers the warning that names the repair ("damping 5 outside 0 to 1, 1 taken"), or an empty text
// when the value was sound and is left alone.
QString repairReadValue(const char* what, float& value, float fallback, float lowest, float highest);

} // namespace tav
