/*
 * Derives the screen-space uniforms from the camera matrices, forming each product before it is
 * converted to float.
 */
#include "OpenGL/Passes/FrameUniforms.h"

namespace tav {

namespace {

std::array<float, 9> scaledRotation(const dmat3& rotation, float sign)
{
    std::array<float, 9> r;
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = float(rotation.m[i] * double(sign));
    return r;
}

} // namespace

void FrameUniforms::setCameraMatrices(const ViewMatrices& matrices)
{
    const Matrix4 toScreen = deviceToScreen();
    const Matrix4 fromScreen = screenToDevice();
    // With row vectors the left factor acts first: projection, then the mapping to 0..1. The
    // inverse undoes them in the opposite order.
    iViewToScreen = toFloatMatrix4(matrices.projection * toScreen);
    iScreenToView = toFloatMatrix4(fromScreen * matrices.inverseProjection);
    iWorldToScreen = toFloatMatrix4(matrices.viewProjection * toScreen);
    iScreenToWorld = toFloatMatrix4(fromScreen * matrices.inverseViewProjection);
    // Both rotations take the same sign, so for 1 or -1 they stay inverse to each other.
    iWorldToScreenRotation = scaledRotation(matrices.cameraRotation, matrices.handedness);
    iScreenToWorldRotation = scaledRotation(matrices.inverseCameraRotation, matrices.handedness);
}

} // namespace tav
