#pragma once

// Spherical interpolation of 4-vectors: the corner patches of the rounded-box template are laid
// onto the sphere with it, and the camera keyframes turn with it.

#include "Math/Vector.h"

#include <algorithm>
#include <cmath>

namespace tav {

// Writes the interpolation from q0 (t = 0) toward q1 (t = 1) to out and answers it; neither may be
// zero. The shorter way round is taken: q1 counts as -q1 when the two point apart, and inputs
// parallel or opposite within 2^-52 answer q0.
inline dvec4& quaternionSlerp(const dvec4& q0, dvec4& out, const dvec4& q1, double t)
{
    const double c = dot(q0, q1) / std::sqrt(dot(q0, q0) * dot(q1, q1));
    if (std::fabs(c) >= 1.0 - 0x1p-52) {
        out = q0;
        return out;
    }
    const double omega = std::acos(std::min(std::fabs(c), 1.0));
    const double sinOmega = std::sin(omega);
    const double side = c < 0.0 ? -1.0 : 1.0;
    const double a = std::sin((1.0 - t) * omega) / sinOmega;
    const double b = std::sin(t * side * omega) / sinOmega;
    out = q0 * a + q1 * b;
    return out;
}

} // namespace tav
