#pragma once

// The largest coordinate the mesh arithmetic takes: between points within it, differences, cross
// products and the squared lengths that normalise them stay within float range.

#include "Math/Vector.h"

#include <cmath>

namespace tav {

constexpr float LARGEST_MESH_COORDINATE = 1e9f;

// Each coordinate a number no larger in size than the limit.
inline bool withinReach(const vec3& p, float limit = LARGEST_MESH_COORDINATE)
{
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
}

} // namespace tav
