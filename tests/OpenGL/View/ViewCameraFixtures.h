#pragma once

// A settings-only view (no targets, no scene of its own) with a turned, scaled and moved camera
// over a scene normalised about an off-centre sphere, for the camera set-up tests. The program-wide
// state the set-up reads and writes (the view matrices, the scene sphere, the mouse values, the
// time step, the brush lock) is restored after each test.

#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Scene.h"

#include <gtest/gtest.h>

namespace tav::test {

// GLVisual::cameraMode.
constexpr int32_t ORTHOGRAPHIC = 0;
constexpr int32_t PERSPECTIVE = 1;

class ViewCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scene& scene = Scene::instance();
        savedCentre = scene.centre;
        savedRadius = scene.radius;
        scene.centre = dvec3(3, -1, 2);
        scene.radius = 4;
        view.Width = 1920;
        view.Height = 1080;
        view.camera.orientation = dmat3Multiply(rotationX(0.4), rotationZ(-0.7));
        view.camera.position = dvec3(0.1, -0.2, 0.3);
        view.camera.scale = 1.5;
    }

    void TearDown() override
    {
        Scene& scene = Scene::instance();
        scene.centre = savedCentre;
        scene.radius = savedRadius;
        viewMatrices = savedMatrices;
        Rendering::instance().MousePosition = savedMouse;
        Rendering::instance().MouseDepth = savedMouseDepth;
        Rendering::instance().TimeStep = savedTimeStep;
        brushSizeLocked = savedLock;
    }

    // The camera mode of the view (0 orthographic, 1 perspective) and the plain matrices of it.
    const ViewMatrices& plainMatrices(int32_t mode)
    {
        view.cameraMode = mode;
        view.setupCamera(true);
        return viewMatrices;
    }

    GLView view;

private:
    ViewMatrices savedMatrices = viewMatrices;
    dvec3 savedCentre;
    double savedRadius = 1.0;
    vec2 savedMouse = Rendering::instance().MousePosition;
    float savedMouseDepth = Rendering::instance().MouseDepth;
    double savedTimeStep = Rendering::instance().TimeStep;
    bool savedLock = brushSizeLocked;
};

// Every member of the two sets equal, element by element.
inline bool sameMatrices(const ViewMatrices& a, const ViewMatrices& b)
{
    return a.projection == b.projection && a.viewProjection == b.viewProjection
        && a.inverseProjection == b.inverseProjection && a.inverseViewProjection == b.inverseViewProjection
        && a.offsetProjection == b.offsetProjection && a.offsetViewProjection == b.offsetViewProjection
        && a.baseWorldToCamera == b.baseWorldToCamera && a.worldToCamera == b.worldToCamera
        && a.cameraToWorld == b.cameraToWorld && a.cameraRotation == b.cameraRotation
        && a.inverseCameraRotation == b.inverseCameraRotation && a.minViewportSide == b.minViewportSide
        && a.handedness == b.handedness && a.depthOffset == b.depthOffset;
}

} // namespace tav::test
