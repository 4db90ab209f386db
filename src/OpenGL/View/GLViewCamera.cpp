// The view's camera set-up: the projection of each camera mode with its accumulation jitter and
// depth-of-field lens samples, the light of the frame, and the conversions between pixels and the
// world that picking and the brushes use.

#include "OpenGL/View/GLView.h"

#include "Math/Angles.h"
#include "Math/ProjectionMatrices.h"
#include "Math/Rotation.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/View/AccumulationSamples.h"
#include "Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The depth offset of perspective views is the field of view in degrees over this.
constexpr float FIELD_OF_VIEW_PER_DEPTH_OFFSET = 5000.0f;
// Perspective lens offsets in pixels per unit of dofSize.
constexpr double PERSPECTIVE_LENS_PIXELS = 100.0;
// The orthographic lens tilt: the lines of sight lean by atan2(sample length * dofSize, this).
constexpr double ORTHOGRAPHIC_LENS_RUN = 30.0;

// A pixel (origin at the bottom left) and a depth-buffer value of a view as a point of normalised
// device space.
dvec3 deviceCoordinates(double x, double y, double depth, int width, int height)
{
    return dvec3(x / width * 2.0 - 1.0, y / height * 2.0 - 1.0, 2.0 * depth - 1.0);
}

mat34 scaledTransform(const mat34& transform, double scale)
{
    return transformTimesMatrix3(transform, diagonalMatrix3d(scale));
}

} // namespace

void GLView::setupCamera(bool noJitter)
{
    ViewMatrices& matrices = viewMatrices;
    const double sigma = farDistance > 0.0f ? -1.0 : 1.0;
    focalLength = float(sigma * (Width / 2.0) / std::tan(double(fieldOfView) * PI / 180.0 * 0.5));
    matrices.minViewportSide = minViewportSide();

    if (accumulate) {
        lightPosition = lightBasePosition + randomPointInBall(lightRadius);
    } else {
        if (rotateLight) {
            const double angle = double(lightRotateSpeed) * Rendering::instance().TimeStep;
            const dmat3 turn = rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(angle), std::cos(angle));
            lightBasePosition = dmat3Transform(lightBasePosition, turn);
        }
        lightPosition = lightBasePosition;
    }

    matrices.cameraRotation = camera.orientation;
    const Scene& scene = Scene::instance();
    matrices.baseWorldToCamera =
        composeTransforms(inverseScaleTranslateMatrix(scene.centre, scene.radius), scaledFrameToMatrix(camera));

    const bool jitter = !noJitter && accumulate && jitterMode != 0;
    const dvec2 offset = jitter ? randomJitterOffset() : dvec2();
    const bool depthOfField = jitter && jitterMode == 2;
    if (cameraMode == 0)
        setupOrthographicProjection(offset, depthOfField);
    else
        setupPerspectiveProjection(offset, depthOfField);
    matrices.deriveFromProjection();
}

void GLView::setupOrthographicProjection(const dvec2& offset, bool depthOfField)
{
    ViewMatrices& matrices = viewMatrices;
    const double hw = Width / 2.0, hh = Height / 2.0, far = farDistance;
    Matrix4 projection;
    orthographicMatrix(projection, offset.x - hw, offset.x + hw, offset.y - hh, offset.y + hh, far, -far);
    if (depthOfField) {
        // Tilt the lines of sight about the plane at the depth under the mouse, which stays sharp.
        const dvec2 s = apertureSample(frameCounter, true).point;
        const double psi = std::atan2(s.y, s.x);
        const double t = std::tan(std::atan2(length(s) * double(dofSize), ORTHOGRAPHIC_LENS_RUN));
        const double focus = (2.0 * double(Rendering::instance().MouseDepth) - 1.0) * far;
        Matrix4 shear;
        shear[8] = std::cos(psi) * t;
        shear[9] = std::sin(psi) * t;
        shear[12] = focus * std::cos(psi) * t;
        shear[13] = focus * std::sin(psi) * t;
        projection = shear * projection;
    }
    matrices.projection = projection;
    const double depthShift = ORTHOGRAPHIC_DEPTH_OFFSET_SCALE / -far;
    matrices.depthOffset = float(depthShift);
    matrices.offsetDepthBy(depthShift);
    matrices.worldToCamera = scaledTransform(matrices.baseWorldToCamera, matrices.minViewportSide);
}

