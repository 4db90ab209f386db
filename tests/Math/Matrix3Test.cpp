/*
 * Checks the row-vector convention of the 3x3 and 3x4 matrices and the inverses built on it. Small
 * hand-computed cases fix the layout and the order of products; then tables of fixture matrices
 * check that a product maps points like its two factors applied in turn. In-place and returning
 * forms must agree exactly, while mapped points and float results get a tolerance. A 3x4 matrix
 * stores its three axis images first and its translation in the last three entries.
 */
#include "Math/Matrix3.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace tav::test;

static_assert(std::is_trivially_copyable_v<dmat3> && std::is_trivially_copyable_v<mat34>, "copied by value");

namespace {

TEST(MatrixConvention, GroupKIsTheImageOfAxisK)
{
    const dmat3 m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    expectNear(dmat3Transform(dvec3(1, 0, 0), m), dvec3(1, 2, 3), 0, "x");
    expectNear(dmat3Transform(dvec3(0, 1, 0), m), dvec3(4, 5, 6), 0, "y");
    expectNear(dmat3Transform(dvec3(0, 0, 1), m), dvec3(7, 8, 9), 0, "z");
    // The linear part sends (1, 1, 1) to the sum of the three groups, (12, 15, 18), and only a
    // point then adds (10, 20, 30).
    mat34 t = toMat34(m, dvec3(10, 20, 30));
    expectNear(mat34TransformPoint(t, dvec3(1, 1, 1)), dvec3(22, 35, 48), 0, "point adds the translation");
    expectNear(transformDirection(t, dvec3(1, 1, 1)), dvec3(12, 15, 18), 0, "direction does not");
}

// A scale of x by 2, then a quarter turn about z: (1, 0, 0) -> (2, 0, 0) -> (0, 2, 0). The other
// order would give (0, 1, 0).
TEST(MatrixConvention, ProductAppliesTheLeftOperandFirst)
{
    // The scale must be written into a before the product, since dmat3MulAssign puts its result in
    // the left operand.
    dmat3 a = scale(2, 1, 1);
    dmat3MulAssign(a, rotationZ(kPi / 2));
    expectNear(dmat3Transform(dvec3(1, 0, 0), a), dvec3(0, 2, 0), 1e-15, "dmat3");

    mat34 b = transform(scale(2, 1, 1), dvec3(1, 0, 0));
    mat34MulAssign(b, transform(rotationZ(kPi / 2), dvec3(0, 0, 5)));
    // (1,0,0) -> (3,0,0) -> (0,3,0) + (0,0,5).
    expectNear(mat34TransformPoint(b, dvec3(1, 0, 0)), dvec3(0, 3, 5), 1e-15, "mat34");

    mat34 c = transform(scale(2, 1, 1), dvec3(1, 0, 0));
    mat34MulAssignDmat3(c, rotationZ(kPi / 2));
    expectNear(mat34TransformPoint(c, dvec3(1, 0, 0)), dvec3(0, 3, 0), 1e-15, "mat34 *= dmat3");
    // The old translation (1, 0, 0) is turned with everything else. The 3x3 operand has no
    // translation of its own to add.
    expectNear(c.translation(), dvec3(0, 1, 0), 1e-15, "translation mapped, nothing added");
}

TEST(MatrixConvention, Dmat3ProductTable)
{
    for (const auto& a : linearTable())
        for (const auto& b : linearTable()) {
            const dmat3 ab = dmat3Multiply(a.m, b.m);
            dmat3 inPlace = a.m;
            dmat3MulAssign(inPlace, b.m);
            // Exact equality requires both forms to do the same arithmetic in the same order.
            EXPECT_EQ(ab, inPlace);
            for (const dvec3& p : points)
                expectNear(dmat3Transform(p, ab), dmat3Transform(dmat3Transform(p, a.m), b.m), 1e-12,
                           a.name + " *= " + b.name);
        }
}

TEST(MatrixConvention, Mat34ProductTable)
{
    for (const auto& a : transformTable())
        for (const auto& b : transformTable()) {
            mat34 ab = a.m;
            mat34MulAssign(ab, b.m);
            EXPECT_EQ(composeTransforms(a.m, b.m), ab);
            // Point by point, a acts first and b second, including the translation of a being
            // mapped by b.
            for (const dvec3& p : points)
                expectNear(mat34TransformPoint(ab, p), mat34TransformPoint(b.m, mat34TransformPoint(a.m, p)), 1e-12,
                           a.name + " *= " + b.name);
        }
}

TEST(MatrixConvention, Mat34TimesDmat3Table)
{
    for (const auto& a : transformTable())
        for (const auto& b : linearTable()) {
            mat34 ab = a.m;
            mat34MulAssignDmat3(ab, b.m);
            EXPECT_EQ(transformTimesMatrix3(a.m, b.m), ab);
            for (const dvec3& p : points)
                expectNear(mat34TransformPoint(ab, p), dmat3Transform(mat34TransformPoint(a.m, p), b.m), 1e-12,
                           a.name + " *= " + b.name);
        }
}

TEST(MatrixConvention, Mat3ProductMatchesDouble)
{
    for (const auto& a : linearTable())
        for (const auto& b : linearTable()) {
            mat3 af = toMat3(a.m);
            // The float product overwrites af, so af is built anew from a.m for each pair.
            multiplyMatrix3f(af, toMat3(b.m));
            const dmat3 ab = dmat3Multiply(a.m, b.m);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(af.m[i], ab.m[i], 1e-5) << a.name << " *= " << b.name << " [" << i << "]";
        }
}

TEST(MatrixConvention, Mat34EqualityIsExactAndNaNIsUnequal)
{
    // The entry is picked by its position in the fixture table, so reordering that table changes
    // the tested matrix.
    const mat34 a = transformTable()[5].m;
    mat34 b = a;
    EXPECT_TRUE(mat34Equal(a, b));
    // Moves one translation entry to the next larger double, the smallest upward change there is,
    // so a comparison with a tolerance would fail here.
    b.m[11] = std::nextafter(b.m[11], 1e300);
    EXPECT_FALSE(mat34Equal(a, b));
    mat34 n;
    n.m[4] = std::numeric_limits<double>::quiet_NaN();
    // A NaN never equals itself, so even a matrix compared with itself is unequal.
    EXPECT_FALSE(mat34Equal(n, n));
}

TEST(MatrixInverse, Mat34InverseWithShearAndNonUniformScaleComposesToIdentity)
{
    for (const auto& t : transformTable()) {
        const mat34 inverse = mat34Inverse(t.m);
        // Both orders are composed, because a mistake in the inverse translation could cancel out
        // in one of them.
        const mat34 forward = composeTransforms(t.m, inverse);
        const mat34 backward = composeTransforms(inverse, t.m);
        const mat34 identity;
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(forward.m[i], identity.m[i], 1e-12) << t.name << " [" << i << "]";
            EXPECT_NEAR(backward.m[i], identity.m[i], 1e-12) << t.name << " [" << i << "]";
        }
    }
}

