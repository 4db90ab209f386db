#pragma once

// tav::SDFInstance: one entry of an SDF group root's per-frame lists: a member of the group as the
// frame's walk met it, or an instanced copy of an SDF tool that an instancer placed in the group
// (a tool previewed on a picked member, say), with the priority and brackets the copy takes there.
// The lists live for one frame.

#include "Math/Matrix3.h"

#include <cstdint>

namespace tav {

class SDFTool;

struct SDFInstance {
    SDFTool* tool = nullptr;
    // The tool's display matrix in this frame.
    mat34 matrix;
    // The tool's row in the frame's instance lists, or the copy's.
    int32_t index = 0;
    // For instanced copies (and tools instancedElsewhere) only; a member takes its record's.
    int16_t priority = 0;
    int16_t groupCount = 0;
    // 1 for an instanced copy.
    uint8_t extra = 0;
};

// The first instanced SDF copy registered in this frame (no tool while there is none), and the one
// of the frame before, which the frame's set-up moved aside (startSDFInstanceFrame).
extern SDFInstance firstSDFInstance;
extern SDFInstance previousFirstSDFInstance;

// The frames begun so far: the group roots' lists of instanced copies hold those of one frame.
extern int32_t sdfInstanceFrame;

// At the start of a frame: the current slot moves to the previous one and is cleared, and a new
// frame of instanced copies begins.
void startSDFInstanceFrame();

} // namespace tav
