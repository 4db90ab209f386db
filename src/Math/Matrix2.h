#pragma once

// 2x2 float matrices as four floats (m0, m1, m2, m3): the row vector (x, y) maps to
// (x m0 + y m2, x m1 + y m3), the convention of the 3x3 matrices (a point times the matrix).

#include "Math/Vector.h"

#include <array>
#include <cmath>

namespace tav {

using mat2 = std::array<float, 4>;

// The rotation by the angle (radians), stored as (cos a, sin a, -sin a, cos a): (x, y) turns to
// (x cos a - y sin a, x sin a + y cos a).
inline mat2& rotationMat2(mat2& out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    out = {c, s, -s, c};
    return out;
}

inline vec2& vec2TimesMat2(vec2& out, const vec2& v, mat2 m)
{
    out = vec2(v.x * m[0] + v.y * m[2], v.x * m[1] + v.y * m[3]);
    return out;
}

inline vec2& vec2MulAssign(vec2& v, float s) { return v *= s; }

inline vec2& vec2AddAssign(vec2& v, const vec2& w) { return v += w; }

} // namespace tav
