/*
 * Runs a table of quaternion pairs through quaternionSlerp and compares the four components within
 * 1e-12. The cases cover both ends of the range, inputs along one line, where q0 comes back
 * unchanged, and angles in between.
 */
#include "Math/QuaternionSlerp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

struct SlerpCase {
    const char* name;
    dvec4 q0, q1;
    double t;
    dvec4 expected;
};

const double HALF_ROOT_TWO = M_SQRT1_2;

// In the last case the dot product is about -0.71, so the way leads to q1 negated, 45 degrees off;
// halfway is 22.5 degrees, pi / 8, towards (0.71, -0.71).
const SlerpCase slerpCases[] = {
    {"equal inputs answer q0", {0, 1, 0, 0}, {0, 1, 0, 0}, 0.7, {0, 1, 0, 0}},
    {"opposite inputs answer q0", {0, 1, 0, 0}, {0, -1, 0, 0}, 0.7, {0, 1, 0, 0}},
    {"parallel of another length answers q0", {0, 2, 0, 0}, {0, 1, 0, 0}, 0.5, {0, 2, 0, 0}},
    {"t = 0 answers q0", {1, 0, 0, 0}, {0, 1, 0, 0}, 0.0, {1, 0, 0, 0}},
    {"t = 1 answers q1", {1, 0, 0, 0}, {0, 1, 0, 0}, 1.0, {0, 1, 0, 0}},
    {"orthogonal halfway", {1, 0, 0, 0}, {0, 0, 1, 0}, 0.5, {HALF_ROOT_TWO, 0, HALF_ROOT_TWO, 0}},
    {"a third of a right angle", {1, 0, 0, 0}, {0, 1, 0, 0}, 1.0 / 3, {std::cos(M_PI / 6), 0.5, 0, 0}},
    {"the shorter way past an obtuse angle",
     {1, 0, 0, 0},
     {-HALF_ROOT_TWO, HALF_ROOT_TWO, 0, 0},
     0.5,
     {std::cos(M_PI / 8), -std::sin(M_PI / 8), 0, 0}},
};

TEST(QuaternionSlerpTest, InterpolatesAlongTheShorterArc)
{
    for (const SlerpCase& c : slerpCases) {
        SCOPED_TRACE(c.name);
        // Filled with 9 so that a component left unwritten fails the comparison.
        dvec4 out(9, 9, 9, 9);
        const dvec4& answer = quaternionSlerp(c.q0, out, c.q1, c.t);
        EXPECT_EQ(&answer, &out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-12);
    }
}

} // namespace
} // namespace tav
