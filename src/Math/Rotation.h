#pragma once

// Rotations in the dmat3 convention of Matrix3.h (group k is the image of axis k, a row vector p
// turns to p M): about the coordinate axes and by three angles, about an axis from an angle's sine
// and cosine, the quarter turns, between two directions (whole or part of the way), measuring how
// far a matrix turns about an axis and reducing it to that turn, and turning a frame onto the
// nearest signed arrangement of a reference frame's axes.

#include "Math/Angles.h"
#include "Math/DirectionFrames.h"
#include "Math/Matrix3.h"

#include <cmath>

// The right-handed turns by the angle (radians) about x, y and z: rows (1, 0, 0), (0, c, s),
// (0, -s, c); (c, 0, -s), (0, 1, 0), (s, 0, c); and (c, s, 0), (-s, c, 0), (0, 0, 1).
inline dmat3 rotationX(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return dmat3{{1, 0, 0, 0, c, s, 0, -s, c}};
}

inline dmat3 rotationY(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return dmat3{{c, 0, -s, 0, 1, 0, s, 0, c}};
}

inline dmat3 rotationZ(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return dmat3{{c, s, 0, -s, c, 0, 0, 0, 1}};
}

// The turn by a about x, then by b about y, then by c about z.
inline dmat3 rotationFromAngles(double a, double b, double c)
{
    dmat3 r = rotationX(a);
    r *= rotationY(b);
    r *= rotationZ(c);
    return r;
}

// The exact quarter turns by -90 and +90 degrees about x, and by -90 and +90 degrees about y.
inline constexpr dmat3 quarterTurnXMinus{{1, 0, 0, 0, 0, -1, 0, 1, 0}};
inline constexpr dmat3 quarterTurnXPlus{{1, 0, 0, 0, 0, 1, 0, -1, 0}};
inline constexpr dmat3 quarterTurnY{{0, 0, 1, 0, 1, 0, -1, 0, 0}};
inline constexpr dmat3 quarterTurnYPlus{{0, 0, -1, 0, 1, 0, 1, 0, 0}};
// The exact quarter turn by +90 degrees about z.
inline constexpr dmat3 quarterTurnZ{{0, -1, 0, 1, 0, 0, 0, 0, 1}};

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
    dmat3 r = dmat3Transpose(basis);
    r *= rotationZ(theta);
    r *= basis;
    r *= diagonalMatrix3d(k);
    return r;
}

namespace rotationDetail {

// A turn as a unit axis and the sine and cosine of its angle; no turn by default.
struct AxisTurn {
    dvec3 axis;
    double sine = 0.0;
    double cosine = 1.0;
};

// The turn from one unit direction onto another: about their cross product by the angle between
// them; none for directions within about 1e-5 radians of each other (a squared cross length below
// the single-precision 1e-10), and a half turn about an axis perpendicular to `from` for opposite
// ones.
inline AxisTurn turnBetweenUnitDirections(const dvec3& from, const dvec3& to)
{
    AxisTurn turn;
    const dvec3 n = cross(from, to);
    const double squared = dot(n, n);
    double c = dot(from, to);
    if (squared >= double(1e-10f)) {
        double s = std::sqrt(squared);
        turn.axis = n / s;
        const double norm = s * s + c * c;
        if (norm > 1e-20) {
            const double r = std::sqrt(norm);
            s /= r;
            c /= r;
        }
        turn.sine = s;
        turn.cosine = c;
    } else if (c < 0.0) {
        turn.axis = normalizedVec3d(cross(from, perpendicularVec3d(from)));
        turn.sine = std::sin(tav::PI);
        turn.cosine = std::cos(tav::PI);
    }
    return turn;
}

} // namespace rotationDetail

// The rotation that turns the direction of `from` onto the direction of `to`
// (rotationDetail::turnBetweenUnitDirections of the two normalised): the identity for directions
// within about 1e-5 radians of each other, a half turn about an axis perpendicular to `from` for
// opposite ones.
inline dmat3 rotationBetweenVectors(const dvec3& from, const dvec3& to)
{
    const rotationDetail::AxisTurn turn =
        rotationDetail::turnBetweenUnitDirections(normalizedVec3d(from), normalizedVec3d(to));
    return rotationFromAxisSinCos(turn.axis, turn.sine, turn.cosine);
}

// The rotation by `fraction` of the turn rotationBetweenVectors(from, to) about the same axis; both
// directions are normalised in place first. The identity for a fraction of 0 and for (nearly) equal
// directions; opposite ones turn by fraction × 180 degrees about the half turn's axis.
inline dmat3 partialRotationBetween(dvec3& from, dvec3& to, double fraction)
{
    from = normalizedVec3d(from);
    to = normalizedVec3d(to);
    const rotationDetail::AxisTurn turn = rotationDetail::turnBetweenUnitDirections(from, to);
    const double angle = fraction * std::atan2(turn.sine, turn.cosine);
    return rotationFromAxisSinCos(turn.axis, std::sin(angle), std::cos(angle));
}

// The float form of rotationBetweenVectors for the overlay drawing; both directions come back
// normalised (a zero one stays zero, and turns nothing).
inline mat3 basisFromTwoDirections(vec3& from, vec3& to)
{
    from = normalizedVec3f(from);
    to = normalizedVec3f(to);
    return toMat3(rotationBetweenVectors(dvec3(from), dvec3(to)));
}

namespace rotationDetail {

// An axis of a frame paired with a signed axis of a reference frame.
struct AxisPairing {
    int frameAxis = 0;
    int referenceAxis = 0;
    double sign = 1.0;
};

// Of the axes of `frame` and `reference` other than the skipped ones (-1 skips none), the pair whose
// signed dot product is largest, trying each pair in row order with the sign -1 before +1; a tie
// keeps the earlier pair.
inline AxisPairing closestSignedAxes(const dmat3& frame, const dmat3& reference, int skipFrame, int skipReference)
{
    AxisPairing best{skipFrame == 0 ? 1 : 0, skipReference == 0 ? 1 : 0, 1.0};
    double bestValue = -1.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == skipFrame || j == skipReference)
                continue;
            const double d = dot(frame.axis(i), reference.axis(j));
            for (const double sign : {-1.0, 1.0})
                if (sign * d > bestValue) {
                    bestValue = sign * d;
                    best = {i, j, sign};
                }
        }
    return best;
}

// Turns the frame so that its paired axis points along the paired signed reference axis.
inline void alignPairedAxis(dmat3& frame, const dmat3& reference, const AxisPairing& pair)
{
    frame *= rotationBetweenVectors(frame.axis(pair.frameAxis), reference.axis(pair.referenceAxis) * pair.sign);
}

} // namespace rotationDetail

// Turns the frame, in place, onto the nearest signed arrangement of the reference's axes: first the
// closest pair of a frame axis and a signed reference axis is aligned, then the closest pair of the
// remaining axes; each axis of the result lies along a reference axis, up to sign. Answers the frame.
inline dmat3 snapFrameToReference(dmat3& frame, const dmat3& reference)
{
    const rotationDetail::AxisPairing first = rotationDetail::closestSignedAxes(frame, reference, -1, -1);
    rotationDetail::alignPairedAxis(frame, reference, first);
    rotationDetail::alignPairedAxis(
        frame, reference, rotationDetail::closestSignedAxes(frame, reference, first.frameAxis, first.referenceAxis));
    return frame;
}
