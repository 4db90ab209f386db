#pragma once

// tav::GLVisual: the render targets and camera state of one rendered view: its size in pixels and
// the camera mode, which the main view switches between orthographic and perspective projection.

#include <cstdint>

namespace tav {

class GLVisual {
public:
    int Width = 0;
    int Height = 0;
    int32_t cameraMode = 0; // 0 orthographic, 1 perspective (the projection uses the field of view)
};

} // namespace tav
