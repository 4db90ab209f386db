#pragma once

// Interpolation between two similarity transforms (uniform scale, rotation, translation): scale and
// origin linearly, the rotation along the shorter great arc of the unit quaternions.

#include "Math/Matrix3.h"
#include "Math/QuaternionMatrix.h"
#include "Math/QuaternionSlerp.h"

namespace tav {

// t = 0 gives A, t = 1 gives B's scale and origin; the rotation reaches the fraction
// t * rotationWeight of the way from A's to B's. A collapsed transform (scale 0) is answered as A.
inline mat34 interpolateTransform(const mat34& A, const mat34& B, double t, double rotationWeight)
{
    const double sa = matrixUniformScale(A.linear()), sb = matrixUniformScale(B.linear());
    if (!(sa > 0.0) || !(sb > 0.0))
        return A;
    const dvec4 qa = quaternionFromMatrix(scaledMatrix(A.linear(), 1.0 / sa));
    const dvec4 qb = quaternionFromMatrix(scaledMatrix(B.linear(), 1.0 / sb));
    dvec4 q;
    quaternionSlerp(qa, q, qb, t * rotationWeight);
    mat34 result = toMat34(scaledMatrix(matrixFromQuaternion(q), sa + (sb - sa) * t));
    result.setTranslation(A.translation() + (B.translation() - A.translation()) * t);
    return result;
}

} // namespace tav
