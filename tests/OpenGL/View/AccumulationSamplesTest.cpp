/*
 * Checks the sample positions used for accumulated frames: a digit-reversing sequence, the
 * aperture points built from it, and random offsets. The aperture tests recompute each point
 * independently from the frame number, using radicalInverse, whose values are first checked
 * against a fixed table. The random draws have no expected values, so they are tested by bounds,
 * spread and non-repetition.
 */
#include "OpenGL/View/AccumulationSamples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

TEST(AccumulationSamplesTest, RadicalInverseMirrorsTheDigitsBehindThePoint)
{
    struct Case {
        int n, base;
        double expected;
    };
    // 6 is 110 in base 2 and mirrors to 0.011, or 0.375; 5 is 12 in base 3 and mirrors to 0.21, or
    // 2/3 + 1/9 = 7/9. Negative input gives 0.
    const Case cases[] = {
        {0, 2, 0.0},           {-3, 2, 0.0},          {1, 2, 0.5},         {2, 2, 0.25},    {3, 2, 0.75},
        {6, 2, 0.375},         {127, 2, 0.9921875},   {128, 2, 1.0 / 256}, {1, 3, 1.0 / 3}, {5, 3, 7.0 / 9},
        {127, 3, 103.0 / 243}, {128, 3, 184.0 / 243}, {123, 10, 0.321},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(radicalInverse(c.n, c.base), float(c.expected)) << c.n << " base " << c.base;
}

TEST(AccumulationSamplesTest, BladesCycleByFrameAndHaltonPointsAdvanceEveryFiveFrames)
{
    for (int frame = 0; frame < 15; ++frame) {
        // The fraction must be dropped, not rounded: 4.75 still gives blade 4 and index 127, while
        // 5.75 gives blade 0 and index 128.
        const ApertureSample s = apertureSample(frame + 0.75, false);
        EXPECT_EQ(s.blade, frame % 5) << frame;
        EXPECT_EQ(s.index, 127 + frame / 5) << frame;
    }
}

// The sample lies in the triangle of the centre and the blade's two pentagon corners; orthographic
// views mirror it in y.
TEST(AccumulationSamplesTest, ApertureSamplesLieInTheirBladesTriangle)
{
    for (int frame = 0; frame < 40; ++frame) {
        const ApertureSample s = apertureSample(frame, false);
        const double pi = std::acos(-1.0);
        const double start = s.blade * 2 * pi / 5 + pi / 2, end = start + 2 * pi / 5;
        const dvec2 v0(std::cos(start), std::sin(start)), v1(std::cos(end), std::sin(end));
        // Barycentric weights of the sample over (v0, v1).
        const double det = v0.x * v1.y - v0.y * v1.x;
        // Solves point = w0 * v0 + w1 * v1 by Cramer's rule; the corners are 72 degrees apart, so
        // det is about 0.951 and never zero.
        const double w0 = (s.point.x * v1.y - s.point.y * v1.x) / det;
        const double w1 = (v0.x * s.point.y - v0.y * s.point.x) / det;
        EXPECT_GE(w0, 0.0) << frame;
        EXPECT_GE(w1, 0.0) << frame;
        EXPECT_LE(w0 + w1, 1.0 + 1e-12) << frame;
        const double h2 = radicalInverse(s.index, 2), h3 = radicalInverse(s.index, 3);
        // The weights sum to 1 - |h2 - h3|, so they cannot exceed 1. Index 127 gives h2 = 0.992
        // and h3 = 0.424, hence w0 = 0.424 and w1 = 0.008.
        EXPECT_NEAR(w0, std::fmin(h2, h3), 1e-12) << frame;
        EXPECT_NEAR(w1, 1 - std::fmax(h2, h3), 1e-12) << frame;

        const ApertureSample mirrored = apertureSample(frame, true);
        EXPECT_DOUBLE_EQ(mirrored.point.x, s.point.x);
        EXPECT_DOUBLE_EQ(mirrored.point.y, -s.point.y);
    }
}

TEST(AccumulationSamplesTest, RandomSamplesStayInsideTheirDiscAndBallAndDiffer)
{
    double largestOffset = 0.0, largestPoint = 0.0;
    int repeated = 0;
    // Lies outside the disc of radius 0.6, so the first draw cannot count as a repeat.
    dvec2 previousOffset(-1, -1);
    for (int draw = 0; draw < 500; ++draw) {
        const dvec2 offset = randomJitterOffset();
        const dvec3 point = randomPointInBall(0.03);
        EXPECT_LE(length(offset), 0.6 + 1e-12);
        EXPECT_LE(length(point), 0.03 + 1e-12);
        largestOffset = std::fmax(largestOffset, length(offset));
        largestPoint = std::fmax(largestPoint, length(point));
        repeated += offset == previousOffset;
        previousOffset = offset;
    }
    // Fresh seeds every call: no draw repeats its predecessor, and the samples fill their shapes.
    EXPECT_EQ(repeated, 0);
    // Samples clustered at the centre would pass the upper bounds but fail here.
    EXPECT_GT(largestOffset, 0.5);
    EXPECT_GT(largestPoint, 0.025);
}

} // namespace
} // namespace tav
