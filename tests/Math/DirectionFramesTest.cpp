// The frames built from one or two directions, in double and in float: the rows each builder keeps,
// its fallback for every degenerate input, and the bases from one direction.

#include "Math/DirectionFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Selects the function that build calls. Both TwoAxes forms keep the second direction in the last
// row and differ in the table only when that direction is zero; KeepFirst keeps the first
// direction in the first row.
enum class Builder { TwoAxes, TwoAxesAlt, KeepFirst };

// One input pair and the rows expected from the untransposed frame. The directions need not have
// unit length, since the builders normalise them. negateMiddle flips row 1 alone, which makes the
// frame left-handed.
struct FrameCase {
    const char* name;
    Builder builder;
    dvec3 first;
    dvec3 second;
    bool negateMiddle;
    dvec3 rows[3];
};

const dvec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// The single-direction bases of x: first axis (x, y, z); of y: first axis (y, -x, z), middle
// (z, y, -x), last (-x, z, y); of z: first axis (z, x, y), last (x, y, z).
const FrameCase FRAME_CASES[] = {
    {"perpendicular", Builder::TwoAxes, X, Z, false, {X, Y, Z}},
    {"negated middle row", Builder::TwoAxes, X, Z, true, {X, -Y, Z}},
    {"the first made perpendicular", Builder::TwoAxes, dvec3(1, 0, 1), Z * 3.0, false, {X, Y, Z}},
    {"nearly parallel: the second alone", Builder::TwoAxes, dvec3(0.1, 1, 0), Y, false, {-X, Z, Y}},
    {"equal directions", Builder::TwoAxes, Y, Y, false, {-X, Z, Y}},
    {"opposite directions", Builder::TwoAxes, -Z, Z, false, {X, Y, Z}},
    {"a zero first direction", Builder::TwoAxes, dvec3(), Y, false, {-X, Z, Y}},
    {"a zero second direction: the first in the first row", Builder::TwoAxes, Y, dvec3(), false, {Y, -X, Z}},
    {"alternative, zero second: the first in the middle", Builder::TwoAxesAlt, Y, dvec3(), false, {Z, Y, -X}},
    {"alternative, otherwise the same", Builder::TwoAxesAlt, X, Z, true, {X, -Y, Z}},
    {"both zero", Builder::TwoAxes, dvec3(), dvec3(1e-11, 0, 0), false, {X, Y, Z}},
    {"keep first, the second made perpendicular", Builder::KeepFirst, X, dvec3(1, 1, 0), false, {X, -Z, Y}},
    {"keep first, negated", Builder::KeepFirst, X * 2.0, Y, true, {X, Z, Y}},
    {"keep first, nearly parallel: the first alone", Builder::KeepFirst, Z, dvec3(0.1, 0, 1), false, {Z, X, Y}},
    {"keep first, a zero second direction: the identity", Builder::KeepFirst, Y, dvec3(), false, {X, Y, Z}},
    {"keep first, equal directions", Builder::KeepFirst, Y, Y, false, {Y, -X, Z}},
    {"keep first, a zero first direction", Builder::KeepFirst, dvec3(), Y, false, {-X, Z, Y}},
};

// Takes the directions by value because the builders write the normalised or perpendicular vectors
// back into their arguments. The copies let a caller pass the same inputs again.
template <class S>
Matrix3x3<S> build(Builder builder, Vector3<S> first, Vector3<S> second, bool transposed, bool negateMiddle)
{
    // KeepFirst leaves the switch and uses the final return, so the function returns a value on
    // every path.
    switch (builder) {
    case Builder::TwoAxes: return frameFromTwoAxes(first, second, transposed, negateMiddle);
    case Builder::TwoAxesAlt: return frameFromTwoAxesAlt(first, second, transposed, negateMiddle);
    case Builder::KeepFirst: break;
    }
    return frameFromTwoAxesKeepFirst(first, second, transposed, negateMiddle);
}

// Runs the whole table in one precision. The nearly parallel rows rely on the 0.95 limit: (0.1, 1,
// 0) against y has a cosine of 1 / sqrt(1.01), about 0.995, so only one direction is used.
template <class S>
void expectFrameCases(double tolerance, const char* precision)
{
    for (const FrameCase& c : FRAME_CASES) {
        const std::string what = std::string(precision) + ", " + c.name;
        const Vector3<S> first(c.first), second(c.second);
        const Matrix3x3<S> frame = build(c.builder, first, second, false, c.negateMiddle);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(double(frame.axis(r)[k]), c.rows[r][k], tolerance)
                    << what << ", row " << r << "[" << k << "]";
        // The comparison is exact: asking for the transposed frame may only move the entries, not
        // change their rounding.
        EXPECT_EQ(build(c.builder, first, second, true, c.negateMiddle), matrix3Transpose(frame)) << what;
    }
}

