/*
 * Draws the random or deterministic samples that make accumulated frames differ. The jitter and
 * light offsets map uniform numbers onto a disc and a ball. The lens sample depends on the frame
 * counter alone, which picks a blade and a Halton index, so equal counters give equal points.
 */
#include "OpenGL/View/AccumulationSamples.h"

#include "Math/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace tav {

namespace {

constexpr int APERTURE_BLADES = 5;
constexpr int FIRST_HALTON_INDEX = 127;
constexpr double JITTER_RADIUS = 0.6; // pixels

// Three values in [0, 1) from a generator seeded afresh by the random device.
std::array<double, 3> freshUniforms()
{
    std::random_device device;
    std::mt19937 generator(device());
    // The generator yields at most 2^32 - 1, so the scaled value stays below 1.
    constexpr double scale = 1.0 / 4294967296.0; // 2^-32
    std::array<double, 3> u;
    for (double& value : u)
        value = double(generator()) * scale;
    return u;
}

dvec2 pentagonCorner(int k, bool orthographic)
{
    const double beta = k * 2.0 * PI / APERTURE_BLADES + PI / 2;
    return dvec2(std::cos(beta), orthographic ? -std::sin(beta) : std::sin(beta));
}

} // namespace

float radicalInverse(int n, int base)
{
    // For n = 6 in base 2 the digits from the low end are 0, 1, 1, giving 0 + 1/4 + 1/8 = 0.375.
    double value = 0.0;
    double weight = 1.0 / base;
    for (; n > 0; n /= base, weight /= base)
        value += (n % base) * weight;
    return float(value);
}

dvec2 randomJitterOffset()
{
    const std::array<double, 3> u = freshUniforms();
    const double angle = 2.0 * PI * u[0];
    // The square root keeps the density even over the disc's area; a plain u[1] would crowd points
    // at the centre.
    return JITTER_RADIUS * std::sqrt(u[1]) * dvec2(std::cos(angle), std::sin(angle));
}

dvec3 randomPointInBall(double radius)
{
    const std::array<double, 3> u = freshUniforms();
    const double phi = 2.0 * PI * u[0];
    // Equal steps of the cosine cover equal areas of the sphere, and the cube root below does the
    // same for volume.
    const double theta = std::acos(2.0 * u[1] - 1.0);
    const double r = radius * std::cbrt(u[2]);
    return r * dvec3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
}

ApertureSample apertureSample(double frameCounter, bool orthographic)
{
    ApertureSample sample;
    // Frame 7 takes blade 2 and index 128, since 1.4 + 127 truncates.
    sample.blade = int(frameCounter) % APERTURE_BLADES;
    sample.index = int(frameCounter / APERTURE_BLADES + FIRST_HALTON_INDEX);
    const double h2 = radicalInverse(sample.index, 2);
    const double h3 = radicalInverse(sample.index, 3);
    const double lo = std::min(h2, h3);
    const double w = 1.0 - std::max(h2, h3);
    // lo + w never exceeds 1, so the point stays in the triangle of two corners and the origin.
    sample.point = lo * pentagonCorner(sample.blade, orthographic)
        + w * pentagonCorner((sample.blade + 1) % APERTURE_BLADES, orthographic);
    return sample;
}

} // namespace tav
