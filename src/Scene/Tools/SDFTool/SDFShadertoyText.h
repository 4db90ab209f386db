#pragma once

// The text of a shader playground's "Common" tab for one SDF group: a few constants the user may
// edit, the number of primitives, the packed primitive data as a value(int) function of vec4
// entries, and the group box's size. The playground's template shader evaluates the group from it.

#include "Math/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// The program's address in the banner.
extern const char* const SHADERTOY_EXPORT_ADDRESS;

struct ShadertoyCommon {
    int bezierSegments = 8;    // the render setting; the text asks for four times as many
    int iterations = 50;       // the SDF iterations setting as entered
    float correction = 1.0f;   // between 0 and 1
    int primitives = 0;        // N
    // 14 entries per primitive, each four words.
    std::vector<std::array<uint32_t, 4>> values;
    dvec3 boxExtent;           // max - min of the group box
};

// One word as "0x" and lowercase hexadecimal, or in decimal when that is shorter.
std::string shadertoyWord(uint32_t word);

std::string shadertoyCommonText(const ShadertoyCommon& common);

} // namespace tav
