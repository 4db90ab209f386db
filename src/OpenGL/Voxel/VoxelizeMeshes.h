#pragma once

// An element rebuilt as a voxel surface: each connected component voxelised on the GPU at the
// voxel size and the parts united, so that overlapping components give their union. Needs the
// OpenGL context.

namespace tav {

class Element;
class Mesh;

// A new mesh owned by the caller, in the element's normalised space with identity normalisation,
// or null when the element yields no mesh or no vertices (the caller then leaves the tool as it
// is). Null too, with the error "Voxel size too small for this object" and no GL object made,
// when the voxel size is not a positive number or the grid would exceed the lattice keys, the
// GPU's targets or the read-back pad.
Mesh* voxelizeMeshes(Element* element, double voxelSize);

} // namespace tav
