/*
 * Shades each pixel from its position in the tile: the row selects a plank and the place across
 * it, and noise bends a sine into rings. Rings, grain and a per-plank offset add up to one tone,
 * which is darkened at the seams and scales a fixed brown. The tile repeats because each noise
 * call scales u and v by exactly its own cell counts.
 */
#include "WoodTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int PLANKS = 4;

// A hash of a lattice point to 0..1.
double lattice(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13u)) * 1274126177u;
    return double((h ^ (h >> 16u)) & 0xFFFFFFu) / double(0xFFFFFF);
}

// Smooth value noise at u, v in cells, repeating every cellsU by cellsV cells.
double periodicNoise(double u, double v, int cellsU, int cellsV, int seed)
{
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    // Smoothstep weights have zero slope at the lattice points, so neighbouring cells meet without
    // a crease.
    const double sx = fx * fx * (3.0 - 2.0 * fx), sy = fy * fy * (3.0 - 2.0 * fy);
    auto at = [&](int x, int y) {
        // Wraps the index, negative ones included: with 4 cells, u = 3.5 blends points 3 and 0,
        // which is what makes the noise periodic.
        return lattice(((x % cellsU) + cellsU) % cellsU, ((y % cellsV) + cellsV) % cellsV, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

int toByte(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

} // namespace

QImage paintWoodTile(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int row = 0; row < size; ++row) {
        const double v = double(row) / size;
        const int plank = int(v * PLANKS);
        const double across = v * PLANKS - plank;
        for (int column = 0; column < size; ++column) {
            const double u = double(column) / size;
            const double bend =
                periodicNoise(u * 4.0, v * 8.0, 4, 8, plank) * 0.9 + periodicNoise(u * 16.0, v * 16.0, 16, 16, 9);
            // Six whole cycles per plank plus the bend. The added sine completes one period over
            // the tile's width, so left and right edges still match.
            const double rings =
                0.5 + 0.5 * std::sin(2.0 * PI * (across * 6.0 + bend * 2.5 + std::sin(2.0 * PI * u) * 0.4));
            const double grain = periodicNoise(u * 64.0, v * 4.0 * PLANKS, 64, 4 * PLANKS, 17 + plank);
            double tone = 0.55 + 0.25 * rings + 0.2 * grain + 0.12 * (lattice(plank, 0, 3) - 0.5);
            // Distance in pixels to the nearer plank edge. At size 512 a plank has 128 rows; its
            // row 0 is scaled by 0.35, rows 1 and 127 by about 0.62, and the others are untouched.
            const double seam = std::min(across, 1.0 - across) * size / PLANKS;
            if (seam < 1.5)
                tone *= 0.35 + 0.4 * seam / 1.5;
            image.setPixel(column, row, qRgb(toByte(0.30 * tone), toByte(0.17 * tone), toByte(0.09 * tone)));
        }
    }
    return image;
}
