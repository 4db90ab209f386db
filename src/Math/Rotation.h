#pragma once

// Rotations about an axis, in the dmat3 convention of Matrix3.h (group k is the image of axis k):
// building one from an axis and an angle's sine and cosine or from two directions, measuring how far
// a matrix turns about an axis, and reducing a matrix to its turn about an axis.

#include "Math/Matrix3.h"

#include <cmath>

// R = I + s K + (1 - c) K K with K v = a x v: the right-handed rotation about a by the angle whose
// sine and cosine are s and c. The axis is used as given; callers pass a unit axis.
inline dmat3 rotationFromAxisSinCos(const dvec3& a, double s, double c)
{
    dmat3 r;
    for (int k = 0; k < 3; ++k) {
        dvec3 e;
        e[k] = 1.0;
        const dvec3 ae = cross(a, e);
        r.setAxis(k, e + s * ae + (1.0 - c) * cross(a, ae));
    }
    return r;
}

// The angle in radians, in (-pi, pi], by which M turns about the axis: the first axis u of
// basisFromAxis(axis) is mapped by M, projected onto the plane normal to the axis, and measured
// from u with the sign of the turn about the axis. The uniform scale of M does not change the
// angle; a matrix that flattens u onto the axis answers 0.
inline double rotationAngleAboutAxis(const dmat3& M, const dvec3& axis)
{
    const dvec3 a = normalizedVec3d(axis);
    const dvec3 u = basisFromAxis(a).axis(0);
    dvec3 v = dmat3Transform(u, M);
    v = normalizedVec3d(v - a * dot(v, a));
    const dvec3 uv = cross(u, v);
    const double sign = dot(uv, a) < 0.0 ? -1.0 : 1.0;
    return std::atan2(length(uv) * sign, dot(u, v));
}

// M reduced to its turn about the axis, keeping its uniform scale: k Bᵀ Z(θ) B, with B the basis of
// the axis, Z(θ) the turn about z and θ = rotationAngleAboutAxis(M, axis).
inline dmat3 constrainToRotationAxis(const dmat3& M, const dvec3& axis)
{
    const double theta = rotationAngleAboutAxis(M, axis);
    const double k = matrixUniformScale(M);
    const dmat3 basis = basisFromAxis(axis);
    const dmat3 turn{{std::cos(theta), std::sin(theta), 0.0, -std::sin(theta), std::cos(theta), 0.0, 0.0, 0.0, 1.0}};
    dmat3 r = dmat3Transpose(basis);
    r *= turn;
    r *= basis;
    r *= diagonalMatrix3d(k);
    return r;
}

// The rotation that turns the direction of `from` onto the direction of `to`: about their cross
// product by the angle between them; the identity for directions within about 1e-5 radians of
// each other (a squared cross length below the single-precision 1e-10), and a half turn about an
// axis perpendicular to `from` for opposite ones.
inline dmat3 rotationBetweenVectors(dvec3 from, dvec3 to)
{
    from = normalizedVec3d(from);
    to = normalizedVec3d(to);
    dvec3 axis = cross(from, to);
    const double m = dot(axis, axis);
    double c = dot(from, to);
    if (m >= double(1e-10f)) {
        double s = std::sqrt(m);
        axis = axis / s;
        const double norm = s * s + c * c;
        if (norm > 1e-20) {
            const double r = std::sqrt(norm);
            s /= r;
            c /= r;
        }
        return rotationFromAxisSinCos(axis, s, c);
    }
    if (c < 0.0) {
        const double pi = 3.14159265358979323846;
        return rotationFromAxisSinCos(normalizedVec3d(cross(from, perpendicularVec3d(from))), std::sin(pi),
                                      std::cos(pi));
    }
    return dmat3();
}
