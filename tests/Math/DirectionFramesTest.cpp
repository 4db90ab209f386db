#include "Math/DirectionFrames.h"

#include <gtest/gtest.h>

namespace {

struct FrameCase {
    const char* name;
    bool secondMain;
    vec3 a;
    vec3 b;
    bool negate;
    vec3 rows[3];
};

void expectRows(const mat3& frame, const vec3 (&rows)[3], const char* name)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(frame.axis(r)[c], rows[r][c], 1e-6f) << name << ", row " << r << ", column " << c;
}

TEST(DirectionFramesTest, FramesKeepTheirMainDirectionAndFallBackForDegenerateInputs)
{
    const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // The single-direction bases of x and of z both have the rows x, y, z.
    const FrameCase cases[] = {
        {"perpendicular inputs", false, X, Y, false, {X, -Z, Y}},
        {"the second made perpendicular", false, X * 2.0f, vec3(1, 1, 0), false, {X, -Z, Y}},
        {"negated middle row", false, X, Y, true, {X, Z, Y}},
        {"nearly parallel: the main direction alone", false, X, vec3(1, 0.1f, 0), false, {X, Y, Z}},
        {"a zero second direction: the identity", false, X, vec3(), false, {X, Y, Z}},
        {"second main, perpendicular inputs", true, X, Z, false, {X, Y, Z}},
        {"second main, the first made perpendicular", true, vec3(1, 0, 1), Z * 3.0f, false, {X, Y, Z}},
        {"second main, negated", true, X, Z, true, {X, -Y, Z}},
        {"second main, nearly parallel: the main direction alone", true, vec3(0, 0.1f, 1), Z, false, {X, Y, Z}},
        {"second main, a zero first direction", true, vec3(), Z, false, {X, Y, Z}},
    };
    for (const FrameCase& c : cases) {
        vec3 a = c.a, b = c.b;
        const mat3 frame = c.secondMain ? frameFromDirectionsSecondMain(a, b, false, c.negate)
                                        : frameFromDirections(a, b, false, c.negate);
        expectRows(frame, c.rows, c.name);
    }
}

TEST(DirectionFramesTest, SingleDirectionBasesAreRightHandedWithTheDirectionInPlace)
{
    for (const vec3& direction : {vec3(0, 0, 2), vec3(1, 2, 3), vec3(-3, 0.5f, 0)}) {
        vec3 forZ = direction, forX = direction;
        const mat3 z = basisFromDirectionZ(forZ, false), x = basisFromDirectionX(forX, false);
        const vec3 unit = direction / length(direction);
        for (const mat3* frame : {&z, &x}) {
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(length(frame->axis(r)), 1.0f, 1e-6f);
            const vec3 handed = cross(frame->axis(0), frame->axis(1)) - frame->axis(2);
            EXPECT_NEAR(length(handed), 0.0f, 1e-6f) << "z = x × y";
        }
        EXPECT_NEAR(length(z.axis(2) - unit), 0.0f, 1e-6f);
        EXPECT_NEAR(length(x.axis(0) - unit), 0.0f, 1e-6f);
        EXPECT_NEAR(length(forZ - unit), 0.0f, 1e-6f) << "the direction is normalised in place";
    }
    vec3 zero;
    EXPECT_EQ(basisFromDirectionZ(zero, false), mat3());
    vec3 tilted(0, 0, 1);
    EXPECT_EQ(basisFromDirectionZ(tilted, true), mat3Transpose(basisFromDirectionZ(tilted, false)));
}

TEST(DirectionFramesTest, TwoDirectionsGiveTheRotationBetweenThemAndComeBackNormalised)
{
    vec3 from(0, 2, 0), to(0, 0, -3);
    const mat3 r = basisFromTwoDirections(from, to);
    EXPECT_EQ(from, vec3(0, 1, 0));
    EXPECT_EQ(to, vec3(0, 0, -1));
    const vec3 turned = transformVector(r, vec3(0, 1, 0));
    EXPECT_NEAR(length(turned - vec3(0, 0, -1)), 0.0f, 1e-6f);
    vec3 zero, x(1, 0, 0);
    EXPECT_EQ(basisFromTwoDirections(x, zero), mat3()) << "a zero direction turns nothing";
    vec3 a(1, 0, 0), b(-1, 0, 0);
    EXPECT_NEAR(length(transformVector(basisFromTwoDirections(a, b), a) - b), 0.0f, 1e-6f) << "opposite ones";
}

} // namespace
