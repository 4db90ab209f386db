#pragma once

// tav::GLView: the program's one main 3D view, reached through `mainView`: its camera, its light and
// the projection settings that the scene file keeps in its view and render options.

#include "Math/Vector.h"
#include "OpenGL/GLVisual.h"
#include "OpenGL/ViewCamera.h"

namespace tav {

class GLView : public GLVisual {
public:
    ViewCamera camera;
    float shadowStrength = 0.5f;
    // The light position set by the user, in world space; it moves with the scene when the scene
    // is re-centred.
    dvec3 lightBasePosition;
    float lightRadius = 0.03f;
    bool showLightSource = true;
    bool rotateLight = false;
    float lightRotateSpeed = 0.1f; // radians per second while rotateLight is set
    float fieldOfView = 75.0f;     // degrees, used in camera mode 1
};

// Set by the viewport widget that owns the view; null while there is none.
inline GLView* mainView = nullptr;

} // namespace tav
