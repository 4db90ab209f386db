#pragma once

// A chain of nested tools reaching toward a target, as a limb follows a dragged hand: the tools'
// pivot points are the joints of a polyline of fixed segment lengths, solved toward the target by
// backward and forward reaching passes, and each tool turns about its pivot so that its segment
// follows the solved polyline.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <vector>

namespace tav {

class Tool;

// chain runs from the topmost ancestor to the dragged tool (tool j + 1 a child of tool j); frames[j]
// maps the coordinates of tool j's parent to the world. Turns the tools (rotateAboutAxis, which
// applies their rotation constraints, without their linked copies) so that the world point `end`
// on the last tool moves toward `target`, in exactly 30 iterations, and replaces frames[1..] by the
// frames that follow. The topmost pivot never moves; a tool whose pivot coincides with the next
// joint is never turned. An empty chain does nothing.
void placeTransformsAlongPolyline(const std::vector<Tool*>& chain, std::vector<mat34>& frames, const vec3& end,
                                  const vec3& target);

} // namespace tav
