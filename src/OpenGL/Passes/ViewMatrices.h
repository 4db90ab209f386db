#pragma once

// tav::ViewMatrices: the program-wide camera matrices that every draw, pick and shader layer reads.
// The main view's camera set-up writes them every frame (GLView::setupCamera), the visual camera
// operations write them for the eyes of the headset and the faces of the shadow cube, and whoever
// renders for another camera in the middle of a frame saves and restores the whole set.
//
// Convention: a point is a row vector times a matrix (Matrix4 as uploaded, element 4k + i maps
// coordinate k to coordinate i, then a division by w; a mat34 as in Matrix3.h), and "A followed by
// B" applies A first. Not locked: GUI thread only.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"

namespace tav {

// In orthographic views offsetProjection moves depths by this over the far distance, negated.
constexpr double ORTHOGRAPHIC_DEPTH_OFFSET_SCALE = 1.5;

struct ViewMatrices {
    Matrix4 projection;            // camera to clip space
    Matrix4 viewProjection;        // world to clip space: worldToCamera followed by projection
    Matrix4 inverseProjection;     // the identity while projection is singular
    Matrix4 inverseViewProjection; // the identity while viewProjection is singular
    // projection with its depth shifted toward the camera, so that lines and points drawn over
    // surfaces win the depth test; and the same after worldToCamera.
    Matrix4 offsetProjection;
    Matrix4 offsetViewProjection;
    mat34 baseWorldToCamera; // the scene normalisation followed by the camera's frame
    // baseWorldToCamera as the projection needs it: scaled to pixels, and in perspective moved to
    // the image plane (with the lens shift of a depth-of-field sample).
    mat34 worldToCamera;
    mat34 cameraToWorld;          // the inverse of worldToCamera
    dmat3 cameraRotation;         // the camera orientation: world to camera directions
    dmat3 inverseCameraRotation;  // its transpose
    float minViewportSide = 1.0f; // the smaller side of the view, in pixels
    // -1 when the determinant of viewProjection is positive, else +1: the sign that keeps view-space
    // normals facing the camera.
    float handedness = -1.0f;
    // What the main view's setupCamera added to element 14 of projection for offsetProjection; the
    // visual's camera operations leave it (and minViewportSide) as the view set it.
    float depthOffset = 0.0f;

    // offsetProjection = projection with `shift` added to its element 14.
    void offsetDepthBy(double shift);
    // From projection, offsetProjection, worldToCamera and cameraRotation: their inverses, the two
    // view-projections, the inverse view-projection and the handedness, in that order.
    void deriveFromProjection();
};

inline ViewMatrices viewMatrices;

// Screen coordinates [0, 1] to device coordinates [-1, 1] (a point times the matrix), and back.
inline Matrix4 screenToDevice() { return widenToMatrix4(diagonalTransform(2.0, dvec3(-1.0))); }
inline Matrix4 deviceToScreen() { return widenToMatrix4(diagonalTransform(0.5, dvec3(0.5))); }

// A view-space direction in world space, normalised: v times inverseCameraRotation.
inline dvec3 rotateByViewMatrix(const dvec3& v)
{
    return normalizedVec3d(dmat3Transform(v, viewMatrices.inverseCameraRotation));
}
// A world direction in view space, normalised: v times cameraRotation.
inline dvec3 toViewDirection(const dvec3& v) { return normalizedVec3d(dmat3Transform(v, viewMatrices.cameraRotation)); }

} // namespace tav
