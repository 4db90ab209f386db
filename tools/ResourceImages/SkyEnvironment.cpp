/*
 * Computes the sky texel by texel: the row gives an elevation, the column an azimuth, and the two
 * angles alone decide the colour. Ground and sky are separate gradients meeting at the horizon,
 * and the sun is laid over the sky part only. Values are left unclamped, so the sun stays far
 * brighter than 1.
 */
#include "SkyEnvironment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const Colour ZENITH{0.18, 0.36, 0.85};
const Colour HORIZON{0.85, 0.88, 0.95};
const Colour GROUND_NEAR{0.36, 0.32, 0.28};
const Colour GROUND_FAR{0.12, 0.11, 0.10};
const Colour SUN{60.0, 54.0, 44.0};
constexpr double SUN_ELEVATION = 35.0 * PI / 180.0;
constexpr double SUN_AZIMUTH = 60.0 * PI / 180.0;
constexpr double SUN_RADIUS = 2.5 * PI / 180.0;

// Direction of the texel centre: elevation from the image's middle row, azimuth along the row.
void direction(double elevation, double azimuth, double out[3])
{
    out[0] = std::cos(elevation) * std::cos(azimuth);
    out[1] = std::cos(elevation) * std::sin(azimuth);
    out[2] = std::sin(elevation);
}

Colour skyColour(double elevation, double azimuth)
{
    if (elevation < 0.0) {
        // The ground reaches its far colour 30 degrees below the horizon; 15 degrees below, t is
        // 0.5.
        const double t = std::min(1.0, -elevation / (0.5 * PI) * 3.0);
        return mix(GROUND_NEAR, GROUND_FAR, t);
    }
    // The exponent below 1 keeps the haze low: at 9 degrees up, a tenth of the way, the mix is
    // already about 0.35 zenith.
    Colour sky = mix(HORIZON, ZENITH, std::pow(elevation / (0.5 * PI), 0.45));
    double d[3], s[3];
    direction(elevation, azimuth, d);
    direction(SUN_ELEVATION, SUN_AZIMUTH, s);
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const double angle = std::acos(std::clamp(d[0] * s[0] + d[1] * s[1] + d[2] * s[2], -1.0, 1.0));
    const double glow = 1.5 * std::exp(-angle * angle / 0.02);
    sky = {sky.r + glow, sky.g + glow * 0.9, sky.b + glow * 0.7};
    // The fourth power keeps the disc nearly flat, 0.94 sun at half its radius, yet fades to
    // nothing at the rim, so it joins the glow without a step.
    if (angle < SUN_RADIUS)
        sky = mix(sky, SUN, 1.0 - std::pow(angle / SUN_RADIUS, 4.0));
    return sky;
}

} // namespace

std::vector<float> paintSkyEnvironment(int width)
{
    const int height = width / 2;
    std::vector<float> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const double elevation = 0.5 * PI - (y + 0.5) / height * PI;
        for (int x = 0; x < width; ++x) {
            const Colour c = skyColour(elevation, (x + 0.5) / width * 2.0 * PI);
            float* texel = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            texel[0] = float(c.r);
            texel[1] = float(c.g);
            texel[2] = float(c.b);
        }
    }
    return rgb;
}
