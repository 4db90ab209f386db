#pragma once

// A unit normal in one 32-bit word: x in bits 0-9, y in bits 10-19, z in bits 20-29, each a signed
// 10-bit two's-complement value equal to the component times 511 truncated toward zero; bits 30-31
// are zero. The word is also the GL_INT_2_10_10_10_REV layout the draw buffers upload.

#include "Math/Vector.h"

#include <cstdint>

namespace tav {

namespace packed_normal_detail {

// Components outside -1..1 are clamped and NaN packs as 0, so any float gives a defined word.
inline uint32_t packComponent(float c)
{
    if (!(c == c))
        c = 0.0f;
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return uint32_t(int32_t(c * 511.0f)) & 0x3FFu;
}

inline float unpackComponent(uint32_t word, int shift)
{
    const int32_t field = int32_t((word >> shift) & 0x3FFu);
    return float(field >= 512 ? field - 1024 : field) / 511.0f;
}

} // namespace packed_normal_detail

inline uint32_t packNormal(const vec3& n)
{
    using namespace packed_normal_detail;
    return packComponent(n.x) | packComponent(n.y) << 10 | packComponent(n.z) << 20;
}

inline vec3 unpackNormal(uint32_t word)
{
    using namespace packed_normal_detail;
    return vec3(unpackComponent(word, 0), unpackComponent(word, 10), unpackComponent(word, 20));
}

} // namespace tav
