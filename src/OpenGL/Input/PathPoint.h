#pragma once

// tav::PathPoint: one sample of a drawn or sculpted stroke, in the model space of the object it
// was taken on.

#include "Math/Vector.h"
#include "Scene/Base/Material.h"

#include <cstdint>

namespace tav {

struct PathPoint {
    int32_t tag = 3;                                  // draw point tag 0, 1 or 2; 3 when untagged
    vec2 pixel;                                       // pixel position
    int32_t reserved = 0;                             // always 0
    vec3 position;                                    // model-space position
    vec3 normal;                                      // unit normal
    float radius = 0.0f;                              // brush radius in model space
    MaterialWords material = Material::DEFAULT_WORDS; // paint material at sample time
    int32_t channelMask = 0xFFFF;                     // paint channel mask at sample time
    int32_t instanceId = 0;                           // 1-based instance id of the picked object
    int32_t componentHigh = 0;
    int32_t componentLow = 0;
    int32_t idWord0 = 0;
    int32_t idWord1 = 0;
    float pressure = 1.0f; // pen pressure, 1 without a pen
};

} // namespace tav
