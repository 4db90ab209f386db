#pragma once

// Matrices of the head-mounted display: the runtime's row-major float 4x4 (the translation in the
// fourth column, points as column vectors) into the program's double matrices, the pose, view and
// projection matrices of the headset frame, and the two-hand grab.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"
#include "Math/Vector.h"
#include "OpenGL/Headset/HmdRuntime.h"

// A row-major float 4x4 as the runtime gives and takes it.
struct HmdMatrix4f {
    float M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The double 4x4 whose element [4i + j] is M[j][i].
inline Matrix4 ovrMatrixToMatrix4(const float (&M)[4][4])
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = M[j][i];
    return r;
}

// The transform whose axis k is column k of M's 3x3 part and whose translation is M's fourth column.
inline mat34 ovrMatrixToMat34(const float (&M)[4][4])
{
    const Matrix4 wide = ovrMatrixToMatrix4(M);
    mat34 r;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            r.m[3 * k + i] = wide.m[4 * k + i];
    return r;
}

// Where the controller's ray meets the in-headset panel, in the panel's 512 x 512 GUI pixels: the
// ray runs from the controller along minus its third axis; the panel lies in the x-y plane of its
// pose, its quad spanning size · ((0, 0) − offset) to size · ((1, 1) − offset) with `placement` =
// (x offset, y offset, size), texture v up. (−1, −1) for a ray parallel to the panel.
vec2 vrPanelPointer(const HmdMatrix4f& panel, const vec3& placement, const HmdMatrix4f& controller);

// The rotation of the pose's quaternion in the 3x3 part, its position in the fourth column.
HmdMatrix4f poseMatrix(const tav::HmdPose& pose);
// The inner pose (relative to the outer one) in the outer pose's space: an eye's pose from the
// head's pose and the eye's offset.
tav::HmdPose composePoses(const tav::HmdPose& outer, const tav::HmdPose& inner);
// v / |v|; the zero vector for a zero vector.
vec3 unitVec3f(const vec3& v);
// The view matrix of an eye at `eye` looking at `target`: rows (x, -x.eye), (y, -y.eye), (z, -z.eye),
// (0, 0, 0, 1) with z = unit(eye - target), x = unit(up x z), y = z x x.
HmdMatrix4f viewLookAt(const vec3& eye, const vec3& target, const vec3& up);
// A . B.
HmdMatrix4f mat4Multiply(const HmdMatrix4f& A, const HmdMatrix4f& B);
// The off-axis perspective of the field of view's four tangents, right-handed (looking along -z),
// depth in OpenGL's clip range (-w at `near`, +w at `far`).
HmdMatrix4f eyeProjection(const tav::HmdFov& fov, float near, float far);
// The projection terms the runtime's reprojection reads.
tav::HmdTimewarpProjection timewarpProjection(const HmdMatrix4f& projection);

// The similarity that carries the previous pair of controller poses onto the current pair (each a
// pose matrix: position in the fourth column, up axis in the second), as p' = p R + t in `out`;
// answers its scale. The frame of a pair is its grip line and the up axes' sum without its part
// along that line. Two previous positions on one point answer 1 with the identity; a pair frame
// that has no direction (up axes summing along the line) keeps the identity rotation.
double vrTwoHandTransform(const HmdMatrix4f& prevA, const HmdMatrix4f& prevB, const HmdMatrix4f& curA,
                          const HmdMatrix4f& curB, mat34& out);
