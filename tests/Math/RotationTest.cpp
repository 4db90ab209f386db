/*
 * Checks functions that build, measure and restrict 3x3 rotations. Computed matrices are mostly
 * compared axis by axis within a tolerance, while exact comparisons mark results that must be the
 * plain identity or a value normalised in place. Some functions serve to check one another: the
 * constrained matrix is rebuilt from the measured angle, and a partial turn with fraction 1 has to
 * equal the whole one. Several functions alter the vectors or the frame passed to them, so later
 * lines of a test see the changed values.
 */
#include "Math/Rotation.h"

#include "Math/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace tav::test;

namespace {

constexpr double kDegree = kPi / 180.0;

void expectMatrixNear(const dmat3& actual, const dmat3& expected, double tolerance, const std::string& what)
{
    for (int k = 0; k < 3; ++k)
        expectNear(actual.axis(k), expected.axis(k), tolerance, what + " axis " + std::to_string(k));
}

TEST(RotationFromAxisSinCos, TurnsRightHandedAboutTheAxisAndKeepsIt)
{
    // The sine comes before the cosine: 1 and 0 make a quarter turn, 0 and 1 would make none.
    expectMatrixNear(rotationFromAxisSinCos(dvec3(0, 0, 1), 1.0, 0.0), rotationZ(kPi / 2), 1e-15,
                     "quarter turn about z");
    const dvec3 axis = normalizedVec3d(dvec3(1, 2, -2));
    const double angle = 0.8;
    const dmat3 r = rotationFromAxisSinCos(axis, std::sin(angle), std::cos(angle));
    expectNear(dmat3Transform(axis, r), axis, 1e-15, "axis fixed");
    EXPECT_NEAR(dmat3Determinant(r), 1.0, 1e-14);
    // A vector normal to the axis turns by the angle, towards axis x v.
    const dvec3 v = normalizedVec3d(perpendicularVec3d(axis));
    // For v at right angles to the axis the part along the axis is zero, which reduces the
    // rotation formula to these two terms. The plus sign makes the turn right-handed.
    expectNear(dmat3Transform(v, r), v * std::cos(angle) + cross(axis, v) * std::sin(angle), 1e-15, "normal vector");
}

struct AngleCase {
    std::string name;
    dmat3 m;
    dvec3 axis;
    double expected;
};

TEST(RotationAngleAboutAxis, MeasuresTheSignedTurnAboutTheAxis)
{
    // -100 degrees lies past a quarter turn, where the sine alone could not tell it from -80. Seen
    // from x, a turn by 40 degrees about z takes y to (-sin 40, cos 40, 0); without its x part
    // that still points along y, so the angle is 0. The flattened matrix leaves nothing
    // perpendicular to z to measure, and 0 is expected there too.
    const std::vector<AngleCase> cases = {
        {"30 about z", rotationZ(30 * kDegree), dvec3(0, 0, 1), 30 * kDegree},
        {"-100 about z", rotationZ(-100 * kDegree), dvec3(0, 0, 1), -100 * kDegree},
        {"axis not normalised", rotationZ(45 * kDegree), dvec3(0, 0, 2), 45 * kDegree},
        {"opposite axis", rotationZ(30 * kDegree), dvec3(0, 0, -1), -30 * kDegree},
        {"uniform scale ignored", dmat3Multiply(rotationZ(60 * kDegree), scale(3, 3, 3)), dvec3(0, 0, 1), 60 * kDegree},
        {"turn about another axis", rotationX(40 * kDegree), dvec3(1, 0, 0), 40 * kDegree},
        {"turn about z seen from x", rotationZ(40 * kDegree), dvec3(1, 0, 0), 0.0},
        {"flattened", scale(0, 0, 1), dvec3(0, 0, 1), 0.0},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(rotationAngleAboutAxis(c.m, c.axis), c.expected, 1e-12) << c.name;
}

TEST(ConstrainToRotationAxis, KeepsOnlyTheTurnAboutTheAxisAndTheUniformScale)
{
    // Length 3 on purpose: the result must not depend on it.
    const dvec3 axis(0, 0, 3);
    const dmat3 turn = rotationZ(25 * kDegree);
    expectMatrixNear(constrainToRotationAxis(dmat3Multiply(turn, scale(2, 2, 2)), axis),
                     dmat3Multiply(turn, scale(2, 2, 2)), 1e-14, "a turn about the axis stays");
    // A small tilt about x on top of the turn about z is dropped.
    const dmat3 tilted = dmat3Multiply(rotationX(5 * kDegree), turn);
    const dmat3 constrained = constrainToRotationAxis(tilted, axis);
    // The angle is measured on the tilted matrix and not taken as 25 degrees, so this asks
    // constrainToRotationAxis and rotationAngleAboutAxis to agree.
    const double theta = rotationAngleAboutAxis(tilted, axis);
    expectMatrixNear(constrained, rotationFromAxisSinCos(dvec3(0, 0, 1), std::sin(theta), std::cos(theta)), 1e-14,
                     "the turn about the axis");
    expectNear(dmat3Transform(dvec3(0, 0, 1), constrained), dvec3(0, 0, 1), 1e-15, "axis fixed");
}

struct BetweenCase {
    std::string name;
    dvec3 from, to;
};

TEST(RotationBetweenVectors, TurnsTheFirstDirectionOntoTheSecond)
{
    const std::vector<BetweenCase> cases = {
        {"quarter turn", dvec3(1, 0, 0), dvec3(0, 3, 0)},   {"slanted", dvec3(1, 2, -2), dvec3(-0.5, 0.1, 4)},
        {"oblique", dvec3(1, 2, -1), dvec3(-0.5, 0.25, 2)}, {"nearly opposite", dvec3(0, 0, 1), dvec3(1e-3, 0, -1)},
        {"opposite", dvec3(1, 2, 3), dvec3(-2, -4, -6)},    {"opposite along an axis", dvec3(0, 0, 2), dvec3(0, 0, -1)},
    };
    for (const BetweenCase& c : cases) {
        const dmat3 r = rotationBetweenVectors(c.from, c.to);
        expectNear(dmat3Transform(normalizedVec3d(c.from), r), normalizedVec3d(c.to), 1e-12, c.name);
        EXPECT_NEAR(dmat3Determinant(r), 1.0, 1e-12) << c.name;
        // Orthonormality alone would admit a reflection; together with the determinant of 1 above
        // it makes r a rotation.
        expectMatrixNear(dmat3Multiply(r, dmat3Transpose(r)), dmat3(), 1e-12, c.name + ": orthonormal");
    }
    // Opposite directions: a half turn about an axis perpendicular to both.
    const dmat3 half = rotationBetweenVectors(dvec3(1, 2, 3), dvec3(-1, -2, -3));
    // A half turn about any axis perpendicular to the direction would reach the opposite one. The
    // test pins the axis built from perpendicularVec3d, so picking another would fail here.
    const dvec3 axis = normalizedVec3d(cross(dvec3(1, 2, 3), perpendicularVec3d(dvec3(1, 2, 3))));
    expectNear(dmat3Transform(axis, half), axis, 1e-12, "the half turn's axis stays");
}

TEST(RotationBetweenVectors, EqualOrNearlyEqualDirectionsGiveTheIdentity)
{
    EXPECT_EQ(rotationBetweenVectors(dvec3(0, 1, 1), dvec3(0, 2, 2)), dmat3());
    // About 1e-6 radians apart: below the threshold on the squared cross product.
    EXPECT_EQ(rotationBetweenVectors(dvec3(1, 0, 0), dvec3(1, 1e-6, 0)), dmat3());
    // The squared cross product is about 1e-12 for the pair above and 1e-8 here, so the threshold
    // lies between the two.
    EXPECT_NE(rotationBetweenVectors(dvec3(1, 0, 0), dvec3(1, 1e-4, 0)), dmat3());
}

TEST(BasisFromTwoDirections, TwoDirectionsGiveTheRotationBetweenThemAndComeBackNormalised)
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
    // a already has unit length, so normalising it inside the call changes nothing and the order
    // in which the arguments are evaluated does not matter.
    EXPECT_NEAR(length(transformVector(basisFromTwoDirections(a, b), a) - b), 0.0f, 1e-6f) << "opposite ones";
}

TEST(RotationFromAngles, TurnsAboutXThenYThenZ)
{
    expectNear(dmat3Transform(dvec3(1, 0, 0), rotationFromAngles(0, 0, kPi / 2)), dvec3(0, 1, 0), 1e-15, "z alone");
    // y turns to z about x first, and z to x about y: the other order would leave y on z.
    expectNear(dmat3Transform(dvec3(0, 1, 0), rotationFromAngles(kPi / 2, kPi / 2, 0)), dvec3(1, 0, 0), 1e-15,
               "x, then y");
    // quarterTurnY is the turn by -90 degrees, the counterpart of quarterTurnXMinus, although its
    // name carries no sign.
    const std::vector<std::pair<const dmat3*, dmat3>> quarterTurns = {
        {&quarterTurnXMinus, rotationFromAngles(-kPi / 2, 0, 0)},
        {&quarterTurnXPlus, rotationFromAngles(kPi / 2, 0, 0)},
        {&quarterTurnY, rotationFromAngles(0, -kPi / 2, 0)},
        {&quarterTurnYPlus, rotationFromAngles(0, kPi / 2, 0)},
    };
    for (const auto& [exact, turned] : quarterTurns) {
        expectMatrixNear(*exact, turned, 1e-15, "quarter turn");
        // The constants must hold exact whole numbers; matrices computed from angles can miss 0 by
        // rounding, since the cosine of kPi / 2 is not exactly 0 in doubles.
        for (double element : exact->m)
            EXPECT_TRUE(element == 0.0 || element == 1.0 || element == -1.0) << "exact";
    }
}

TEST(PartialRotationBetween, TurnsTheFractionOfTheAngleAboutTheSameAxis)
{
    dvec3 x(2, 0, 0), y(0, 3, 0);
    expectMatrixNear(partialRotationBetween(x, y, 1.0 / 3.0), rotationZ(30 * kDegree), 1e-15, "a third");
    EXPECT_EQ(x, dvec3(1, 0, 0)) << "normalised in place";
    EXPECT_EQ(y, dvec3(0, 1, 0));
    dvec3 from(1, 2, -2), to(-0.5, 0.1, 4);
    expectMatrixNear(partialRotationBetween(from, to, 1.0), rotationBetweenVectors(from, to), 1e-14, "whole");
    for (dvec3 a : {dvec3(1, 2, 3), dvec3(0, 0, 1), dvec3(1, 0, 0)}) {
        // Set afresh in each round because the calls normalise in place. c is copied before the
        // first call touches a, so for (1, 2, 3) the second check starts from the original length.
        dvec3 b(-1, 0, 0), c = a;
        EXPECT_EQ(partialRotationBetween(a, b, 0.0), dmat3()) << "no fraction, no turn";
        EXPECT_EQ(partialRotationBetween(c, a, 0.7), dmat3()) << "equal directions";
    }
    // Opposite directions: a quarter turn about an axis perpendicular to x, twice the half turn.
    dvec3 a(1, 0, 0), b(-1, 0, 0);
    const dmat3 quarter = partialRotationBetween(a, b, 0.5);
    EXPECT_NEAR(dot(dmat3Transform(a, quarter), a), 0.0, 1e-15);
    EXPECT_NEAR(dmat3Determinant(quarter), 1.0, 1e-15);
    expectNear(dmat3Transform(a, dmat3Multiply(quarter, quarter)), b, 1e-15, "twice");
}

TEST(SnapFrameToReference, TurnsEachAxisOntoTheNearestSignedReferenceAxis)
{
    struct Case {
        std::string name;
        dmat3 frame, reference, expected;
    };
    const dmat3 tilt = rotationFromAngles(0.3, -0.2, 0.5);
    // At 120 degrees the x axis points to (-0.5, 0.87, 0), nearest to +y, and the y axis to
    // (-0.87, -0.5, 0), nearest to -x, while z stays. That gives the axes (0, 1, 0), (-1, 0, 0)
    // and (0, 0, 1). The turned reference repeats this with frame and result both multiplied by
    // tilt.
    const std::vector<Case> cases = {
        {"30 degrees about z", rotationZ(30 * kDegree), dmat3(), dmat3()},
        {"120 degrees about z", rotationZ(120 * kDegree), dmat3(), dmat3{{0, 1, 0, -1, 0, 0, 0, 0, 1}}},
        {"already snapped", dmat3{{0, 0, -1, 1, 0, 0, 0, -1, 0}}, dmat3(), dmat3{{0, 0, -1, 1, 0, 0, 0, -1, 0}}},
        {"against a turned reference", dmat3Multiply(rotationZ(120 * kDegree), tilt), tilt,
         dmat3Multiply(dmat3{{0, 1, 0, -1, 0, 0, 0, 0, 1}}, tilt)},
        {"a small tilt off the reference", dmat3Multiply(rotationFromAngles(0.1, 0.2, -0.15), tilt), tilt, tilt},
    };
    for (const Case& c : cases) {
        dmat3 frame = c.frame;
        const dmat3 snapped = snapFrameToReference(frame, c.reference);
        EXPECT_EQ(snapped, frame) << c.name << ": turned in place";
        expectMatrixNear(snapped, c.expected, 1e-12, c.name);
    }
    dmat3 broken{{NAN, 0, 0, 0, 1, 0, 0, 0, 1}};
    snapFrameToReference(broken, dmat3());
    EXPECT_TRUE(std::isnan(broken.m[0])) << "a NaN frame stays NaN";
}

} // namespace