TEST(DirectionFramesTest, TwoAxisFramesKeepTheirDirectionAndFallBackForDegenerateInput)
{
    expectFrameCases<double>(1e-12, "double");
    expectFrameCases<float>(1e-6, "float");
}

// The unit vector (x, 0, z) with x >= 0 whose squared length is exactly 1 in S, so that
// normalising leaves it unchanged.
template <class S>
Vector3<S> exactUnitWithZ(S z)
{
    // The rounded root can leave the squared length slightly off 1. Each step moves x to the next
    // representable value, down when the sum is too large and up when it is too small, for at most
    // 64 steps.
    S x = std::sqrt(S(1) - z * z);
    for (int step = 0; step < 64 && x * x + z * z != S(1); ++step)
        x = std::nextafter(x, x * x + z * z > S(1) ? S(0) : S(1));
    // Reports a search that ended without an exact hit. The limit tests need it, because
    // renormalising could shift the cosine across the limit.
    EXPECT_EQ(x * x + z * z, S(1));
    return Vector3<S>(x, 0, z);
}

// Two directions at |cos| 0.95 still span a plane; at 0.951 the second one alone makes the frame.
template <class S>
void expectStrictParallelLimit(double tolerance)
{
    // Against z the cosine is simply the z component, so it equals S(0.95) or S(0.951) without
    // rounding.
    const Vector3<S> z(0, 0, 1), atLimit = exactUnitWithZ(S(0.95)), pastLimit = exactUnitWithZ(S(0.951));
    Vector3<S> first = z, second = atLimit;
    const Matrix3x3<S> spanned = frameFromTwoAxes(first, second, false, false);
    // Removing the part of z along (x, 0, 0.95) leaves x * (-0.95, 0, x), with x about 0.312.
    // Normalised, that is (-0.95, 0, x), and the last row crossed with it gives the middle row (0,
    // -1, 0).
    const Vector3<S> perpendicular(-atLimit.z, 0, atLimit.x);
    EXPECT_NEAR(double(length(spanned.axis(0) - perpendicular)), 0.0, tolerance) << "z made perpendicular";
    EXPECT_NEAR(double(length(spanned.axis(1) - Vector3<S>(0, -1, 0))), 0.0, tolerance);
    EXPECT_EQ(spanned.axis(2), atLimit);
    // The call above overwrote first with its perpendicular part, so both inputs are set again
    // before each further call.
    first = z;
    second = pastLimit;
    EXPECT_EQ(frameFromTwoAxes(first, second, false, false), basisFromAxis(pastLimit));
    // Shows that the equality above can tell the two paths apart: this row is about (0.951, 0,
    // -0.309), while a spanned frame would start with the opposite vector.
    EXPECT_EQ(basisFromAxis(pastLimit).axis(0), Vector3<S>(pastLimit.z, 0, -pastLimit.x)) << "not the spanned frame";
    first = z;
    second = atLimit;
    EXPECT_EQ(frameFromTwoAxesKeepFirst(first, second, false, false).axis(0), z);
    // Reads what the previous call wrote into second, so it must come before the next assignment.
    EXPECT_NEAR(double(length(second - Vector3<S>(1, 0, 0))), 0.0, tolerance) << "the second made perpendicular";
    first = z;
    second = pastLimit;
    // Past the limit this builder falls back to its first direction, whereas frameFromTwoAxes
    // falls back to the second.
    EXPECT_EQ(frameFromTwoAxesKeepFirst(first, second, false, false), basisWithFirstAxis(z));
}

TEST(DirectionFramesTest, TheParallelLimitIsStrict)
{
    expectStrictParallelLimit<double>(1e-15);
    expectStrictParallelLimit<float>(1e-6);
}

TEST(DirectionFramesTest, TwoAxisFramesLeaveTheUsableDirectionsNormalised)
{
    // The cosine is about 0.707, so both directions are used: (3, 0, 3) loses its z part and
    // becomes (1, 0, 0), and (0, 0, 2) is only normalised.
    dvec3 first(3, 0, 3), second(0, 0, 2);
    frameFromTwoAxes(first, second, false, false);
    EXPECT_NEAR(length(first - X), 0.0, 1e-15) << "the perpendicular part";
    EXPECT_EQ(second, Z);
    vec3 kept(0, 4, 0), made(0, 1, 1);
    frameFromTwoAxesKeepFirst(kept, made, false, false);
    EXPECT_EQ(kept, vec3(0, 1, 0));
    EXPECT_NEAR(length(made - vec3(0, 0, 1)), 0.0f, 1e-6f);
}

