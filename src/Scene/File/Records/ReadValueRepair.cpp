/*
 * Checks one float against its limits, corrects it in place and words a warning that quotes both
 * the old and the new number.
 */
#include "Scene/File/Records/ReadValueRepair.h"

#include <algorithm>
#include <cmath>

namespace tav {

QString repairReadValue(const char* what, float& value, float fallback, float lowest, float highest)
{
    // Kept apart because value is overwritten before the message, which names the number as read.
    const float read = value;
    if (!std::isfinite(read))
        value = fallback;
    else if (read < lowest || read > highest)
        value = std::min(std::max(read, lowest), highest);
    else
        return QString();
    const QString range = std::isfinite(read) ? QString(" outside %1 to %2").arg(double(lowest)).arg(double(highest))
                                              : QString(" is no finite number");
    return QString("%1 %2%3, %4 taken").arg(what).arg(double(read)).arg(range).arg(double(value));
}

} // namespace tav
