#pragma once

// The closed surface of a voxel solid by marching cubes: every vertex sits at the crossing measured
// along its own edge direction, then the surface is relaxed by one pass of tangential smoothing.

#include "OpenGL/Voxel/VoxelColumns.h"

#include <vector>

namespace tav {

class Mesh;

// set0, set1 and set2 are the axis-0, axis-1 and axis-2 sets of one solid; they are quantised in
// place, so a solid is meshed once. `out` receives a new mesh (data type 0) owned by the caller,
// its positions mapped through set0's transform. An open result is kept and reported once with the
// warning "Mesh with holes!" (unless the quiet flag takes it). False, with `out` null and the
// error "Voxel size too small for this object", when a coordinate leaves the lattice keys' range.
bool meshVoxelColumns(VoxelColumns& set0, VoxelColumns& set1, VoxelColumns& set2, Mesh*& out);

// The raw surface in lattice coordinates, before the transform, the build and the smoothing: the
// sets are quantised and the faces of every cell touching an inside run of set0 are added to
// `mesh` with their edge vertices; the vertices that had no measured crossing and sit at their
// edge's midpoint are listed in `fallbacks` in creation order.
void marchVoxelCells(VoxelColumns& set0, VoxelColumns& set1, VoxelColumns& set2, Mesh& mesh,
                     std::vector<int>& fallbacks);

// Reports "Mesh with holes!" when a half-edge of the finished mesh has no twin.
void reportVoxelMeshHoles(const Mesh& mesh);

} // namespace tav
