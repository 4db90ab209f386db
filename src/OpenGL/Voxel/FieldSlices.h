#pragma once

// Meshing a sampled distance field one layer at a time: each new layer of samples and the one
// before it bound a slab, marched at once by marching cubes with the vertices interpolated
// linearly along the cell edges. Only two layers are held; with materials every vertex also takes
// the interpolated colour, light, roughness and metalness, carried by the face corners.

#include "Math/Vector.h"

#include <functional>

namespace tav {

class Mesh;

// The sampling grid of a field over a box: N samples per axis (width, height, depth), sample
// (i, j, k) at origin + ((i, j, k) + 0.5) voxelSize.
struct SliceGrid {
    int width = 0, height = 0, depth = 0;
    vec3 origin;
    float voxelSize = 0.0f;
};

// N = int(float(max - min) * float(1 / g)) + 3 per axis, centred on the box. False when g is not a
// finite positive number, or the grid leaves the lattice keys or its two read-back layers
// (8 bytes a sample, 88 with materials) exceed scratch pad 0; `maxTarget` bounds width and height.
bool planSliceGrid(const dvec3& min, const dvec3& max, double voxelSize, bool materials, int maxTarget,
                   SliceGrid& grid);

// One layer of samples, row by row (sample (x, y) at y * width + x).
struct FieldLayer {
    float* distance = nullptr;
    vec4* colour = nullptr;
    vec4* light = nullptr;
    vec2* roughMetal = nullptr;
};

// Fills layer k (the material arrays only with materials).
using FillFieldLayer = std::function<void(int k, FieldLayer& layer)>;

// A new mesh owned by the caller, in the grid's space: data type 1 with materials, else 0. A sample
// below 0 is inside, one of exactly 0 outside. An open result is reported with "Mesh with holes!"
// (unless the quiet flag takes it). Null, with the error "Voxel size too small for this object",
// when the per-vertex materials would exceed scratch pad 1.
Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const FillFieldLayer& fill);

} // namespace tav
