#include "OpenGL/Visuals/GLVisual.h"

#include "Math/ProjectionMatrices.h"
#include "OpenGL/Passes/ViewMatrices.h"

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
    v.offsetDepthBy(-CAMERA_DEPTH_OFFSET);
    v.deriveFromProjection();
}

void GLVisual::setOrthographicCamera(const ViewCamera& camera, float far)
{
    farDistance = far;
    ViewMatrices& v = viewMatrices;
    orthographicMatrix(v.projection, -Width / 2.0, Width / 2.0, -Height / 2.0, Height / 2.0, double(far), -double(far));
    v.cameraRotation = camera.orientation;
    v.baseWorldToCamera = scaledFrameToMatrix(camera);

    const double pixels = double(std::min(Width, Height) - ORTHOGRAPHIC_MARGIN);
    v.worldToCamera = v.baseWorldToCamera;
    for (int i = 0; i < 9; ++i)
        v.worldToCamera[i] *= pixels;
    v.offsetDepthBy(ORTHOGRAPHIC_DEPTH_OFFSET_SCALE / -double(far));
    v.deriveFromProjection();
}

} // namespace tav
