#pragma once

// Half-precision values: tav::Half3, three IEEE 754 halves for compact per-face data (face centres
// of meshes), and the conversions halfToFloat (exact for every half) and floatToHalf (mantissa
// truncated; the encoding that the curve and mesh code store).

#include "Math/Vector.h"

#include <cstdint>
#include <cstring>

// Exact: zero and subnormals give e * 2^-24; otherwise the magnitude bits become (e + 0x1C000) << 13,
// and for infinity and NaN another 0x1C000 << 13 is added. The sign moves from bit 15 to bit 31.
inline float halfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    uint32_t e = h & 0x7FFFu;
    uint32_t bits;
    if (e < 0x400u) {
        const float magnitude = float(e) * 5.9604644775390625e-8f; // 2^-24, exact
        std::memcpy(&bits, &magnitude, sizeof bits);
    } else {
        e += 0x1C000u;
        if (e > 0x23BFFu)
            e += 0x1C000u;
        bits = e << 13;
    }
    bits |= sign;
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Truncating encoding: magnitudes below 2^-14 become half subnormals (|x| * 2^24 truncated), those
// above 65504 become infinity, NaN stays NaN; the low 13 mantissa bits are dropped, no rounding.
inline uint16_t floatToHalf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    uint32_t m = bits & 0x7FFFFFFFu;
    if (m < 0x38800000u) {
        float magnitude;
        std::memcpy(&magnitude, &m, sizeof magnitude);
        m = uint32_t(magnitude * 137438953472.0f); // 2^37
    } else if (m > 0x477FE000u && m < 0x7F800000u) {
        m = 0x7F800000u;
    } else if (m > 0x7F800000u && m < 0x7F802000u) {
        m = 0x7F802000u;
    }
    m >>= 13;
    if (m > 0x23BFFu)
        m -= 0x1C000u;
    if (m > 0x3FFu)
        m += 0x4000u;
    return uint16_t((m & 0xFFFFu) | sign);
}

namespace tav {

struct Half3 {
    uint16_t x = 0, y = 0, z = 0;

    vec3 toVec3f() const { return vec3(halfToFloat(x), halfToFloat(y), halfToFloat(z)); }
    // Identical arithmetic; the point form of the same three values.
    vec3 toPoint3f() const { return toVec3f(); }
};

static_assert(sizeof(Half3) == 6, "three halves");

} // namespace tav
