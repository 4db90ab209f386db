#pragma once

// The view's camera record, copied whole into animation keys and the scene file's camera block.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <cstdint>

namespace tav {

struct ViewCamera {
    // 0: free camera turned by three angles; 1: yaw-and-pitch camera rebuilt from yaw and pitch.
    int32_t mode = 0;
    dmat3 orientation;
    dvec3 position;
    double scale = 1.0;
    double yaw = 0.0;   // radians, mode 1
    double pitch = 0.0; // radians, mode 1, within ±π/2
};

} // namespace tav
