#pragma once

// tav::FrameUniforms: the per-frame camera values every shader pass of a frame reads, in single
// precision as they are uploaded. "Screen" space is normalised device space mapped to [0, 1] on
// all three axes (screen = 0.5 ndc + 0.5); matrices follow the row-vector convention of
// ViewMatrices.

#include "OpenGL/Passes/ViewMatrices.h"

#include <array>
#include <cstdint>

namespace tav {

struct FrameUniforms {
    int32_t colorOrPbr = 0; // the render style draws materials (COLOR or PBR)
    Matrix4f iViewToScreen = {};
    Matrix4f iScreenToView = {};
    Matrix4f iWorldToScreen = {};
    Matrix4f iScreenToWorld = {};
    std::array<float, 9> iWorldToScreenRotation = {}; // the camera rotation times the handedness
    std::array<float, 9> iScreenToWorldRotation = {}; // its transpose times the handedness
    std::array<int32_t, 2> viewport = {};             // width and height in pixels

    // The four screen matrices and the two rotations from the camera matrices.
    void setCameraMatrices(const ViewMatrices& matrices);
};

} // namespace tav
