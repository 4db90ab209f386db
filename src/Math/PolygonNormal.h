#pragma once

// The face-normal kernel: the normal of a polygon from the fan of its first point, summed as
// (p[i-1] - p0) x (p[i] - p0) for i = 2 .. n-1 in this order, then normalised (left as it is when
// its squared length is at most 1e-20). Non-planar polygons get their average orientation; fewer
// than three points give the zero vector. The float and the double forms compute in their own
// precision.
//
// FanNormal takes the points one at a time, so callers walking a face loop need no point array;
// it gives exactly what polygonNormal gives for the same points.

#include "Math/Vector.h"

namespace tav {

template <class S>
class FanNormal {
public:
    void add(const Vector3<S>& p)
    {
        if (count == 0)
            first = p;
        else if (count >= 2)
            sum += cross(previous - first, p - first);
        previous = p;
        ++count;
    }

    // Twice the vector area of the fan, not normalised.
    const Vector3<S>& areaVector() const { return sum; }
    Vector3<S> normal() const { return normalizedVector(sum); }

private:
    Vector3<S> first, previous, sum;
    int count = 0;
};

template <class S>
Vector3<S> polygonNormalOf(const Vector3<S>* points, int n)
{
    FanNormal<S> fan;
    for (int i = 0; i < n; ++i)
        fan.add(points[i]);
    return fan.normal();
}

inline vec3 polygonNormal(const vec3* points, int n) { return polygonNormalOf(points, n); }
inline dvec3 polygonNormal(const dvec3* points, int n) { return polygonNormalOf(points, n); }

} // namespace tav
