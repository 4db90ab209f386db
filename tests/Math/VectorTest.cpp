/*
 * Checks the small vector types and their free functions: storage size, comparison, arithmetic,
 * perpendiculars and normalising, in float and double. Results that can be exact are compared with
 * ==, so a changed formula shows even where it differs only by rounding; normalised values get a
 * tolerance. Each test builds its own vectors and shares only the constant nan.
 */
#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// A padding member or wider alignment would break these sizes; three floats must be 12 bytes, not
// 16.
static_assert(sizeof(vec2) == 8 && sizeof(vec3) == 12 && sizeof(vec4) == 16 && sizeof(dvec3) == 24
                  && sizeof(dvec4) == 32 && sizeof(bvec4) == 4,
              "plain storage");
static_assert(std::is_trivially_copyable_v<vec3> && std::is_trivially_copyable_v<dvec4>, "copied by value");

const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(VectorHelpers, ComparisonsCountNaNAsDifferent)
{
    const bvec4 b = vec4NotEqual(vec4(1, 2, 3, 4), vec4(1, 0, 3, nan));
    EXPECT_FALSE(b.x);
    EXPECT_TRUE(b.y);
    EXPECT_FALSE(b.z);
    EXPECT_TRUE(b.w);
    EXPECT_TRUE(bvec4Any(b));
    EXPECT_FALSE(bvec4Any(bvec4(false, false, false, false)));
    EXPECT_TRUE(bvec4Any(bvec4(false, false, false, true)));
    // NaN differs even from itself, so comparing bits or addresses instead of values would fail
    // here.
    EXPECT_TRUE(vec4NotEqual(vec4(nan, 0, 0, 0), vec4(nan, 0, 0, 0)).x);

    EXPECT_FALSE(vec3NotEqual(vec3(1, 2, 3), vec3(1, 2, 3)));
    EXPECT_TRUE(vec3NotEqual(vec3(1, 2, 3), vec3(1, 2, 3.5f)));
    EXPECT_TRUE(vec3NotEqual(vec3(nan, 2, 3), vec3(nan, 2, 3)));
}

TEST(VectorHelpers, SmallOperations)
{
    EXPECT_EQ(length2f(vec2(3, 4)), 5.0f);
    vec2 a(5, 7);
    vec2& r = vec2SubAssign(a, vec2(1, 2));
    EXPECT_EQ(&r, &a);
    EXPECT_EQ(a, vec2(4, 5));
    EXPECT_EQ(vec3Scaled(vec3(1, -2, 3), 2), vec3(2, -4, 6));
    EXPECT_EQ(splatFloat4(1.5f), vec4(1.5f, 1.5f, 1.5f, 1.5f));
    EXPECT_EQ(vec4(vec3(1, 2, 3), 4), vec4(1, 2, 3, 4));
    EXPECT_EQ(cross(dvec3(1, 0, 0), dvec3(0, 1, 0)), dvec3(0, 0, 1));
    EXPECT_EQ(dot(dvec3(1, 2, 3), dvec3(4, 5, 6)), 32.0);
    EXPECT_EQ(dvec3(vec3(0.5f, 1, 2)), dvec3(0.5, 1, 2));
    dvec3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0);
    EXPECT_EQ(v[2], 3.0);
}

TEST(VectorHelpers, DividedScalesInPlaceAndAnswersTheResult)
{
    vec3 v(2, 4, -8);
    const vec3 r = vec3Divided(v, 4);
    EXPECT_EQ(v, vec3(0.5f, 1, -2));
    EXPECT_EQ(r, v);
}

TEST(VectorHelpers, PerpendicularFollowsTheRule)
{
    // The smallest component becomes 0 and the other two swap places, one of them negated: (2, 3,
    // 0.5) gives (-3, 2, 0). In the tie (1, 1, 1) z is the one dropped.
    EXPECT_EQ(perpendicularVec3d(dvec3(1, 1, 1)), dvec3(-1, 1, 0));
    EXPECT_EQ(perpendicularVec3d(dvec3(0, 0, 0)), dvec3(0, 0, 0));
    EXPECT_EQ(perpendicularVec3d(dvec3(0.1, 2, 3)), dvec3(0, -3, 2)); // x smallest
    EXPECT_EQ(perpendicularVec3d(dvec3(2, 0.5, 3)), dvec3(3, 0, -2)); // y smallest
    EXPECT_EQ(perpendicularVec3d(dvec3(2, 3, 0.5)), dvec3(-3, 2, 0)); // z smallest
    EXPECT_EQ(perpendicularVec3f(vec3(1, 1, 1)), vec3(-1, 1, 0));
    EXPECT_EQ(perpendicularVec3f(vec3(0, 0, 0)), vec3(0, 0, 0));
    for (const dvec3& v : {dvec3(1, 1, 1), dvec3(0, 0, 1), dvec3(0, 1, 0), dvec3(-3, 0.2, 0.1), dvec3(0, 5, -5)}) {
        const dvec3 p = perpendicularVec3d(v);
        EXPECT_EQ(dot(p, v), 0.0);
        EXPECT_GT(dot(p, p), 0.0);
    }
}

TEST(VectorHelpers, NormaliseLeavesTinyVectorsUnchanged)
{
    // The squared length here is about 1e-21 and the vector is left alone, while 1e-9 below,
    // squared 1e-18, is scaled to 1, so the cutoff lies between the two. A zero vector also comes
    // back unchanged, not as NaN.
    const dvec3 tiny(std::sqrt(1e-21), 0, 0);
    EXPECT_EQ(normalizedVec3d(tiny), tiny);
    EXPECT_EQ(normalizedVec3d(dvec3(0, 0, 0)), dvec3(0, 0, 0));
    const dvec3 n = normalizedVec3d(dvec3(3, 0, 4));
    EXPECT_NEAR(n.x, 0.6, 1e-15);
    EXPECT_NEAR(n.z, 0.8, 1e-15);
    EXPECT_NEAR(length(normalizedVec3d(dvec3(1e-9, 0, 0))), 1.0, 1e-15);

    const vec3 tinyF(float(std::sqrt(1e-21)), 0, 0);
    EXPECT_EQ(normalizedVec3f(tinyF), tinyF);
    const vec3 nf = normalizedVec3f(vec3(0, 3, 4));
    EXPECT_NEAR(nf.y, 0.6f, 1e-7f);
    EXPECT_NEAR(nf.z, 0.8f, 1e-7f);
}

} // namespace
