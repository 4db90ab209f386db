#pragma once

// Stores a value only when it differs, and tells whether it did: the panels record an edit only
// then. A NaN on either side counts as a change.

#include <cstdint>

inline bool setFloatIfChanged(float& place, float value)
{
    if (place == value)
        return false;
    place = value;
    return true;
}

inline bool setBoolIfChanged(uint8_t& place, uint8_t value)
{
    if (place == value)
        return false;
    place = value;
    return true;
}
