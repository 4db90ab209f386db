#pragma once

// The SDF tools' values read from a scene file: one that is no finite number becomes its field's
// default, and the load's log warns of it ("SDF: size x nan is no finite number, 0 taken").

#include <string>

namespace tav {

void repairReadSDFValue(const std::string& what, float& value, float fallback);

// The first size components of a vector, named what followed by " x", " y", " z" and " w".
template <class V>
void repairReadSDFVector(const std::string& what, V& value, const V& fallback, int size)
{
    static const char* const AXES[] = {" x", " y", " z", " w"};
    for (int k = 0; k < size; ++k)
        repairReadSDFValue(what + AXES[k], value[k], fallback[k]);
}

} // namespace tav
