#pragma once

// The shape of one SDF primitive ray-marched on its own over the current framebuffer, translucent
// and brighter where it turns away from the eye: the hovered SDF tool seen whole, whatever its
// group makes of it. GUI thread, inside a frame, with the view's context current.

#include "Math/Matrix3.h"
#include "Scene/Base/Element.h"

namespace tav {

struct SDFPrimitive;

// The bare shape of `record` (its shell and array, neither clip nor operation) placed by `world`,
// under the camera of viewMatrices. With ids not all zero the program also writes them as object
// ids into draw buffer 1. Nothing is drawn while the SDF programs are not ready or the program
// cannot be enabled.
void drawSDFPrimitive(SDFPrimitive record, const mat34& world, const InstanceIds& ids);

} // namespace tav
