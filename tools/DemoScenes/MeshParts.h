#pragma once

// Plain mesh objects placed by the box they fill: the demo scenes size shared primitive meshes
// into bars, limbs and heads whatever the meshes' own normalisation.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"

namespace tav {
class Element;
class Tool;
} // namespace tav

namespace tav::demo {

// The unit cube and the sphere the parts share, made once per call.
Shared<Element> makeCubePart();
Shared<Element> makeSpherePart();

// A plain object under parent carrying the mesh, stretched so that the mesh's normalised box has
// the half extents along the rotation's axes, centred at the world position, in the colour.
Tool* addMeshPart(Tool* parent, const Shared<Element>& mesh, const dvec3& halfExtents, const dmat3& rotation,
                  const dvec3& centre, const vec4& colour);

} // namespace tav::demo
