#pragma once

// tav::Box: double axis-aligned bounds, six doubles min x, y, z then max x, y, z.
// The empty box has min = +3.4028234663852886e38 and max = -3.4028234663852886e38 on every axis
// (the largest single-precision value held in doubles); growing takes component-wise min and max.

#include "Math/Matrix3.h"

namespace tav {

struct Box {
    static constexpr double EMPTY = 3.4028234663852886e38;

    dvec3 min = dvec3(EMPTY, EMPTY, EMPTY);
    dvec3 max = dvec3(-EMPTY, -EMPTY, -EMPTY);

    constexpr Box() = default;
    constexpr Box(const dvec3& min, const dvec3& max) : min(min), max(max) {}

    static Box fromCenterHalfSize(const dvec3& center, const dvec3& halfSize)
    {
        return Box(center - halfSize, center + halfSize);
    }

    // True when min exceeds max on some axis (the empty box among others).
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

    dvec3 size() const { return max - min; }
    dvec3 center() const { return (min + max) * 0.5; }

    // Take p in: component-wise min and max.
    void extend(const dvec3& p)
    {
        min = dvec3(p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z);
        max = dvec3(p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z);
    }
    void extend(const Box& b)
    {
        extend(b.min);
        extend(b.max);
    }

    // Half extents + d about the unchanged centre.
    void grow(double d)
    {
        min -= dvec3(d, d, d);
        max += dvec3(d, d, d);
    }

    // 3x3 part diagonal (extent per axis), translation the centre: maps the unit cube centred at the
    // origin onto the box.
    mat34 toMatrix() const { return toMat34(diagonalMatrix3d(size()), center()); }

    // The box around the eight corners mapped by T, starting from the empty box.
    Box transformed(const mat34& T) const
    {
        Box r;
        for (int corner = 0; corner < 8; ++corner)
            r.extend(mat34TransformPoint(
                T, dvec3((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z)));
        return r;
    }
};

inline bool operator==(const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; }
inline bool operator!=(const Box& a, const Box& b) { return !(a == b); }

static_assert(sizeof(Box) == 48, "six doubles");

} // namespace tav
