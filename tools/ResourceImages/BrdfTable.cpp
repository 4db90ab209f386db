/*
 * Fills a table by numerical integration. Each pixel's centre gives a view cosine and a roughness,
 * and a fixed set of sample points is turned into half vectors whose contributions are averaged.
 * There is no random state, so equal arguments give equal tables.
 */
#include "BrdfTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double PI = 3.14159265358979323846;

// Point i of n of the Hammersley set.
void hammersley(uint32_t i, uint32_t n, double& u, double& v)
{
    // The swaps reverse the 32 bits and the factor below is 2^-32: i = 1 gives v = 0.5, i = 2
    // gives 0.25.
    uint32_t bits = i;
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    u = double(i) / double(n);
    v = double(bits) * 2.3283064365386963e-10;
}

double smithG1(double cosine, double k) { return cosine / (cosine * (1.0 - k) + k); }

// (scale, bias) for one table entry.
void integrate(double nDotV, double roughness, int samples, double& scale, double& bias)
{
    const double a = roughness * roughness;
    const double k = a / 2.0;
    // The normal is the z axis and the view lies in the xz plane.
    const double v[3] = {std::sqrt(1.0 - nDotV * nDotV), 0.0, nDotV};
    scale = bias = 0.0;
    for (int i = 0; i < samples; ++i) {
        double u1, u2;
        hammersley(uint32_t(i), uint32_t(samples), u1, u2);
        const double phi = 2.0 * PI * u1;
        // A small a draws cosTheta toward 1, so smooth surfaces sample close to the normal.
        const double cosTheta = std::sqrt((1.0 - u2) / (1.0 + (a * a - 1.0) * u2));
        const double sinTheta = std::sqrt(1.0 - cosTheta * cosTheta);
        const double h[3] = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const double vDotH = v[0] * h[0] + v[1] * h[1] + v[2] * h[2];
        // The z component of the view mirrored about h. Directions below the surface add nothing
        // but still count in the division by samples.
        const double nDotL = 2.0 * vDotH * h[2] - v[2];
        if (nDotL <= 0.0)
            continue;
        const double g = smithG1(nDotV, k) * smithG1(nDotL, k);
        // Divides by nDotV, which sampling at pixel centres keeps above 0.
        const double visibility = g * vDotH / (h[2] * nDotV);
        const double fresnel = std::pow(1.0 - vDotH, 5.0);
        scale += (1.0 - fresnel) * visibility;
        bias += fresnel * visibility;
    }
    scale /= samples;
    bias /= samples;
}

int toByte(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

} // namespace

QImage computeBrdfTable(int size, int samples)
{
    QImage table(size, size, QImage::Format_RGB32);
    for (int row = 0; row < size; ++row) {
        // With size 256, row 0 gives 0.998 and the last row 0.002.
        const double roughness = 1.0 - (row + 0.5) / size;
        for (int column = 0; column < size; ++column) {
            double scale, bias;
            integrate((column + 0.5) / size, roughness, samples, scale, bias);
            table.setPixel(column, row, qRgb(toByte(scale), toByte(bias), 0));
        }
    }
    return table;
}
