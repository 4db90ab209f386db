#pragma once

// The view's camera record, copied whole into animation keys and the scene file's camera block.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <algorithm>
#include <cmath>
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

    // The yaw-pitch camera (mode 1) clamps its pitch to ±π/2 and rebuilds its orientation as the
    // yaw turn followed by the pitch turn; any other mode is left alone.
    void updateFromYawPitch()
    {
        if (mode != 1)
            return;
        constexpr double halfPi = 1.57079632679489661923;
        pitch = std::clamp(pitch, -halfPi, halfPi);
        const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        const dmat3 turnYaw{{cy, 0, -sy, 0, 1, 0, sy, 0, cy}};
        const dmat3 turnPitch{{1, 0, 0, 0, cp, sp, 0, -sp, cp}};
        orientation = dmat3Multiply(turnYaw, turnPitch);
    }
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
