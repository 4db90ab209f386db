#pragma once

// The 1-D set operations on the ascending crossing lists of two columns (entries at even, exits
// at odd positions), giving an ascending list. Where the two lists meet at one value, exits are
// taken before entries, so every boundary of the result is output once: intervals that only touch
// give nothing in an intersection and stay two intervals in a union (the layer quantisation of
// the mesher merges them), and a subtraction keeps the shared boundary.

#include "OpenGL/Voxel/VoxelColumns.h"

namespace tav {

void uniteColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out);
void intersectColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out);
// a minus b: a intersected with b's complement between one below the lowest and one above the
// highest value of both.
void subtractColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out);

} // namespace tav
