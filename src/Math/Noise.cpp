/*
 * Hashes the four corners of the unit cell around a point to gradients and blends their
 * contributions into one smooth value. The lattice hashes come from tables built from constants
 * and read-only afterwards, so equal inputs give equal results. The corner hashes repeat every 256
 * cells along each axis.
 */
#include "Math/Noise.h"

namespace {

// The permutation of the reference implementation of Perlin's improved noise.
constexpr unsigned char permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// x and y of the twelve cube-edge gradients.
constexpr float gradients[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
                                    {1, 0}, {-1, 0}, {0, 1},  {0, -1},  {0, 1}, {0, -1}};

struct NoiseTables {
    // The 256 entries are stored twice so that chained lookups need no second wrap: the largest
    // index is 255 + 1 + 255 = 511.
    int perm[512];
    int permMod12[512];

    NoiseTables()
    {
        for (int i = 0; i < 512; ++i) {
            perm[i] = permutation[i & 255];
            permMod12[i] = perm[i] % 12;
        }
    }
};

// Filled on the first call; function-local statics are initialised once, other callers wait.
const NoiseTables& noiseTables()
{
    static const NoiseTables tables;
    return tables;
}

// 6t^5 - 15t^4 + 10t^3: runs from 0 to 1 with zero first and second derivatives at both ends, so
// neighbouring cells join without a visible crease.
inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float corner(int g, float dx, float dy) { return gradients[g][0] * dx + gradients[g][1] * dy; }

} // namespace

float gradientNoise2D(float x, float y)
{
    const NoiseTables& t = noiseTables();
    // Zero and negative integers take the cell below: x = -2 gives X = -3 and fx = 1, where the
    // fade weight is 1 and the result is unchanged. The coordinates must fit in an int.
    int X = x > 0 ? int(x) : int(x) - 1;
    int Y = y > 0 ? int(y) : int(y) - 1;
    const float fx = x - float(X);
    const float fy = y - float(Y);
    // Wrapped only after the fractions are taken, which need the true cell; -1 becomes 255.
    X &= 255;
    Y &= 255;

    const int g00 = t.permMod12[X + t.perm[Y]];
    const int g10 = t.permMod12[X + 1 + t.perm[Y]];
    const int g01 = t.permMod12[X + t.perm[Y + 1]];
    const int g11 = t.permMod12[X + 1 + t.perm[Y + 1]];

    const float c00 = corner(g00, fx, fy);
    const float c10 = corner(g10, fx - 1.0f, fy);
    const float c01 = corner(g01, fx, fy - 1.0f);
    const float c11 = corner(g11, fx - 1.0f, fy - 1.0f);

    const float u = fade(fx);
    const float v = fade(fy);
    // Blends along x on both cell edges, then along y.
    return (1.0f - v) * ((1.0f - u) * c00 + u * c10) + v * ((1.0f - u) * c01 + u * c11);
}
