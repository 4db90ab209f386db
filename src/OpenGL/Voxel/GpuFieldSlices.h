#pragma once

// A distance field sampled on the GPU one voxel layer at a time and meshed slab by slab
// (FieldSlices.h): a voxel program draws every sample of a layer as one pixel of a tile of a render
// target ("oDistance", with materials also "oColorAlpha", "oLightThick" and "oRoughMetal"); a batch
// of layers, side by side, is drawn and read back whole, and the next batch is drawn while the
// layers read are marched. Needs the OpenGL context.

#include "Math/Vector.h"

#include <functional>

namespace tav {

class Mesh;
class Shader;

// The largest render target side the GPU accepts: the texture and viewport limits.
int maxSliceTarget();

// A new mesh owned by the caller in the box's space, or null. The program is enabled, then
// setParameters sets the field's own uniforms, then "iOffset" (the grid origin) and "iVoxelSize";
// each layer k is drawn with "SDF_slice" = k + 0.5 and "iSliceTile", the target pixel of its
// sample (0, 0), which the program takes off gl_FragCoord.xy. The program's vertex stage is the
// voxel programs' (SliceVertex.h): only the rectangles of samples that are needed are drawn. Null, with the error "Voxel size too
// small for this object" and no GL object made, when the grid cannot be planned (planSliceGrid).
//
// With a positive `lipschitz`, a bound on how much the field changes per unit of length, the field
// is first drawn once per block of cells, at the blocks' centres, and only the blocks the surface
// may cross are drawn, read back and marched (FieldSlices.h): the same mesh, vertex for vertex, as
// the dense pass that 0 asks for, when the bound holds.
Mesh* sliceFieldOnGpu(Shader& program, const dvec3& min, const dvec3& max, double voxelSize, bool materials,
                      const std::function<void()>& setParameters, float lipschitz = 0.0f);

} // namespace tav
