#pragma once

// The view's camera record, copied whole into animation keys and the scene file's camera block.

#include "Math/Matrix3.h"
#include "Math/Rotation.h"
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

    void translate(const dvec3& v) { position = position + v; }

    // The yaw-pitch camera (mode 1) clamps its pitch to ±π/2 and rebuilds its orientation as the
    // yaw turn followed by the pitch turn; any other mode is left alone.
    void updateFromYawPitch()
    {
        if (mode != 1)
            return;
        constexpr double halfPi = 1.57079632679489661923;
        pitch = std::clamp(pitch, -halfPi, halfPi);
        orientation = dmat3Multiply(rotationY(yaw), rotationX(pitch));
    }
};

// The camera's frame as a transform: its orientation times its uniform scale, then its position.
inline mat34 scaledFrameToMatrix(const ViewCamera& camera)
{
    return toMat34(scaledMatrix(camera.orientation, camera.scale), camera.position);
}

// The other way: the camera takes the transform's position, uniform scale and, divided by that
// scale, its turn. A transform without scale keeps the camera's turn and scale.
inline void setScaledFrame(ViewCamera& camera, const mat34& M)
{
    camera.position = M.translation();
    const double scale = matrixUniformScale(M.linear());
    if (!(scale > 0.0))
        return;
    camera.scale = scale;
    camera.orientation = scaledMatrix(M.linear(), 1.0 / scale);
}

} // namespace tav
