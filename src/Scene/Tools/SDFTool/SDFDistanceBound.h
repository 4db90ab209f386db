#pragma once

// How fast the distance of an SDF group can change: a bound L with |d(p) - d(q)| <= L |p - q| for
// the field the voxel programs evaluate from a group's arrays, which lets a bake skip whatever lies
// farther from the surface than the distance at a nearby point allows.

namespace tav {

struct SDFGroupArrays;

// The bound for the arrays of one upload (SDFTool::uploadedArrays), combined as the fold or, with
// `operationProgram`, through their operation program. 0 when no bound is known: a shape whose
// distance stretches (the ellipsoid, the two-radius capsule, the helices) or is cut at array
// copies, or a bound too large to spare any work.
float sdfGroupDistanceBound(const SDFGroupArrays& arrays, bool operationProgram);

} // namespace tav
