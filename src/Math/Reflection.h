#pragma once

// Reflections in the matrix convention of Matrix3.h: about the plane through the origin with a given
// normal, and about any plane, for the mirror actions of the view.

#include "Math/DirectionFrames.h"
#include "Math/Matrix3.h"

// I - 2 n nᵀ for the unit normal n: the reflection about the plane through the origin normal to it.
// The identity for a zero normal (isZeroDirection).
inline dmat3 householderReflection(const dvec3& normal)
{
    if (isZeroDirection(normal))
        return dmat3();
    const dvec3 n = normalizedVec3d(normal);
    dmat3 H;
    for (int k = 0; k < 3; ++k) {
        dvec3 axis;
        axis[k] = 1.0;
        H.setAxis(k, axis - n * (2.0 * n[k]));
    }
    return H;
}

// The reflection about the plane through `point` with the given normal: x maps to
// (x - point) H + point, H = householderReflection(normal).
inline mat34 mirrorAboutPlane(const dvec3& normal, const dvec3& point)
{
    return composeTransforms(transformTimesMatrix3(translationTransform(-point), householderReflection(normal)),
                             translationTransform(point));
}
