#pragma once

// Meshing a sampled distance field one layer at a time: each layer of samples and the one before it
// bound a slab of cells, marched by marching cubes with the vertices interpolated linearly along
// the cell edges. A run of layers is held at once (as many as the pad takes, up to 64), and its
// slabs are marched together on the worker threads (SlabMarcher.h); with materials every vertex
// also takes the interpolated colour, light, roughness and metalness, carried by the face corners.

#include "Math/Vector.h"

#include <cstdint>
#include <functional>
#include <vector>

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

// Samples x0..x1 - 1 of rows y0..y1 - 1 of one layer.
struct SliceRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills the given rectangles of layer k; the rest of the layer is never read.
using FillFieldRects = std::function<void(int k, FieldLayer& layer, const std::vector<SliceRect>& rects)>;

// The grid's cells in cubes of `size` per axis (the last ones cut at the grid's end). A block is
// active when the surface may cross one of its cells; the cells of the others all have corners of one
// sign and are never marched, nor their samples filled.
struct SliceBlocks {
    // The sizes of a sparse bake: its first, coarse look at the field, and the blocks it marches.
    static constexpr int COARSE_SIZE = 16, FINE_SIZE = 4;
    int size = 1;
    int nx = 0, ny = 0, nz = 0;
    // Indexed (bz * ny + by) * nx + bx.
    std::vector<uint8_t> active;

    // Every block of the grid active: the dense bake.
    static SliceBlocks all(const SliceGrid& grid, int size);
    bool isActive(int bx, int by, int bz) const
    {
        return active[(size_t(bz) * size_t(ny) + size_t(by)) * size_t(nx) + size_t(bx)] != 0;
    }
};

// The blocks of `size` (a divisor of coarse's) within the active blocks of coarse.
SliceBlocks refineSliceBlocks(const SliceGrid& grid, const SliceBlocks& coarse, int size);

// The grid of the centres of the blocks (sample coordinates b size + size / 2), one sample a block.
SliceGrid blockCentreGrid(const SliceGrid& grid, int size);

// Per row of the layer bz of blocks, each run of active blocks as a rectangle of the centre grid.
void activeBlockRects(const SliceBlocks& blocks, int bz, std::vector<SliceRect>& rects);

// The samples layer k must fill: those of the active blocks of the cells k - 1 (whose upper layer
// it is) and of the cells k (whose lower one), each block's up to the next block's first.
void sliceLayerRects(const SliceGrid& grid, const SliceBlocks& blocks, int k, std::vector<SliceRect>& rects);

// Leaves active only the blocks whose centre distance (one a block, ordered as SliceBlocks::active)
// leaves the surface within reach of their samples, for a field that changes by at most `lipschitz`
// per unit of length. A quarter voxel more absorbs the error of the field's single-precision
// evaluation; a distance that is not a number leaves its block active. Inactive blocks' distances
// are not read.
void classifySliceBlocks(const SliceGrid& grid, const float* centreDistances, float lipschitz, SliceBlocks& blocks);

// A new mesh owned by the caller, in the grid's space: data type 1 with materials, else 0. A sample
// below 0 is inside, one of exactly 0 outside. An open result is reported with "Mesh with holes!"
// (unless the quiet flag takes it). Null, with the error "Voxel size too small for this object",
// when the per-vertex materials would exceed scratch pad 1.
Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const FillFieldLayer& fill);

// The same mesh, vertex for vertex, from the active blocks alone: only their cells are marched, in
// the dense order, and only the samples they need are filled (layers that none needs not at all).
Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const SliceBlocks& blocks, const FillFieldRects& fill);

} // namespace tav
