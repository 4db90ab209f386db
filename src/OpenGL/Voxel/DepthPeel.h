#pragma once

// Mesh voxelisation by depth peeling: an element's surface rendered along the three coordinate
// axes, one peel pass per surface layer, every crossing of every pixel ray recorded as a column
// crossing of the solid's three sets. Needs the OpenGL context.

#include "Math/Matrix3.h"
#include "OpenGL/Voxel/VoxelColumns.h"

namespace tav {

class Element;
class Mesh;

dvec3 floorVec3(const dvec3& v);

// The transform of the axis-F set on the lattice of voxel size s: its (u, v, w) back to (x, y, z),
// then to s ((x, y, z) + 0.5).
mat34 voxelSetTransform(int F, double s);

// The lattice window of one element at voxel size s: two empty layers below and three above the
// vertices mapped by M, per axis.
struct PeelGrid {
    dvec3 lo, hi, size;
};

enum class PeelPlan { Ready, NoGeometry, TooLarge };

// The grid of the element's vertices under M, and whether it can be peeled: TooLarge when the
// voxel size is not a finite positive number, a lattice coordinate leaves the range of the cell
// keys, a render target exceeds the GPU's texture or viewport size, or a read-back layer exceeds
// its scratch pad. Needs the context for the GPU limits.
PeelPlan planDepthPeel(Element* element, const mat34& M, double voxelSize, PeelGrid& grid);
PeelPlan planDepthPeel(const Mesh* mesh, const mat34& M, double voxelSize, PeelGrid& grid);

// Peels the element (component -1) or only the faces of one connected component of it into the
// three sets (axes 0, 1, 2): each set's columns receive the crossings in ascending order and its
// transform maps its (u, v, w) to the rendering space. False, with the sets unchanged, unless
// planDepthPeel answers Ready.
bool depthPeelColumns(VoxelSolid& solid, Element* element, const mat34& M, double voxelSize, int component);

} // namespace tav
