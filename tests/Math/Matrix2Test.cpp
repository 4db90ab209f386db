/*
 * Checks 2x2 rotations applied to row vectors, and vector helpers that change their first argument
 * and return it, so calls can be nested.
 */
#include "Math/Matrix2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

TEST(Matrix2Test, RotationsTurnRowVectorsCounterClockwise)
{
    mat2 m;
    EXPECT_EQ(rotationMat2(m, 0.0f), (mat2{1, 0, -0.0f, 1}));
    rotationMat2(m, float(M_PI / 2));
    const float expected[4] = {0, 1, -1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(m[size_t(i)], expected[i], 1e-7f);
    vec2 turned;
    vec2TimesMat2(turned, vec2(2, 0), m);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    vec2 v(1, 2);
    // The inner call runs first: (1, 2) * 3 + (1, 1) = (4, 7).
    EXPECT_EQ(vec2AddAssign(vec2MulAssign(v, 3), vec2(1, 1)), vec2(4, 7));
    EXPECT_EQ(v, vec2(4, 7));
}

} // namespace
} // namespace tav