void GLView::setupPerspectiveProjection(const dvec2& offset, bool depthOfField)
{
    ViewMatrices& matrices = viewMatrices;
    const double hw = Width / 2.0, hh = Height / 2.0;
    const double nearZ = -double(nearDistance), farZ = -double(farDistance);
    const double perPixel = nearZ / double(focalLength); // frustum half-extent per pixel at the near plane
    dvec2 lens;
    if (depthOfField) {
        const dvec2 s = apertureSample(frameCounter, false).point;
        const int q = Height != 0 ? Width / Height : 0; // 0 in portrait views: horizontal blur only
        lens = PERSPECTIVE_LENS_PIXELS * double(dofSize) * dvec2(s.x, q * s.y);
    }
    const dvec2 shift = offset + lens;
    Matrix4 projection;
    perspectiveMatrix(projection, (shift.x - hw) * perPixel, (shift.x + hw) * perPixel, (shift.y - hh) * perPixel,
                      (shift.y + hh) * perPixel, nearZ, farZ);
    dvec2 cameraShift;
    if (depthOfField) {
        // Move the camera against the lens offset so that the plane under the mouse stays in place.
        const Rendering& rendering = Rendering::instance();
        const dvec3 ndc = deviceCoordinates(rendering.MousePosition.x, rendering.MousePosition.y, rendering.MouseDepth,
                                            Width, Height);
        const double focusDepth = projectPoint(projection.inverse(), ndc).z;
        cameraShift = -(focusDepth / double(focalLength)) * lens;
    }
    matrices.projection = projection;
    matrices.depthOffset = -fieldOfView / FIELD_OF_VIEW_PER_DEPTH_OFFSET;
    matrices.offsetDepthBy(double(matrices.depthOffset));
    const mat34 toImagePlane = toMat34(dmat3(), dvec3(cameraShift.x, cameraShift.y, double(focalLength)));
    matrices.worldToCamera =
        composeTransforms(scaledTransform(matrices.baseWorldToCamera, matrices.minViewportSide), toImagePlane);
}

dvec3 GLView::unproject(double x, double y, double depth) const
{
    return projectPoint(viewMatrices.inverseViewProjection, deviceCoordinates(x, y, depth, Width, Height));
}

dvec3 GLView::unprojectViewDepth(double x, double y, double z) const
{
    const double a = depthRangeStart(), b = depthRangeEnd();
    return unproject(x, y, (z - a) / (b - a));
}

dvec3 GLView::project(const dvec3& world) const
{
    const dvec3 p = projectPoint(viewMatrices.viewProjection, world);
    const double a = depthRangeStart(), b = depthRangeEnd();
    return dvec3((p.x + 1.0) * 0.5 * Width, (p.y + 1.0) * 0.5 * Height, a + (b - a) * (p.z + 1.0) * 0.5);
}

float GLView::referenceDepth() const
{
    const double z = cameraMode == 1 ? double(focalLength) : 0.0;
    const dvec3 p = projectPoint(viewMatrices.projection, dvec3(0.0, 0.0, z));
    return float((p.z + 1.0) * 0.5);
}

float GLView::depthRangeStart() const
{
    switch (cameraMode) {
    case 0: return farDistance;
    case 1: return -nearDistance;
    default: return 0.0f;
    }
}

float GLView::depthRangeEnd() const { return -farDistance; }

float GLView::minViewportSide() const { return float(std::min(Width, Height)); }

vec3 GLView::brushScaleVector(bool lockedAllowed) const { return pixelWorldVector(referenceDepth(), lockedAllowed); }

vec3 GLView::pixelWorldVector(float depth, bool lockedAllowed) const
{
    if (lockedAllowed && brushSizeLocked)
        return lockedBrushVector;
    return toVec3(unproject(1.0, 0.0, depth) - unproject(0.0, 0.0, depth));
}

} // namespace tav
