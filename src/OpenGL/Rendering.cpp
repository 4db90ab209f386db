/*
 * Derives the ray-marching count from the settings and packs two-bit fields.
 */
#include "OpenGL/Rendering.h"

#include <algorithm>

namespace tav {

int Rendering::realSDFIterations() const
{
    int iterations = SDFIterations;
    float step = SDFStep;
    // With 50 iterations and step 1, shadows use 50 / 3 + 1 = 17 iterations and step min(2, 1) =
    // 1, giving 17.
    if (RenderStyle == SHADOW) {
        iterations = iterations / 3 + 1;
        step = std::min(2.0f * step, 1.0f);
    }
    const float quotient = float(iterations) / step;
    // A step of 0 (or a NaN) takes the cap as well.
    if (!(quotient < float(MAX_REAL_SDF_ITERATIONS)))
        return MAX_REAL_SDF_ITERATIONS;
    return quotient > 0.0f ? int(quotient) : 0;
}

void Rendering::setTwoBitField(uint32_t& word, int index, int value)
{
    const int shift = 2 * index;
    // For word 0b1111, index 1 and value 2, the shift is 2 and the result 0b1011.
    word = (word & ~(3u << shift)) | ((uint32_t(value) & 3u) << shift);
}

} // namespace tav
