#pragma once

// Orthonormal right-handed frames built from one or two directions, in double (scene frames,
// picking, the transform drag) and in float (the brushes and the curve frames) from one template
// each. A frame is a 3x3 matrix whose three storage groups are its rows; with `transposed` set they
// are its columns instead, the inverse rotation.
//
// Degenerate input never reaches a division by a short length: a vector counts as zero, and two as
// equal, when every component (of the vector, or of their difference) is below the single-precision
// 1e-10 in magnitude, and such input, or two directions within |cos| > 0.95 of each other, gets a
// single-direction basis. Normalising divides by the length when the squared length is above 1e-20
// and leaves the vector unchanged otherwise.

#include "Math/Matrix3.h"

#include <cmath>

// Every component below 1e-10 in magnitude.
template <class S>
bool isZeroDirection(const Vector3<S>& v)
{
    const S tiny = S(1e-10f);
    return std::fabs(v.x) < tiny && std::fabs(v.y) < tiny && std::fabs(v.z) < tiny;
}

namespace frameDetail {

// |cos| above this: two directions are too close to span a plane.
constexpr double PARALLEL_COSINE = 0.95;

// v divided by its length (a true division, which the float frames have always used).
template <class S>
Vector3<S> unitDirection(const Vector3<S>& v)
{
    const S squared = dot(v, v);
    return double(squared) > 1e-20 ? v / std::sqrt(squared) : v;
}

template <class S>
Matrix3x3<S> frameOfRows(const Vector3<S>& x, const Vector3<S>& y, const Vector3<S>& z, bool transposed)
{
    Matrix3x3<S> frame;
    frame.setAxis(0, x);
    frame.setAxis(1, y);
    frame.setAxis(2, z);
    return transposed ? matrix3Transpose(frame) : frame;
}

// The basis with the unit axis u in the given row: with p the unit perpendicular of u and w = u x p,
// the rows (u, p, w) shifted cyclically, so that all three placements are right-handed.
template <class S>
Matrix3x3<S> basisWithAxisInRow(const Vector3<S>& axis, int row, bool transposed)
{
    if (isZeroDirection(axis))
        return Matrix3x3<S>();
    const Vector3<S> u = unitDirection(axis);
    const Vector3<S> p = unitDirection(perpendicularVector(u));
    const Vector3<S> cycle[3] = {u, p, cross(u, p)};
    return frameOfRows(cycle[(3 - row) % 3], cycle[(4 - row) % 3], cycle[(5 - row) % 3], transposed);
}

// Normalises both directions and makes `made` the unit direction of its part perpendicular to
// `kept`; false, leaving the two normalised, when they are too close to span a plane.
template <class S>
bool makePerpendicular(Vector3<S>& kept, Vector3<S>& made)
{
    kept = unitDirection(kept);
    made = unitDirection(made);
    const S d = dot(kept, made);
    if (std::fabs(d) > S(PARALLEL_COSINE))
        return false;
    made = made - kept * d;
    if (isZeroDirection(made))
        return false;
    made = unitDirection(made);
    return true;
}

// Rows (first, third x first, third), the middle one negated on request.
template <class S>
Matrix3x3<S> frameWithMiddle(const Vector3<S>& first, const Vector3<S>& third, bool transposed, bool negateMiddle)
{
    const Vector3<S> middle = cross(third, first);
    return frameOfRows(first, negateMiddle ? -middle : middle, third, transposed);
}

template <class S>
Matrix3x3<S> frameKeepingSecond(Vector3<S>& first, Vector3<S>& second, bool transposed, bool negateMiddle,
                                bool firstInMiddleWithoutSecond)
{
    if (isZeroDirection(first - second) || isZeroDirection(first))
        return basisWithAxisInRow(second, 2, transposed);
    if (isZeroDirection(second))
        return basisWithAxisInRow(first, firstInMiddleWithoutSecond ? 1 : 0, transposed);
    if (!makePerpendicular(second, first))
        return basisWithAxisInRow(second, 2, transposed);
    return frameWithMiddle(first, second, transposed, negateMiddle);
}

} // namespace frameDetail

// The basis whose first, middle or last row is the unit direction of the axis; the three hold the
// same vectors cyclically shifted. The identity for a zero axis.
template <class S>
Matrix3x3<S> basisWithFirstAxis(const Vector3<S>& axis, bool transposed = false)
{
    return frameDetail::basisWithAxisInRow(axis, 0, transposed);
}

template <class S>
Matrix3x3<S> basisWithMiddleAxis(const Vector3<S>& axis, bool transposed = false)
{
    return frameDetail::basisWithAxisInRow(axis, 1, transposed);
}

// Rows u, n x u, n: n the unit axis, u the unit perpendicular of n (axis x maps to u, z to n).
template <class S>
Matrix3x3<S> basisFromAxis(const Vector3<S>& axis, bool transposed = false)
{
    return frameDetail::basisWithAxisInRow(axis, 2, transposed);
}

// The frame whose third row is the direction of `second`, kept exactly, and whose first row is
// `first` made perpendicular to it: rows (first, second x first, second), the middle one negated
// with negateMiddle. Equal or nearly parallel directions and a zero `first` give
// basisFromAxis(second), a zero `second` basisWithFirstAxis(first). When both directions are usable
// they are left normalised in the arguments, `first` the perpendicular part.
template <class S>
Matrix3x3<S> frameFromTwoAxes(Vector3<S>& first, Vector3<S>& second, bool transposed, bool negateMiddle)
{
    return frameDetail::frameKeepingSecond(first, second, transposed, negateMiddle, false);
}

// frameFromTwoAxes, except that a zero `second` gives basisWithMiddleAxis(first).
template <class S>
Matrix3x3<S> frameFromTwoAxesAlt(Vector3<S>& first, Vector3<S>& second, bool transposed, bool negateMiddle)
{
    return frameDetail::frameKeepingSecond(first, second, transposed, negateMiddle, true);
}

// The frame whose first row is the direction of `first`, kept exactly, and whose third row is
// `second` made perpendicular to it: rows (first, second x first, second), the middle one negated
// with negateMiddle. Equal directions and a zero `second` give basisWithFirstAxis(second) (the
// identity for a zero one), a zero `first` basisFromAxis(second), nearly parallel ones
// basisWithFirstAxis(first). Writes back like frameFromTwoAxes, `second` the perpendicular part.
template <class S>
Matrix3x3<S> frameFromTwoAxesKeepFirst(Vector3<S>& first, Vector3<S>& second, bool transposed, bool negateMiddle)
{
    if (isZeroDirection(first - second) || isZeroDirection(second))
        return basisWithFirstAxis(second, transposed);
    if (isZeroDirection(first))
        return basisFromAxis(second, transposed);
    if (!frameDetail::makePerpendicular(first, second))
        return basisWithFirstAxis(first, transposed);
    return frameDetail::frameWithMiddle(first, second, transposed, negateMiddle);
}
