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

// The camera's frame as a transform: its orientation times its uniform scale, then its position.
inline mat34 scaledFrameToMatrix(const ViewCamera& camera)
{
    dmat3 scaled = camera.orientation;
    for (double& element : scaled.m)
        element *= camera.scale;
    return toMat34(scaled, camera.position);
}

} // namespace tav
