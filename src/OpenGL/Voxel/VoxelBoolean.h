#pragma once

// Two elements combined as voxel solids: each voxelised on one lattice of the voxel size, the
// second placed into the first's space, combined column by column, and the result meshed. Needs
// the OpenGL context.

#include "Math/Matrix3.h"

namespace tav {

class Element;
class Mesh;

// The operations, numbered as the view's voxel actions (action code minus 166).
enum VoxelOperation : int { VOXEL_UNION = 0, VOXEL_INTERSECTION = 1, VOXEL_SUBTRACTION = 2 };

// A new mesh owned by the caller, always (possibly empty), in a's normalised space with identity
// normalisation. The placements map each element's normalised space to the world; component -1
// takes a whole element. Another operation code answers a alone, meshed. An element without mesh
// geometry gives an empty solid. When either grid cannot be peeled (see planDepthPeel) the error
// "Voxel size too small for this object" is logged and the answer is a copy of a's mesh, with no
// GL object made.
Mesh* voxelBoolean(Element* a, Element* b, const mat34& placementA, const mat34& placementB, double voxelSize,
                   int operation, int componentA, int componentB);

} // namespace tav
