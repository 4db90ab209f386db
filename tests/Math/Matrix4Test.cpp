/*
 * Checks the 4x4 matrix: its row-by-row storage, products, widening from a 3x4 matrix, minors,
 * determinant and inverse. The multiplication with a vector treats it as a column, while widened
 * transforms keep the translation in the last row and act on row vectors. Both views use the same
 * matrix product, so widening two transforms and multiplying them gives the widened composition,
 * with the left operand applied first.
 */
#include "Math/Matrix4.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tav::test;

namespace {

TEST(Matrix4Test, ReadsItsStorageRowByRow)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = i + 1;
    const dvec4 r = Matrix4TransformVec4(m, dvec4(1, 0, 0, 0));
    EXPECT_EQ(r, dvec4(1, 5, 9, 13)); // column 0: m[0], m[4], m[8], m[12]
    // Each result is the sum of one row, for example 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(m * dvec4(1, 1, 1, 1), dvec4(10, 26, 42, 58));

    Matrix4 a;
    a.m[1] = 2; // row 0 = (1, 2, 0, 0)
    Matrix4 b;
    b.m[4] = 3; // row 1 = (3, 1, 0, 0)
    Matrix4MulAssign(a, b);
    // Row 0 of a times column 0 of b gives 1 * 1 + 2 * 3 = 7. The swapped order would give 1 here.
    EXPECT_EQ(a.m[0], 1 + 2 * 3);
    EXPECT_EQ(a.m[1], 2);
}

TEST(Matrix4Test, WideningTurnsTheMat34ProductIntoTheMatrix4Product)
{
    for (const auto& a : transformTable())
        for (const auto& b : transformTable()) {
            const Matrix4 expected = widenToMatrix4(composeTransforms(a.m, b.m));
            const Matrix4 product = widenToMatrix4(a.m) * widenToMatrix4(b.m);
            const Matrix4 viaHelper = transformTimesMatrix4(a.m, widenToMatrix4(b.m));
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR(product.m[i], expected.m[i], 1e-12) << a.name << " * " << b.name << " [" << i << "]";
                EXPECT_NEAR(viaHelper.m[i], expected.m[i], 1e-12) << a.name << " * " << b.name << " [" << i << "]";
            }
        }
}

TEST(Matrix4Test, FloatAffineTimesMatrixMatchesTheDoubleProduct)
{
    Matrix4 projective;
    // Fills the last column with values such as 0.875 in entry 3. A widened transform has 0, 0, 0,
    // 1 there, so it could not show an error in that column.
    for (int i = 0; i < 16; ++i)
        projective.m[i] = 0.25 * (i % 5) - 0.5 * (i % 3) + (i == 15 ? 0.0 : 0.125);
    for (const auto& a : transformTable()) {
        const Matrix4f product = multiplyAffineMat4(toMat34f(a.m), toFloatMatrix4(projective));
        const Matrix4f expected = toFloatMatrix4(transformTimesMatrix4(a.m, projective));
        for (size_t i = 0; i < 16; ++i)
            EXPECT_NEAR(product[i], expected[i], 1e-4f * (1.0f + std::fabs(expected[i]))) << a.name << " [" << i << "]";
    }
}

TEST(Matrix4Test, WidenedMatrixTransformsARowVectorLikeTheMat34)
{
    const mat34 t = transformTable()[5].m;
    const Matrix4 w = widenToMatrix4(t);
    EXPECT_EQ(w.m[3], 0.0);
    EXPECT_EQ(w.m[7], 0.0);
    EXPECT_EQ(w.m[11], 0.0);
    // The translation starts at entry 9 of the 3x4 matrix and at entry 12 here, because each row
    // gains a fourth entry.
    EXPECT_EQ(w.m[12], t.m[9]);
    EXPECT_EQ(w.m[15], 1.0);
    for (const dvec3& p : points) {
        // Row vector (p, 1) times w: component j = sum over k of v_k * w[4k+j].
        const double v[4] = {p.x, p.y, p.z, 1.0};
        dvec3 r;
        for (int j = 0; j < 3; ++j)
            r[j] = v[0] * w.m[j] + v[1] * w.m[4 + j] + v[2] * w.m[8 + j] + v[3] * w.m[12 + j];
        expectNear(r, mat34TransformPoint(t, p), 1e-12, "row vector");
    }
}

TEST(Matrix4Test, DeterminantAndInverse)
{
    const Matrix4 w = widenToMatrix4(transformTable()[5].m);
    const double det3 = dmat3Determinant(transformTable()[5].m.linear());
    // With a last column of 0, 0, 0, 1, the determinant reduces to that of the linear 3x3 part.
    EXPECT_NEAR(w.determinant(), det3, 1e-12);

    Matrix4 m{{2, 0, 1, 3, 1, 4, 0, -1, 0, 2, 5, 1, 1, 1, 1, 7}};
    const Matrix4 inverse = m.inverse();
    const Matrix4 product = m * inverse;
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-12) << i;

    Matrix4 diagonal{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}};
    EXPECT_EQ(diagonal.determinant(), 120.0);
    EXPECT_EQ(diagonal.inverse().m[5], 1.0 / 3.0);
}

TEST(Matrix4Test, MinorsUseTheCyclicRowAndColumnOrder)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = i;
    // Entry values equal their indices, so row 2 in column order 3, 0, 1 reads 11, 8, 9. A cyclic
    // shift of three rows or columns is even, so the minor's determinant is the same as in
    // ascending order.
    const dmat3 minor = m.minor3(1, 2);
    // Rows 2, 3, 0 and columns 3, 0, 1.
    EXPECT_EQ(minor, (dmat3{{11, 8, 9, 15, 12, 13, 3, 0, 1}}));
}

TEST(Matrix4Test, ZeroDeterminantInverseIsTheIdentity)
{
    Matrix4 zeroRow{{1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}};
    EXPECT_EQ(zeroRow.determinant(), 0.0);
    // The identity stands in for a missing inverse, so a caller that must notice a singular matrix
    // has to test the determinant itself.
    EXPECT_EQ(zeroRow.inverse(), Matrix4());
    // The braces set every entry to zero, unlike the default constructor, which gives the
    // identity.
    Matrix4 zero{{0}};
    EXPECT_EQ(zero.inverse(), Matrix4());
}

TEST(Matrix4Test, FloatCopyKeepsTheOrder)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = i + 0.5;
    const auto f = toFloatMatrix4(m);
    // Halves this small are exact in float, so equality is valid.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f[i], float(i + 0.5));
}

TEST(Matrix4DeathTest, MinorOutsideTheMatrixFailsTheAssertion)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const Matrix4 m;
    // Row 4 is one past the last row, and the next check uses a column below zero, so both ends of
    // the index range are covered.
    EXPECT_DEATH((void)m.minor3(4, 0), "Assertion failed: false, file Math/Matrix4.h");
    EXPECT_DEATH((void)m.minor3(0, -1), "Assertion failed: false");
}

} // namespace
