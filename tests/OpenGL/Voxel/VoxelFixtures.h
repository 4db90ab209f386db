#pragma once

// Voxel solids built straight from analytic shapes, the way depth peeling would fill them: on the
// absolute lattice of voxel size s, lattice coordinate k at (k + 0.5) s, each column holding the
// exact depths where its ray enters and leaves the shape.

#include "OpenGL/Voxel/VoxelColumns.h"

#include <functional>
#include <memory>
#include <vector>

namespace tav {
class Mesh;
}

namespace tav::test {

// Entry and exit positions, ascending, of the ray through (p, q) along depth, for one axis: p and
// q are the positions on the axis's column coordinates (u, v), the answer is along its depth w.
using ShapeRays = std::function<std::vector<double>(int axis, double p, double q)>;

// The three sets of the shape within [-extent, extent] on every axis.
std::unique_ptr<VoxelSolid> analyticSolid(const ShapeRays& rays, double voxelSize, double extent);

ShapeRays sphereRays(double radius);
// An axis-aligned box from the origin to `size`.
ShapeRays boxRays(const dvec3& size);

// Surface area of a mesh of triangles, in double.
double surfaceArea(const Mesh& mesh);
// V - E + F of a finished mesh.
int eulerCharacteristic(const Mesh& mesh);

} // namespace tav::test
