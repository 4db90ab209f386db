#pragma once

// The normal of the plane that best fits a few points, for smoothing a surface along itself.

#include "Math/Vector.h"

#include <cstddef>

namespace tav {

// Three points: the normal of their triangle. Other counts: the axis of least spread of the
// points about their centroid, taken from the largest of the three 2x2 determinants of their
// scatter (ties go to y, and between x and z to z). Normalised unless its squared length is at
// most 1e-20.
vec3 planeNormal(const vec3* points, size_t count);

} // namespace tav
