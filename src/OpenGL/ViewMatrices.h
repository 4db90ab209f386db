#pragma once

// tav::ViewMatrices: the program-wide matrices the main view's camera set-up writes every frame
// for drawing and picking (row-vector convention: a point times the matrix): the view-projection
// matrices the element draws use, and the camera rotation camera-facing tools follow.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"

namespace tav {

struct ViewMatrices {
    Matrix4 viewProjection;       // world to clip space
    Matrix4 offsetViewProjection; // the same with the depth offset that keeps lines over surfaces
    dmat3 cameraRotation;         // world to camera directions
    // The transpose of the camera orientation; the identity until the view sets it.
    dmat3 inverseCameraRotation;
    // -1 when the determinant of viewProjection is positive, else +1: the sign that keeps view-space
    // normals facing the camera.
    float handedness = -1.0f;
    Matrix4 inverseProjection;    // clip to view space: the inverse of the projection
    float minViewportSide = 1.0f; // the smaller of the view's width and height, in pixels
};

inline ViewMatrices viewMatrices;

} // namespace tav
