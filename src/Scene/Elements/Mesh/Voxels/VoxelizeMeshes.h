#pragma once

// An element rebuilt as a voxel surface: each connected component voxelised on the GPU at the
// voxel size and the parts united. Needs the OpenGL context.

namespace tav {

class Element;
class Mesh;

// A new mesh owned by the caller, or null when the element yields no mesh (the caller then leaves
// the tool as it is). The GPU voxeliser comes with the voxel solids; until then every element
// yields none.
Mesh* voxelizeMeshes(Element* element, double voxelSize);

} // namespace tav
