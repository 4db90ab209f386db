/*
 * Runs the deformer routines directly on small vertex lists, without a mesh or a stroke. A case
 * pairs a routine call with its expected result; the test loops build a fresh DeformWorkspace per
 * case, pass its DeformTarget to the call and compare what is left in the arrays. Position
 * routines, weight routines and degenerate inputs have a table each, and a last test covers
 * rounding at the brush edge. Expected values are worked out by hand from a radius of 1 and simple
 * fractions.
 */
#include "Scene/Elements/Deformers/Deformers.h"

#include "OpenGL/Device/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

// Eight vertices: four along x at 0, 0.5, 0.75 and 1, one off each other axis at 0.5, a corner and a
// vertex far outside every brush of radius 1 about the origin.
const std::vector<vec3> AXIS_POINTS = {vec3(0, 0, 0),    vec3(0.5f, 0, 0), vec3(0.75f, 0, 0), vec3(1, 0, 0),
                                       vec3(0, 0.5f, 0), vec3(0, 0, 0.5f), vec3(1, 1, 0),     vec3(3, 0, 0)};

// Used both as directions and as positions: a copy centred at Y starts at (0, 1, 0).
const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
constexpr float QUARTER_TURN = 1.5707963f;
// Applied per component, to absorb float rounding and the shortened decimals in the tables.
constexpr float DEFORMER_TOLERANCE = 1e-5f;

// One symmetric copy of a brush step. The meaning of `vector` depends on the routine:
// gradientWeights and deformScaleDirection read it as an end position, while deformStamp takes its
// length as the height of the stamp.
struct CopyInput {
    vec3 centre;
    vec3 vector;
    vec3 direction;
    bool mirrored = false;
};

BrushCopies copiesOf(const std::vector<CopyInput>& inputs)
{
    BrushCopies copies;
    // BrushCopies keeps parallel arrays, so they must have their size before the loop writes by
    // index.
    copies.reset(inputs.size());
    for (size_t k = 0; k < inputs.size(); ++k) {
        copies.centres[k] = inputs[k].centre;
        copies.vectors[k] = inputs[k].vector;
        copies.directions[k] = inputs[k].direction;
        copies.mirrored[k] = inputs[k].mirrored;
    }
    return copies;
}

// The fixture's working arrays; the accumulators start with rubbish, which every routine that uses
// one must clear first.
struct DeformWorkspace {
    explicit DeformWorkspace(const std::vector<vec3>& start)
        : positions(start), displacements(start.size(), vec3(7.0f)), weights(start.size(), 7.0f)
    {
    }
    // The target holds raw pointers into the three vectors. It is valid only while this workspace
    // lives and none of them is resized.
    DeformTarget target()
    {
        return DeformTarget{positions.size(), positions.data(), displacements.data(), weights.data()};
    }

    std::vector<vec3> positions;
    std::vector<vec3> displacements;
    std::vector<float> weights;
};

void expectPositions(const std::vector<vec3>& actual, const std::vector<vec3>& expected, const char* routine)
{
    // Stops this helper before the loop could index past the shorter list; the calling test
    // carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[i][c], expected[i][c], DEFORMER_TOLERANCE)
                << routine << ", vertex " << i << ", component " << c;
}

// A 2 x 2 alpha image at full value.
std::unique_ptr<Texture2D> fullAlpha()
{
    auto alpha = std::make_unique<Texture2D>(2, 2, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR);
    // One byte per texel, and 255 reads as 1.0 in the normalised red channel, so the image does
    // not reduce the stamp.
    alpha->data.assign(4, 255);
    return alpha;
}

// Some of the lambdas capture locals of their test by reference, so a case must not outlive the
// test that builds it.
struct PositionCase {
    const char* routine;
    std::function<void(const DeformTarget&)> run;
    std::vector<vec3> expected;
};

