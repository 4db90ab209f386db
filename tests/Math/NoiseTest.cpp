#include "Math/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(GradientNoise2D, ZeroAtLatticePoints)
{
    for (int x = 1; x < 300; x += 7)
        for (int y = 1; y < 300; y += 11)
            EXPECT_EQ(gradientNoise2D(float(x), float(y)), 0.0f) << x << ", " << y;
    // (0, 0) lies in cell (-1, -1) at fractions (1, 1): only the corner (1, 1) counts, and its
    // offset is zero.
    EXPECT_EQ(gradientNoise2D(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(gradientNoise2D(-3.0f, -5.0f), 0.0f);
}

// Derived by hand. At (0.5, 0.5): cell (0, 0), fractions (0.5, 0.5), fade u = v = 0.5, so the value
// is the mean of the four corner values. perm[0] = 151, perm[1] = 160; g00 = P[151] mod 12 = 17 mod 12
// = 5 (-1, 0); g10 = P[152] = 182 -> 2 (1, -1); g01 = P[160] = 119 -> 11 (0, -1); g11 = P[161] = 248 -> 8
// (0, 1). Corners: c00 = (-1, 0).(0.5, 0.5) = -0.5; c10 = (1, -1).(-0.5, 0.5) = -1; c01 = (0, -1).(0.5,
// -0.5) = 0.5; c11 = (0, 1).(-0.5, -0.5) = -0.5; mean -0.375.
TEST(GradientNoise2D, HandComputedValues)
{
    EXPECT_EQ(gradientNoise2D(0.5f, 0.5f), -0.375f);
    // (-0.5, 0.5): cell X = trunc(-0.5) - 1 = -1 -> 255, fraction 0.5; perm[0] = 151, perm[1] = 160;
    // g00 = perm[255 + 151] = P[150] = 58 -> 10 (0, 1); g10 = P[151] = 17 -> 5 (-1, 0);
    // g01 = perm[255 + 160] = P[159] = 213 -> 9 (0, -1); g11 = P[160] = 119 -> 11 (0, -1).
    // Corners (0, 1).(0.5, 0.5), (-1, 0).(-0.5, 0.5), (0, -1).(0.5, -0.5), (0, -1).(-0.5, -0.5): all
    // 0.5, so the value is 0.5.
    EXPECT_EQ(gradientNoise2D(-0.5f, 0.5f), 0.5f);
    // (3, 0.5): fraction x = 0 so u = 0; g00 = P[3 + 151] = P[154] = 28 -> 4 (1, 0): c00 = 0;
    // g01 = P[3 + 160] = P[163] = 2 -> 2 (1, -1): c01 = (1, -1).(0, -0.5) = 0.5; value
    // (1 - 0.5) * 0 + 0.5 * 0.5.
    EXPECT_EQ(gradientNoise2D(3.0f, 0.5f), 0.25f);
    // Uneven fade weights: (0.25, 0.75), same gradients as (0.5, 0.5).
    EXPECT_NEAR(gradientNoise2D(0.25f, 0.75f), 0.13844776f, 1e-6f);
}

TEST(GradientNoise2D, BoundedAndPeriodic)
{
    for (float x = -20.0f; x < 20.0f; x += 0.37f)
        for (float y = -20.0f; y < 20.0f; y += 0.41f) {
            const float n = gradientNoise2D(x, y);
            EXPECT_LE(std::fabs(n), 1.0f);
            EXPECT_NEAR(gradientNoise2D(x + 256.0f, y), n, 1e-3f);
        }
}

TEST(GradientNoise2D, ConcurrentFirstCallsAgree)
{
    std::vector<std::thread> threads;
    std::vector<float> values(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&values, i] { values[i] = gradientNoise2D(0.5f, 0.5f); });
    for (std::thread& t : threads)
        t.join();
    for (float v : values)
        EXPECT_EQ(v, -0.375f);
}

} // namespace
