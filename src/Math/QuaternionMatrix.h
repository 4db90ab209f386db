#pragma once

// Unit quaternions (x, y, z, w) of 3x3 rotations and back, the way the physics library converts
// them, so that the camera keyframes turn as the stored scenes expect. Element m[3r+c] is read as
// row r, column c; both directions read it so, so a rotation comes back as it went in.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <cmath>

namespace tav {

// By the trace when it is positive, else from the largest diagonal element.
inline dvec4 quaternionFromMatrix(const dmat3& r)
{
    const auto at = [&r](int row, int column) { return r.m[3 * row + column]; };
    double q[4];
    const double trace = at(0, 0) + at(1, 1) + at(2, 2);
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0);
        q[3] = s * 0.5;
        s = 0.5 / s;
        q[0] = (at(2, 1) - at(1, 2)) * s;
        q[1] = (at(0, 2) - at(2, 0)) * s;
        q[2] = (at(1, 0) - at(0, 1)) * s;
    } else {
        const int i = at(0, 0) < at(1, 1) ? (at(1, 1) < at(2, 2) ? 2 : 1) : (at(0, 0) < at(2, 2) ? 2 : 0);
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        double s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0);
        q[i] = s * 0.5;
        s = 0.5 / s;
        q[3] = (at(k, j) - at(j, k)) * s;
        q[j] = (at(j, i) + at(i, j)) * s;
        q[k] = (at(k, i) + at(i, k)) * s;
    }
    return dvec4(q[0], q[1], q[2], q[3]);
}

// Any non-zero quaternion; its length does not matter.
inline dmat3 matrixFromQuaternion(const dvec4& q)
{
    const double s = 2.0 / dot(q, q);
    const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    return dmat3{
        {1.0 - (yy + zz), xy - wz, xz + wy, xy + wz, 1.0 - (xx + zz), yz - wx, xz - wy, yz + wx, 1.0 - (xx + yy)}};
}

} // namespace tav
