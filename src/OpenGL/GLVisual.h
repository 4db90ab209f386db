#pragma once

// tav::GLVisual: the render targets and camera state of one rendered view: the camera mode, which
// the main view switches between orthographic and perspective projection.

#include <cstdint>

namespace tav {

class GLVisual {
public:
    int32_t cameraMode = 0; // 0 orthographic, 1 perspective (the projection uses the field of view)
};

} // namespace tav
