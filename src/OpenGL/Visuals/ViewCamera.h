#pragma once

// The view's camera record, copied whole into animation keys and the scene file's camera block.

#include "Math/DirectionFrames.h"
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

    // Switches the camera mode; without `force` an unchanged mode does nothing. Entering the
    // yaw-pitch mode takes the yaw and pitch of the current orientation and rebuilds it from them
    // alone, so any roll is dropped.
    void setMode(int32_t newMode, bool force)
    {
        if (!force && newMode == mode)
            return;
        mode = newMode;
        if (mode != 1)
            return;
        const double* m = orientation.m;
        yaw = std::atan2(m[6], m[0]);
        pitch = std::atan2(m[5], m[4]);
        updateFromYawPitch();
    }

    // Turns the camera: mode 1 adds b to the yaw and a to the pitch; mode 0 turns the orientation
    // further by a about x, then b about y, then c about z; any other mode does nothing.
    void rotateBy(double a, double b, double c)
    {
        if (mode == 1) {
            yaw += b;
            pitch += a;
            updateFromYawPitch();
        } else if (mode == 0) {
            orientation *= rotationFromAngles(a, b, c);
        }
    }

    // The frame of a preview `width` pixels wide in model units: the orientation times the scale,
    // the position divided by the width.
    mat34 previewMatrix(double width) const
    {
        return toMat34(scaledMatrix(orientation, scale), position / width);
    }

    // The camera of a transform: its position, its uniform scale and the turn of its first and
    // third axes; shear and unequal scales are dropped. A mirrored transform (negative determinant)
    // keeps its mirror in the middle axis, so that a mirrored frame comes back as it was stored.
    void setFromMatrix(const mat34& m)
    {
        const dmat3 linear = m.linear();
        scale = matrixUniformScale(linear);
        position = m.translation();
        dvec3 first = linear.axis(0);
        dvec3 third = linear.axis(2);
        orientation = frameFromTwoAxes(first, third, false, dmat3Determinant(linear) < 0.0);
    }
};

// The camera's frame as a transform: its orientation times its uniform scale, then its position.
inline mat34 scaledFrameToMatrix(const ViewCamera& camera)
{
    return toMat34(scaledMatrix(camera.orientation, camera.scale), camera.position);
}

} // namespace tav
