#pragma once

// tav::GLView: the program's one main 3D view, reached through `mainView`. So far the user's light
// position, which moves with the scene when the scene is re-centred.

#include "Math/Vector.h"

namespace tav {

class GLView {
public:
    // The light position set by the user, in world space.
    dvec3 lightBasePosition;
};

// Set by the viewport widget that owns the view; null while there is none.
inline GLView* mainView = nullptr;

} // namespace tav