TEST(MatrixInverse, Dmat3InverseAndUniformScale)
{
    const dmat3 m = scale(2, 4, 8);
    const dmat3 inverse = dmat3Inverse(m);
    EXPECT_EQ(inverse, scale(0.5, 0.25, 0.125));
    // The determinant is 2 * 4 * 8 = 64 and its cube root is 4. The next check has determinant -64
    // and still expects 4, so a mirrored matrix has a positive scale.
    EXPECT_DOUBLE_EQ(matrixUniformScale(m), 4.0);
    EXPECT_DOUBLE_EQ(matrixUniformScale(scale(-2, 4, 8)), 4.0);
    EXPECT_NEAR(matrixUniformScale(rotationX(0.3)), 1.0, 1e-15);
    EXPECT_EQ(diagonalMatrix3d(3.0), scale(3, 3, 3));
}

TEST(MatrixInverse, InverseTransformFIsAGeneralAffineInverse)
{
    for (const auto& t : transformTable()) {
        const mat34f f = toMat34f(t.m);
        const mat34f inverse = inverseTransformF(f);
        for (const dvec3& p : points) {
            const vec3 q = transformPoint(inverse, transformPoint(f, vec3(p)));
            // The allowed error grows with the coordinate, since float rounding is relative to the
            // size of the value.
            EXPECT_NEAR(q.x, p.x, 2e-5 * (1 + std::fabs(p.x))) << t.name;
            EXPECT_NEAR(q.y, p.y, 2e-5 * (1 + std::fabs(p.y))) << t.name;
            EXPECT_NEAR(q.z, p.z, 2e-5 * (1 + std::fabs(p.z))) << t.name;
        }
    }
}

TEST(MatrixInverse, Mat3InverseMatchesDouble)
{
    const dmat3 m = linearTable()[5].m;
    const mat3 inverse = mat3Inverse(toMat3(m));
    const dmat3 expected = dmat3Inverse(m);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(inverse.m[i], expected.m[i], 1e-5) << i;
}

TEST(MatrixInverse, InverseScaleTranslateNormalisesPositions)
{
    // The matrix computes (p - centre) / 4: for x, (5 - 1) / 4 = 1, and the centre itself goes to
    // the origin. The linear part is therefore 1/4 on the diagonal.
    const mat34 M = inverseScaleTranslateMatrix(dvec3(1, 2, 3), 4.0);
    EXPECT_EQ(mat34TransformPoint(M, dvec3(5, 2, 3)), dvec3(1, 0, 0));
    EXPECT_EQ(mat34TransformPoint(M, dvec3(1, 2, 3)), dvec3(0, 0, 0));
    EXPECT_EQ(dmat3Axis(M.linear(), 1), dvec3(0, 0.25, 0));
}

} // namespace
