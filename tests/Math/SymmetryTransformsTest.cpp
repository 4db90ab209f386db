// The symmetry copies of a transform: how many each setting makes, which are mirrored, where they
// land, and that the first copy is always the transform itself.

#include "Math/SymmetryTransforms.h"

#include "Math/Rotation.h"
#include "TransformFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tav::test::expectNear;

// A turned and scaled frame away from the symmetry axes.
const mat34 FRAME = toMat34(scaledMatrix(rotationFromAngles(0.3, -0.2, 0.7), 1.5), dvec3(2.0, 1.0, 0.5));

// The three flags stand for x, y and z. The single count applies to each axis whose rotation flag
// is set.
SymmetrySettings settings(std::array<uint8_t, 3> mirror, std::array<uint8_t, 3> rotation, int32_t count)
{
    SymmetrySettings symmetry;
    symmetry.mirror = mirror;
    symmetry.rotation = rotation;
    symmetry.rotationCount = count;
    return symmetry;
}

// A negative determinant means an odd number of reflections. A copy mirrored in both x and y
// amounts to a half turn and does not count, so mirroring x and y gives 2 of 4.
int mirroredCount(const std::vector<mat34>& copies)
{
    int n = 0;
    for (const mat34& copy : copies)
        n += dmat3Determinant(copy.linear()) < 0.0;
    return n;
}

void expectSameTransform(const mat34& a, const mat34& b, const char* what)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-12) << what << " [" << i << "]";
}

struct CountCase {
    const char* name;
    SymmetrySettings symmetry;
    size_t copies;
    int mirrored;
};

TEST(SymmetryTransformsTest, EachSettingMakesItsCopiesAndKeepsTheFrameFirst)
{
    // The copies multiply: a factor of 2 for each mirrored axis and of the count for each turned
    // one. Mirroring x and y with three turns gives 2 * 2 * 3 = 12, half of them mirrored; six
    // turns about two axes give 6 * 6 = 36.
    const CountCase cases[] = {
        {"no symmetry", settings({0, 0, 0}, {0, 0, 0}, 6), 1, 0},
        {"mirror x", settings({1, 0, 0}, {0, 0, 0}, 6), 2, 1},
        {"mirror x and y", settings({1, 1, 0}, {0, 0, 0}, 6), 4, 2},
        {"mirror x and y, three turns about z", settings({1, 1, 0}, {0, 0, 1}, 3), 12, 6},
        {"six turns about z", settings({0, 0, 0}, {0, 0, 1}, 6), 6, 0},
        {"six turns about x and six about y", settings({0, 0, 0}, {1, 1, 0}, 6), 36, 0},
        {"a count of one makes no turns", settings({0, 0, 0}, {0, 0, 1}, 1), 1, 0},
    };
    const mat34 symmetryFrames[] = {mat34(), toMat34(rotationFromAngles(0.5, 0.1, -0.4), dvec3(0.3, -0.2, 1.0))};
    for (const CountCase& c : cases)
        for (const mat34& symmetryFrame : symmetryFrames)
            for (bool snap : {false, true}) {
                // Two entries beforehand: the call has to replace the contents, or the case
                // without symmetry would not end at one copy.
                std::vector<mat34> copies = {mat34(), mat34()};
                buildSymmetryTransforms(FRAME, symmetryFrame, c.symmetry, copies, snap);
                ASSERT_EQ(copies.size(), c.copies) << c.name;
                EXPECT_EQ(mirroredCount(copies), c.mirrored) << c.name;
                expectSameTransform(copies.front(), FRAME, c.name);
            }
}

TEST(SymmetryTransformsTest, MirrorsAndTurnsPlaceTheCopiesAboutTheSymmetryFrame)
{
    std::vector<mat34> copies;
    buildSymmetryTransforms(FRAME, mat34(), settings({1, 0, 0}, {0, 0, 0}, 6), copies, false);
    expectNear(copies[1].translation(), dvec3(-2.0, 1.0, 0.5), 1e-12, "mirrored across x = 0");
    expectNear(copies[1].axis(0), dvec3(-FRAME.m[0], FRAME.m[1], FRAME.m[2]), 1e-12, "its x axis reflected");

    // About a symmetry frame at (1, 0, 0): a quarter turn takes (2, 1) to (0, 1) about (1, 0).
    buildSymmetryTransforms(FRAME, translationTransform(dvec3(1.0, 0.0, 0.0)), settings({0, 0, 0}, {0, 0, 1}, 4),
                            copies, false);
    ASSERT_EQ(copies.size(), 4u);
    expectNear(copies[1].translation(), dvec3(0.0, 1.0, 0.5), 1e-12, "a quarter turn");
    // The offset from (1, 0) is (1, 1); the half turn makes it (-1, -1), which lands on (0, -1).
    expectNear(copies[2].translation(), dvec3(0.0, -1.0, 0.5), 1e-12, "a half turn");
    // A turn keeps the determinant, sign included; a mirrored copy would have the opposite sign.
    EXPECT_NEAR(dmat3Determinant(copies[3].linear()), dmat3Determinant(FRAME.linear()), 1e-12);
}

TEST(SymmetryTransformsTest, SnapPutsTheMirrorPlanesThroughTheOffset)
{
    std::vector<mat34> copies;
    // Two by mirroring times two by turning make four copies; index 1 is the mirrored one and
    // index 2 the half turn.
    const SymmetrySettings mirrorYTwoTurns = settings({0, 1, 0}, {0, 0, 1}, 2);
    buildSymmetryTransforms(FRAME, mat34(), mirrorYTwoTurns, copies, false);
    expectNear(copies[1].translation(), dvec3(2.0, -1.0, 0.5), 1e-12, "mirrored across y = 0");
    buildSymmetryTransforms(FRAME, mat34(), mirrorYTwoTurns, copies, true);
    ASSERT_EQ(copies.size(), 4u);
    // The turned x axis runs through the offset, so the mirror across it keeps the position.
    expectNear(copies[1].translation(), dvec3(2.0, 1.0, 0.5), 1e-12, "mirrored onto itself");
    expectNear(copies[2].translation(), dvec3(-2.0, -1.0, 0.5), 1e-12, "the half turn");
    // The mirrored copy sits where the frame does, so the position cannot tell them apart; the
    // negative determinant does.
    EXPECT_LT(dmat3Determinant(copies[1].linear()), 0.0);
}

TEST(SymmetryTransformsTest, ASingularSymmetryFrameLeavesTheFrameAlone)
{
    std::vector<mat34> copies;
    // y is scaled to 0, so this symmetry frame has no inverse and nothing can be taken into it and
    // back.
    const mat34 flat = toMat34(diagonalMatrix3d(dvec3(1.0, 0.0, 1.0)));
    // Counted as in the table, these settings would make 8 * 216 = 1728 copies; here the frame
    // alone comes back.
    buildSymmetryTransforms(FRAME, flat, settings({1, 1, 1}, {1, 1, 1}, 6), copies, true);
    ASSERT_EQ(copies.size(), 1u);
    expectSameTransform(copies.front(), FRAME, "singular symmetry frame");
}

} // namespace
