#pragma once

// The unit normal of a polygon given as a span of points, in the points' precision.

#include "Math/Vector.h"

// The sum over i = 2 .. n-1 of (p[i-1] - p[0]) x (p[i] - p[0]), twice the vector area of the fan
// from the first point, accumulated in that order and normalised (left as it is when its squared
// length is not above 1e-20). The zero vector for fewer than three points.
template <class S>
Vector3<S> polygonNormal(const Vector3<S>* points, int n)
{
    Vector3<S> sum;
    for (int i = 2; i < n; ++i)
        sum += cross(points[i - 1] - points[0], points[i] - points[0]);
    return normalizedVector(sum);
}
