#include "Scene/Tools/SDFTool/SDFDistanceBound.h"

#include "Scene/Tools/SDFTool/SDFGroupLayout.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Beyond this a bake would find almost every block near the surface.
constexpr float LARGEST_USEFUL_BOUND = 16.0f;

// The shapes whose distance in their own space is a true distance, or a bound on it: the sphere, the
// boxes, the cylinder, the tori, the capsules of one radius and the bent ones, the Bezier tube, the
// torus arc.
bool isExactShape(int shape)
{
    switch (shape) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 13:
    case 14: return true;
    default: return false;
    }
}

// The largest stretch of the 3x3 part of a primitive's transform: the square root of Gershgorin's
// bound on the largest eigenvalue of M^T M, exactly 1 for a rotation.
float largestStretch(const float* m)
{
    float gram[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            gram[i][j] = m[3 * i] * m[3 * j] + m[3 * i + 1] * m[3 * j + 1] + m[3 * i + 2] * m[3 * j + 2];
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        largest = std::max(largest, std::fabs(gram[i][0]) + std::fabs(gram[i][1]) + std::fabs(gram[i][2]));
    return std::sqrt(largest);
}

// The primitive's own bound in group space; 0 for none.
float primitiveBound(const SDFGroupArrays& a, int i, bool scaled)
{
    const int32_t* ids = a.ids + 4 * i;
    if (!isExactShape(ids[1] & 0xFFFF) || ((ids[2] >> 24) & 0xFF) != 0)
        return 0.0f;
    // The clip box's max and the shell's abs keep the shape's bound.
    const float scale = scaled ? std::fabs(a.dimsAux[4 * i]) : 1.0f;
    return largestStretch(a.transform + 12 * i) * scale;
}

// How much primitive owner's combination can multiply the bound of what it combines: the min, max
// and the smooth and chamfer blends keep it (their weights sum to 1); the round joint's length of
// two distances takes up to sqrt 2, the sum joint 2, the inflating and deflating codes 1 + their
// radius.
float combineFactor(const SDFGroupArrays& a, int owner)
{
    const int code = a.ids[4 * owner + 2] & 0xFF;
    const int joint = (a.ids[4 * owner + 2] >> 16) & 0xFF;
    float factor = joint == 1 ? std::sqrt(2.0f) : joint == 3 ? 2.0f : 1.0f;
    if (code >= 18 && code <= 23)
        factor *= 1.0f + std::fabs(a.dimsAux[4 * owner + 1]);
    return factor;
}

} // namespace

float sdfGroupDistanceBound(const SDFGroupArrays& arrays, bool operationProgram)
{
    const int n = arrays.count;
    if (n == 0)
        return 0.0f;
    // Every combination's bound is its factor times the larger of its operands', so the largest
    // primitive bound times every factor bounds any order of combining.
    float bound = 0.0f;
    for (int i = 0; i < n; ++i) {
        // The fold leaves its first primitive unscaled.
        const float own = primitiveBound(arrays, i, operationProgram || i > 0);
        if (!(own > 0.0f))
            return 0.0f;
        bound = std::max(bound, own);
    }
    if (operationProgram)
        for (int k = 0; k < arrays.pairCount; ++k)
            bound *= combineFactor(arrays, arrays.ops[2 * k + 1]);
    else
        for (int i = 1; i < n; ++i)
            bound *= combineFactor(arrays, i);
    return std::isfinite(bound) && bound <= LARGEST_USEFUL_BOUND ? bound : 0.0f;
}

} // namespace tav