TEST(DirectionFramesTest, SingleAxisBasesAreOneTripleInShiftedRows)
{
    // The last axis is short but still above the 1e-10 limit, so it must give a full basis and not
    // the identity.
    for (const dvec3& axis : {dvec3(0, 0, 2), dvec3(1, 2, 3), dvec3(-3, 0.5, 0), dvec3(0, -1e-9, 0)}) {
        const dmat3 first = basisWithFirstAxis(axis), middle = basisWithMiddleAxis(axis), last = basisFromAxis(axis);
        EXPECT_NEAR(length(first.axis(0) - axis / length(axis)), 0.0, 1e-15);
        for (int r = 0; r < 3; ++r) {
            // The shifts are cyclic, which is an even permutation of three rows, so the three
            // bases have the same handedness.
            EXPECT_EQ(middle.axis((r + 1) % 3), first.axis(r)) << "the middle basis is the first shifted by one";
            EXPECT_EQ(last.axis((r + 2) % 3), first.axis(r)) << "the last basis is the first shifted by two";
        }
        EXPECT_EQ(basisWithMiddleAxis(axis, true), dmat3Transpose(middle));
    }
    EXPECT_EQ(basisWithFirstAxis(dvec3(0, 0, 2)).axis(0), Z);
    // The identity tells this apart from a normal result, which has z in its first row as in the
    // check above.
    EXPECT_EQ(basisWithFirstAxis(dvec3(0, 0, 5e-11)), dmat3()) << "below 1e-10 in every component";
    EXPECT_EQ(basisWithMiddleAxis(vec3(0, 0, -1e-11f), true), mat3());
}

TEST(BasisFromAxis, TinyAxisGivesTheIdentity)
{
    EXPECT_EQ(basisFromAxis(dvec3(0, 0, 1e-11), false), dmat3());
    EXPECT_EQ(basisFromAxis(dvec3(0, 0, 1e-11), true), dmat3());
    EXPECT_EQ(basisFromAxis(dvec3(0, 0, 0), false), dmat3());
}

TEST(BasisFromAxis, YAxis)
{
    // The rows satisfy u x w = n: (-1, 0, 0) x (0, 0, 1) = (0, 1, 0).
    const dmat3 b = basisFromAxis(dvec3(0, 2, 0), false);
    EXPECT_EQ(b.axis(0), dvec3(-1, 0, 0)); // u
    EXPECT_EQ(b.axis(1), dvec3(0, 0, 1));  // w
    EXPECT_EQ(b.axis(2), dvec3(0, 1, 0));  // n
    EXPECT_EQ(basisFromAxis(dvec3(0, 2, 0), true), dmat3Transpose(b));
}

TEST(BasisFromAxis, IsARightHandedOrthonormalFrameAroundTheAxis)
{
    for (const dvec3& axis : {dvec3(1, 1, 1), dvec3(0, 0, -3), dvec3(0.3, -0.2, 5), dvec3(-7, 1, 0.5)}) {
        const dmat3 b = basisFromAxis(axis, false);
        const dvec3 u = b.axis(0), w = b.axis(1), n = b.axis(2);
        const dvec3 expectedN = normalizedVec3d(axis);
        EXPECT_NEAR(length(n - expectedN), 0.0, 1e-15);
        EXPECT_NEAR(dot(u, u), 1.0, 1e-15);
        EXPECT_NEAR(dot(w, w), 1.0, 1e-15);
        EXPECT_NEAR(dot(u, w), 0.0, 1e-15);
        EXPECT_NEAR(dot(u, n), 0.0, 1e-15);
        // The dot products above would also accept a left-handed frame; the cross product fixes
        // the handedness.
        EXPECT_NEAR(length(cross(u, w) - n), 0.0, 1e-15);
        // The transposed basis is the inverse rotation.
        const dmat3 product = dmat3Multiply(b, basisFromAxis(axis, true));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(product.m[i], dmat3().m[i], 1e-15);
        // Axis z maps to the direction.
        EXPECT_NEAR(length(dmat3Transform(dvec3(0, 0, 1), b) - expectedN), 0.0, 1e-15);
    }
}

} // namespace
