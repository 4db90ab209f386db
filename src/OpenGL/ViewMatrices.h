#pragma once

// tav::ViewMatrices: the program-wide matrices the main view's camera set-up writes every frame
// for drawing and picking. So far the inverse camera rotation, which camera-facing tools follow.

#include "Math/Matrix3.h"

namespace tav {

struct ViewMatrices {
    // The transpose of the camera orientation; the identity until the view sets it.
    dmat3 inverseCameraRotation;
};

inline ViewMatrices viewMatrices;

} // namespace tav
