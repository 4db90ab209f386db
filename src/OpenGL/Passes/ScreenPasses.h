#pragma once

// The values the SSAO and SSSS passes (Texture2D) compute for their programs.

#include "Math/Matrix4.h"
#include "Math/Vector.h"

namespace tav {

// "ProjectionMatrixInv": (u, v, depth, 1) with u, v, depth in 0..1, mapped to normalised device
// coordinates, then by the inverse projection, then divided by `minSide` (x, y and z): after the
// division by w, the view-space position in units of minSide pixels.
Matrix4f spiralScreenToViewMatrix(const Matrix4& inverseProjection, float minSide);

// "PARAMETERS": (samples, radius / samples², strength), the strength divided by the samples when
// `perSample` (SSAO sums its taps). Tap i of 1 .. samples lies i² times y from the pixel, the last
// at `radius`.
vec3 spiralParameters(float radius, int samples, float strength, bool perSample);

} // namespace tav
