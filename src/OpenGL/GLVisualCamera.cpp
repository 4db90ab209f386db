#include "OpenGL/GLVisual.h"

#include "OpenGL/ViewMatrices.h"

#include <algorithm>

namespace tav {

namespace {

// The depth shift of the offset projection for a camera given its projection.
constexpr double CAMERA_DEPTH_OFFSET = 0.0002;
// The orthographic image is the smaller side less this margin, in pixels, wide at scale 1.
constexpr int ORTHOGRAPHIC_MARGIN = 2;

} // namespace

void GLVisual::setCamera(const ViewCamera& camera, const Matrix4& projection, const mat34& extra)
{
    cameraMode = 1;
    ViewMatrices& v = viewMatrices;
    v.projection = projection;
    v.cameraRotation = camera.orientation;
    v.baseWorldToCamera = composeTransforms(extra, scaledFrameToMatrix(camera));
    v.worldToCamera = v.baseWorldToCamera;
    v.offsetProjection = projection;
    v.offsetProjection[14] -= CAMERA_DEPTH_OFFSET;
    v.deriveFromProjection();
}

void GLVisual::setOrthographicCamera(const ViewCamera& camera, float far)
{
    farDistance = far;
    ViewMatrices& v = viewMatrices;
    Matrix4 projection;
    std::fill(std::begin(projection.m), std::end(projection.m), 0.0);
    projection[0] = 1.0 / double(float(Width) * 0.5f);
    projection[5] = 1.0 / double(float(Height) * 0.5f);
    projection[10] = 1.0 / -double(far);
    projection[15] = 1.0;
    v.projection = projection;
    v.cameraRotation = camera.orientation;
    v.baseWorldToCamera = scaledFrameToMatrix(camera);

    const double pixels = double(std::min(Width, Height) - ORTHOGRAPHIC_MARGIN);
    v.worldToCamera = v.baseWorldToCamera;
    for (int i = 0; i < 9; ++i)
        v.worldToCamera[i] *= pixels;
    v.offsetProjection = projection;
    v.offsetProjection[14] += ORTHOGRAPHIC_DEPTH_OFFSET_SCALE / -double(far);
    v.deriveFromProjection();
}

} // namespace tav
