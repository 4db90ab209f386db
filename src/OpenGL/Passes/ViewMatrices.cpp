/*
 * Computes the shifted projection and then the matrices derived from the camera's inputs;
 * offsetDepthBy() has to run before deriveFromProjection(), which reads offsetProjection.
 */
#include "OpenGL/Passes/ViewMatrices.h"

namespace tav {

void ViewMatrices::offsetDepthBy(double shift)
{
    offsetProjection = projection;
    // Element 14 = 4*3 + 2 carries w into clip z, so x and y stay unchanged.
    offsetProjection[14] += shift;
}

void ViewMatrices::deriveFromProjection()
{
    inverseProjection = projection.inverse();
    cameraToWorld = mat34Inverse(worldToCamera);
    inverseCameraRotation = dmat3Transpose(cameraRotation);
    viewProjection = transformTimesMatrix4(worldToCamera, projection);
    inverseViewProjection = viewProjection.inverse();
    offsetViewProjection = transformTimesMatrix4(worldToCamera, offsetProjection);
    handedness = viewProjection.determinant() > 0.0 ? -1.0f : 1.0f;
}

} // namespace tav
