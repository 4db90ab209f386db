#pragma once

// Array smoothing on scratch pad 0, used by the view's stroke handling. Repeated
// `iterations` times (nothing when iterations <= 0): every entry that is not locked and has two
// neighbours moves halfway toward their mean; the end entries of an open array and every locked
// entry keep their values; a closed array wraps around. Single precision throughout. Entries past
// the end of `locked` count as not locked. The temporary array lives in pad 0; an array larger than
// the pad (more than 67108864 floats or 22369621 vec3 values) fails the pad's size assertion.

#include "Math/Vector.h"

#include <vector>

void smoothFloatArray(std::vector<float>& values, const std::vector<bool>& locked, bool closed, int iterations);
void smoothVec3Array(std::vector<vec3>& values, const std::vector<bool>& locked, bool closed, int iterations);