// The vertex at z = 0.5 tells adding from levelling: deformStamp and deformDrag add 1 and give
// 1.5, whereas deformAddSub raises it only to the level of 1. The vertex at x = 1 lies exactly on
// the brush radius and must stay put under the local brushes.
TEST(DeformersTest, EachRoutineMovesTheFixtureAsItsFormulaSays)
{
    // Placed off the origin so that a routine ignoring its centre fails. deformScale takes the
    // growth, not the factor: an amount of 1 doubles the distance, and x = 3 goes to 1 + 2 * 2 =
    // 5.
    const vec3 C(1, 0, 0); // the element centre of the sculpt transforms
    // The start at y = 1 is dragged sideways by 0.5, so x gains 0.5 * y: (0, 0.5, 0) goes to x =
    // 0.25 and (1, 1, 0) to x = 1.5.
    const BrushCopies skewStart = copiesOf({{Y, vec3(0.5f, 1, 0), {}}});
    const BrushCopies atOrigin = copiesOf({{vec3(), X, Z}});
    const auto alpha = fullAlpha();
    // The bend wraps the x axis onto the circle of radius 1 about (0, -1, 0).
    auto bent = [](float x, float y) { return vec3((1 + y) * std::sin(x), (1 + y) * std::cos(x) - 1, 0); };

    // Pinch and twist share the weight (1 - d^2)^2, which is 0.5625 at d = 0.5. Pinch at strength
    // 0.5 moves x = 0.5 by 0.28125 of its way to the centre, giving 0.359375. Twist blends in a
    // straight line between the vertex and its turned place (0, 0.5, 0), giving (0.21875, 0.28125,
    // 0). The crease at x = 0.75 multiplies the falloff weight (1 - 0.75) / (1 - 0.5) = 0.5 by
    // smooth(0.25) = 0.15625, giving -0.078125.
    const std::vector<PositionCase> cases = {
        {"deformMove, first copy only, along the axis",
         [](const DeformTarget& t) {
             // Only the y component 2 of the first vector may show. The second copy's 9s are there
             // to spoil the result if it were used as well.
             deformMove(t, copiesOf({{vec3(), vec3(1, 2, 3), {}}, {vec3(), vec3(9), {}}}), Y);
         },
         {vec3(0, 2, 0), vec3(0.5f, 2, 0), vec3(0.75f, 2, 0), vec3(1, 2, 0), vec3(0, 2.5f, 0), vec3(0, 2, 0.5f),
          vec3(1, 3, 0), vec3(3, 2, 0)}},
        {"deformRotate, a quarter turn about z through C",
         [&](const DeformTarget& t) { deformRotate(t, C, Z, QUARTER_TURN); },
         {vec3(1, -1, 0), vec3(1, -0.5f, 0), vec3(1, -0.25f, 0), vec3(1, 0, 0), vec3(0.5f, -1, 0), vec3(1, -1, 0.5f),
          vec3(0, 0, 0), vec3(1, 2, 0)}},
        {"deformScale, doubled about C",
         [&](const DeformTarget& t) { deformScale(t, C, 1.0f); },
         {vec3(-1, 0, 0), vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(1, 0, 0), vec3(-1, 1, 0), vec3(-1, 0, 1), vec3(1, 2, 0),
          vec3(5, 0, 0)}},
        {"deformScaleDirection, x doubled as the start at 1 went to 2",
         [](const DeformTarget& t) {
             // The factor is the end's extent along x over the start's, 2 / 1, measured from the
             // centre at the origin; y and z keep their values.
             deformScaleDirection(t, vec3(), copiesOf({{X, vec3(2, 0, 0), {}}}), X);
         },
         {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1.5f, 0, 0), vec3(2, 0, 0), vec3(0, 0.5f, 0), vec3(0, 0, 0.5f),
          vec3(2, 1, 0), vec3(6, 0, 0)}},
        {"deformSkew, pair 0: x follows y",
         [&](const DeformTarget& t) { deformSkew(t, vec3(), skewStart, 0); },
         {vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(0.75f, 0, 0), vec3(1, 0, 0), vec3(0.25f, 0.5f, 0), vec3(0, 0, 0.5f),
          vec3(1.5f, 1, 0), vec3(3, 0, 0)}},
        {"deformSkew, pair 3: z follows y",
         [](const DeformTarget& t) {
             // The z offset of 0.5 at a lever of 1 along y gives z += 0.5 * y, so (1, 1, 0) ends
             // at z = 0.5.
             deformSkew(t, vec3(), copiesOf({{Y, vec3(0, 1, 0.5f), {}}}), 3);
         },
         {vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(0.75f, 0, 0), vec3(1, 0, 0), vec3(0, 0.5f, 0.25f), vec3(0, 0, 0.5f),
          vec3(1, 1, 0.5f), vec3(3, 0, 0)}},
        {"deformBend, pair 0: x bent towards y with h = 1",
         [](const DeformTarget& t) {
             // x becomes the angle and 1 + y the radius: (1, 1, 0) goes to (2 sin 1, 2 cos 1 - 1),
             // about (1.683, 0.081).
             deformBend(t, vec3(), copiesOf({{X, {}, {}}}), 0, 1.0f);
         },
         {bent(0, 0), bent(0.5f, 0), bent(0.75f, 0), bent(1, 0), bent(0, 0.5f), vec3(0, 0, 0.5f), bent(1, 1),
          bent(3, 0)}},
        {"deformTaper, pair 0: y scaled by 1 - x",
         [](const DeformTarget& t) { deformTaper(t, vec3(), 0, QUARTER_TURN / 2); },
         {vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(0.75f, 0, 0), vec3(1, 0, 0), vec3(0, 0.5f, 0), vec3(0, 0, 0.5f),
          vec3(1, 0, 0), vec3(3, 0, 0)}},
        {"deformSwirl, pair 0: about x by the angle pi/2 times x",
         [](const DeformTarget& t) { deformSwirl(t, vec3(), 0, QUARTER_TURN); },
         {vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(0.75f, 0, 0), vec3(1, 0, 0), vec3(0, 0.5f, 0), vec3(0, 0, 0.5f),
          vec3(1, 0, 1), vec3(3, 0, 0)}},
        {"deformChisel, raising by up to half the radius",
         [&](const DeformTarget& t) { deformChisel(t, atOrigin, 1.0f, 1.0f, 0.5f, 1.0f); },
         {vec3(0, 0, 0.5f), vec3(0.5f, 0, 0.34179688f), vec3(0.75f, 0, 0.11596680f), vec3(1, 0, 0), vec3(0, 0.5f, 0.5f),
          vec3(0, 0, 0.5f), vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformCrease, a groove along x",
         [&](const DeformTarget& t) { deformCrease(t, atOrigin, 1.0f, 0.5f, 1.0f, -1.0f); },
         {vec3(0, 0, -1), vec3(0.5f, 0, -0.5f), vec3(0.75f, 0, -0.078125f), vec3(1, 0, 0), vec3(0, 0.5f, -0.00390625f),
          vec3(0, 0, -0.5f), vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformStamp, a full image raises its square by the vector's length",
         [&](const DeformTarget& t) { EXPECT_TRUE(deformStamp(t, atOrigin, alpha.get(), 1.0f, true, true)); },
         {vec3(0, 0, 1), vec3(0.5f, 0, 1), vec3(0.75f, 0, 1), vec3(1, 0, 0), vec3(0, 0.5f, 1), vec3(0, 0, 1.5f),
          vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformAddSub, outward to level 1",
         [&](const DeformTarget& t) { deformAddSub(t, atOrigin, 1.0f, 0.5f, 1.0f, 1.0f, true); },
         {vec3(0, 0, 1), vec3(0.5f, 0, 1), vec3(0.75f, 0, 0.5f), vec3(1, 0, 0), vec3(0, 0.5f, 1), vec3(0, 0, 1),
          vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformDrag, fully within half the radius",
         [](const DeformTarget& t) {
             // The weight is 1 up to half the radius and then drops linearly: at x = 0.75 it is (1
             // - 0.75) / (1 - 0.5) = 0.5.
             deformDrag(t, copiesOf({{vec3(), Z, {}}}), 1.0f, 0.5f);
         },
         {vec3(0, 0, 1), vec3(0.5f, 0, 1), vec3(0.75f, 0, 0.5f), vec3(1, 0, 0), vec3(0, 0.5f, 1), vec3(0, 0, 1.5f),
          vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformDragVolume, along z with the frame x, y, z",
         [](const DeformTarget& t) { deformDragVolume(t, copiesOf({{vec3(), {}, {}}}), 1.0f, 1.0f); },
         {vec3(0, 0, 1), vec3(0.5f, 0, -0.04296875f), vec3(0.75f, 0, -0.26274109f), vec3(1, 0, 0),
          vec3(0, 0.5f, -0.04296875f), vec3(0, 0, 0.97265625f), vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformPinch, towards the centre",
         [](const DeformTarget& t) { deformPinch(t, copiesOf({{vec3(), {}, {}}}), 0.5f, 1.0f); },
         {vec3(0, 0, 0), vec3(0.359375f, 0, 0), vec3(0.67822266f, 0, 0), vec3(1, 0, 0), vec3(0, 0.359375f, 0),
          vec3(0, 0, 0.359375f), vec3(1, 1, 0), vec3(3, 0, 0)}},
        {"deformTwist, a quarter turn about z at the centre",
         [](const DeformTarget& t) { deformTwist(t, copiesOf({{vec3(), {}, Z}}), 1.0f, 0.0f, 1.0f); },
         {vec3(0, 0, 0), vec3(0.21875f, 0.28125f, 0), vec3(0.60644531f, 0.14355469f, 0), vec3(1, 0, 0),
          vec3(-0.28125f, 0.21875f, 0), vec3(0, 0, 0.5f), vec3(1, 1, 0), vec3(3, 0, 0)}},
    };
    for (const PositionCase& c : cases) {
        // A new workspace for every case, so neither moved vertices nor filled accumulators carry
        // over.
        DeformWorkspace w(AXIS_POINTS);
        c.run(w.target());
        expectPositions(w.positions, c.expected, c.routine);
    }
}

struct WeightCase {
    const char* routine;
    std::function<void(const DeformTarget&)> run;
    std::vector<float> expected;
};

TEST(DeformersTest, WeightRoutinesSumTheCopiesAndLeaveThePositions)
{
    const std::vector<WeightCase> cases = {
        {"brushWeights, two overlapping copies, amount 0.5",
         [](const DeformTarget& t) {
             // The weights of the copies are summed before the amount scales them. The vertex at x
             // = 0.75 gets 0.5 from the first copy and 1 from the second, so (0.5 + 1) * 0.5 =
             // 0.75. The vertex at x = 0.5 is fully inside both and reaches 1.
             brushWeights(t, copiesOf({{vec3(), {}, {}}, {X, {}, {}}}), 1.0f, 0.5f, 0.5f);
         },
         {0.5f, 1, 0.75f, 0.5f, 0.5f, 0.5f, 0, 0}},
        {"gradientWeights, from the origin to x = 1, amount 0.5",
         [](const DeformTarget& t) {
             // The weight falls linearly from start to end and is clamped beyond it: x = 0.75
             // gives 0.25 * 0.5 = 0.125 and x = 3 gives 0.
             gradientWeights(t, copiesOf({{vec3(), X, {}}}), 0.5f);
         },
         {0.5f, 0.25f, 0.125f, 0, 0.5f, 0.5f, 0, 0}},
        {"gradientWeights, a copy without length ends it before the scaling",
         [](const DeformTarget& t) {
             // The second copy starts and ends at Y, so its gradient has no length. The routine
             // returns there, leaving the first copy's sums without the amount: 1, 0.5 and 0.25,
             // twice the values above.
             gradientWeights(t, copiesOf({{vec3(), X, {}}, {Y, Y, {}}}), 0.5f);
         },
         {1, 0.5f, 0.25f, 0, 1, 1, 0, 0}},
    };
    for (const WeightCase& c : cases) {
        DeformWorkspace w(AXIS_POINTS);
        c.run(w.target());
        expectPositions(w.positions, AXIS_POINTS, c.routine);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(w.weights[i], c.expected[i], DEFORMER_TOLERANCE) << c.routine << ", vertex " << i;
    }
}

// These inputs would make a routine divide by zero or nearly so, pick an axis pair that does not
// exist, or stamp nothing. The vertices must come back unchanged, neither NaN nor flung far away.
TEST(DeformersTest, DegenerateInputsMoveNothing)
{
    const BrushCopies atOrigin = copiesOf({{vec3(), X, Z}});
    const std::vector<PositionCase> cases = {
        {"deformSkew, a lever below 1e-5",
         [](const DeformTarget& t) {
             // The lever is the start's y distance from the centre, here 1e-6. Dividing the
             // sideways shift by it would give an enormous slope.
             deformSkew(t, vec3(), copiesOf({{vec3(0, 1e-6f, 0), X, {}}}), 0);
         },
         AXIS_POINTS},
        {"deformSkew, a pair above 5",
         [](const DeformTarget& t) {
             // Axis pairs run from 0 to 5, so 6 is the first invalid one; the copy itself would be
             // valid.
             deformSkew(t, vec3(), copiesOf({{Y, X, {}}}), 6);
         },
         AXIS_POINTS},
        {"deformBend, an amount below 1e-5",
         [](const DeformTarget& t) {
             deformBend(t, vec3(), copiesOf({{X, {}, {}}}), 0, 1e-6f);
         },
         AXIS_POINTS},
        {"deformBend, the start on the plane through C (h = 0)",
         [](const DeformTarget& t) {
             // Pair 0 measures the start along x, and Y has no x extent.
             deformBend(t, vec3(), copiesOf({{Y, {}, {}}}), 0, 1.0f);
         },
         AXIS_POINTS},
        {"deformScaleDirection, the start without extent along the direction",
         [](const DeformTarget& t) {
             deformScaleDirection(t, vec3(), copiesOf({{Y, X, {}}}), X);
         },
         AXIS_POINTS},
        {"deformScaleDirection, a zero direction",
         [](const DeformTarget& t) {
             deformScaleDirection(t, vec3(), copiesOf({{X, Y, {}}}), vec3());
         },
         AXIS_POINTS},
        {"deformStamp, a zero vector",
         [](const DeformTarget& t) {
             const auto alpha = fullAlpha();
             // A stamp of no height still counts as done and returns true, unlike the missing
             // image below, which is refused with false.
             EXPECT_TRUE(deformStamp(t, copiesOf({{vec3(), vec3(), Z}}), alpha.get(), 1.0f, true, true));
         },
         AXIS_POINTS},
        {"deformStamp, no alpha image",
         [&](const DeformTarget& t) { EXPECT_FALSE(deformStamp(t, atOrigin, nullptr, 1.0f, true, true)); },
         AXIS_POINTS},
        {"deformAddSub, falloff 1",
         [&](const DeformTarget& t) { deformAddSub(t, atOrigin, 1.0f, 1.0f, 1.0f, 1.0f, true); }, AXIS_POINTS},
        {"deformCrease, falloff above 1",
         [&](const DeformTarget& t) { deformCrease(t, atOrigin, 1.0f, 1.5f, 1.0f, -1.0f); }, AXIS_POINTS},
    };
    for (const PositionCase& c : cases) {
        DeformWorkspace w(AXIS_POINTS);
        c.run(w.target());
        expectPositions(w.positions, c.expected, c.routine);
    }
}

TEST(DeformersTest, FalloffOneGivesZeroWeightEvenWhereTheRatioRoundsToOne)
{
    // Just inside the radius |d|/r rounds to 1 in float; (1 - 1) / (1 - 1) must not reach the weights.
    const float inside = std::nextafter(1.0f, 0.0f);
    DeformWorkspace w({vec3(inside, 0, 0), vec3(0.5f, 0, 0)});
    brushWeights(w.target(), copiesOf({{vec3(), {}, {}}}), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(w.weights[0], 0.0f);
    // A falloff of 1 means zero weight across the whole brush, even halfway in where the plain
    // ratio would be 0.5 / 0.
    EXPECT_EQ(w.weights[1], 0.0f);
    EXPECT_EQ(falloffWeight(1.0f, 0.99f), 0.0f);
    // The ratio (1 - 0.5) / (1 - 0.99) is about 50 and must be clamped to 1.
    EXPECT_EQ(falloffWeight(0.5f, 0.99f), 1.0f);
}

} // namespace
} // namespace tav::test
