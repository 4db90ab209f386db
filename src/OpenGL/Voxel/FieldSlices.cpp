#include "OpenGL/Voxel/FieldSlices.h"

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/SlabMarcher.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace tav {

namespace {

constexpr size_t DISTANCE_BYTES = sizeof(float), MATERIAL_BYTES = 2 * sizeof(vec4) + sizeof(vec2);

// The layers a run of slabs holds at most: enough slabs to share among the worker threads, in few
// enough bytes that runs of layers with materials stay short, their marching interleaved with the
// GPU's batches.
constexpr size_t MAX_RUN_LAYERS = 64, MAX_RUN_BYTES = 32 << 20;

// Layers of samples in scratch pad 0, layer k at k % size(): a run's, at least two.
class LayerRing {
public:
    LayerRing(size_t samples, bool materials, int depth)
    {
        const size_t sampleBytes = DISTANCE_BYTES + (materials ? MATERIAL_BYTES : 0);
        const size_t fit = std::min(ScratchPad0::capacity<uint8_t>(), MAX_RUN_BYTES) / (samples * sampleBytes);
        layers.resize(std::max<size_t>(2, std::min({MAX_RUN_LAYERS, size_t(depth), fit})));
        auto* base = ScratchPad0::instance().array<uint8_t>(samples * layers.size() * sampleBytes);
        for (FieldLayer& layer : layers) {
            layer.distance = reinterpret_cast<float*>(base);
            base += samples * DISTANCE_BYTES;
        }
        if (!materials)
            return;
        for (FieldLayer& layer : layers) {
            layer.colour = reinterpret_cast<vec4*>(base);
            base += samples * sizeof(vec4);
            layer.light = reinterpret_cast<vec4*>(base);
            base += samples * sizeof(vec4);
            layer.roughMetal = reinterpret_cast<vec2*>(base);
            base += samples * sizeof(vec2);
        }
    }
    FieldLayer& operator[](int k) { return layers[size_t(k) % layers.size()]; }
    const FieldLayer* data() const { return layers.data(); }
    int size() const { return int(layers.size()); }

private:
    std::vector<FieldLayer> layers;
};

// Blocks of `size` along an axis of n samples: n - 1 cells.
int blockCount(int samples, int size) { return (samples - 1 + size - 1) / size; }

// Appends, per row of an nx by ny layer of tiles, each run of tiles that `needed` accepts as a
// rectangle of `scale` units a tile, reaching `extra` units into the next tile and cut at (w, h); a
// run is merged into the rectangle of the same run in the row before.
template <class Needed>
void appendTileRuns(int nx, int ny, int scale, int extra, int w, int h, Needed needed, std::vector<SliceRect>& rects)
{
    rects.clear();
    for (int by = 0; by < ny; ++by) {
        const size_t rowStart = rects.size();
        const int y0 = by * scale, y1 = std::min(y0 + scale + extra, h);
        for (int bx = 0; bx < nx;) {
            if (!needed(bx, by)) {
                ++bx;
                continue;
            }
            int end = bx + 1;
            while (end < nx && needed(end, by))
                ++end;
            const int x0 = bx * scale, x1 = std::min(end * scale + extra, w);
            bx = end;
            // Only rectangles that reach the row before end where it does, y0 + extra.
            const auto rowBegin = rects.begin() + std::ptrdiff_t(rowStart);
            const auto above = std::find_if(rects.begin(), rowBegin, [&](const SliceRect& r) {
                return r.x0 == x0 && r.x1 == x1 && r.y1 == y0 + extra;
            });
            if (above != rowBegin)
                above->y1 = y1;
            else
                rects.push_back({x0, y0, x1, y1});
        }
    }
}

} // namespace

bool planSliceGrid(const dvec3& min, const dvec3& max, double voxelSize, bool materials, int maxTarget, SliceGrid& grid)
{
    if (!isUsableVoxelSize(voxelSize))
        return false;
    const float inverse = float(1.0 / voxelSize);
    int n[3];
    for (int a = 0; a < 3; ++a) {
        const double count = std::floor(double(float(max[a] - min[a]) * inverse)) + 3.0;
        // Sample coordinates are packed into the edge keys' fields.
        if (!(count >= 3.0) || !fitsVoxelKey(count + 1.0))
            return false;
        n[a] = int(count);
    }
    if (n[0] > maxTarget || n[1] > maxTarget)
        return false;
    const double bytes = double(n[0]) * double(n[1]) * 2.0 * double(DISTANCE_BYTES + (materials ? MATERIAL_BYTES : 0));
    if (bytes > double(ScratchPad0::capacity<uint8_t>()))
        return false;
    grid.width = n[0];
    grid.height = n[1];
    grid.depth = n[2];
    grid.voxelSize = float(voxelSize);
    for (int a = 0; a < 3; ++a)
        grid.origin[a] = float((min[a] + max[a]) / 2 - 0.5 * n[a] * voxelSize);
    return true;
}

void sliceLayerRects(const SliceGrid& grid, const SliceBlocks& blocks, int k, std::vector<SliceRect>& rects)
{
    const int B = blocks.size;
    const auto needed = [&](int bx, int by) {
        return (k > 0 && blocks.isActive(bx, by, (k - 1) / B)) || (k / B < blocks.nz && blocks.isActive(bx, by, k / B));
    };
    appendTileRuns(blocks.nx, blocks.ny, B, 1, grid.width, grid.height, needed, rects);
}

SliceBlocks SliceBlocks::all(const SliceGrid& grid, int size)
{
    SliceBlocks blocks;
    blocks.size = size;
    blocks.nx = blockCount(grid.width, size);
    blocks.ny = blockCount(grid.height, size);
    blocks.nz = blockCount(grid.depth, size);
    blocks.active.assign(size_t(blocks.nx) * size_t(blocks.ny) * size_t(blocks.nz), 1);
    return blocks;
}

SliceBlocks refineSliceBlocks(const SliceGrid& grid, const SliceBlocks& coarse, int size)
{
    SliceBlocks fine = SliceBlocks::all(grid, size);
    const int ratio = coarse.size / size;
    size_t b = 0;
    for (int z = 0; z < fine.nz; ++z)
        for (int y = 0; y < fine.ny; ++y)
            for (int x = 0; x < fine.nx; ++x)
                fine.active[b++] = coarse.isActive(x / ratio, y / ratio, z / ratio);
    return fine;
}

SliceGrid blockCentreGrid(const SliceGrid& grid, int size)
{
    SliceGrid centres;
    centres.width = blockCount(grid.width, size);
    centres.height = blockCount(grid.height, size);
    centres.depth = blockCount(grid.depth, size);
    centres.voxelSize = grid.voxelSize * float(size);
    // Centre sample b s + s / 2 lies at origin + (b s + s / 2 + 0.5) g = origin' + (b + 0.5) s g.
    centres.origin = grid.origin + vec3(0.5f * grid.voxelSize);
    return centres;
}

void activeBlockRects(const SliceBlocks& blocks, int bz, std::vector<SliceRect>& rects)
{
    appendTileRuns(
        blocks.nx, blocks.ny, 1, 0, blocks.nx, blocks.ny, [&](int bx, int by) { return blocks.isActive(bx, by, bz); },
        rects);
}

void classifySliceBlocks(const SliceGrid& grid, const float* centreDistances, float lipschitz, SliceBlocks& blocks)
{
    // Every sample of a block lies within half a block per axis of its centre.
    const float reach = (lipschitz * 0.5f * float(blocks.size) * std::sqrt(3.0f) + 0.25f) * grid.voxelSize;
    for (size_t b = 0; b < blocks.active.size(); ++b)
        if (blocks.active[b])
            blocks.active[b] = !(std::fabs(centreDistances[b]) > reach);
}

Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const FillFieldLayer& fill)
{
    // With every block active the size changes nothing but the marcher's stride.
    return meshFieldSlices(grid, materials, SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE),
                           [&fill](int k, FieldLayer& layer, const std::vector<SliceRect>&) { fill(k, layer); });
}

Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const SliceBlocks& blocks, const FillFieldRects& fill)
{
    auto mesh = std::make_unique<Mesh>(materials ? 1 : 0);
    LayerRing layers(size_t(grid.width) * size_t(grid.height), materials, grid.depth);
    SlabMarcher marcher(*mesh, grid, blocks, materials);
    std::vector<SliceRect> rects;
    // A run of slabs is marched once its layers are all filled; the next starts at its last layer.
    int runStart = 0;
    for (int k = 0; k < grid.depth; ++k) {
        sliceLayerRects(grid, blocks, k, rects);
        if (!rects.empty())
            fill(k, layers[k], rects);
        if (k == runStart || (k - runStart + 1 < layers.size() && k + 1 < grid.depth))
            continue;
        if (!marcher.march(layers.data(), layers.size(), runStart, k)) {
            reportVoxelSizeTooSmall();
            return nullptr;
        }
        runStart = k;
    }
    marcher.finish();
    mesh->changed(0);
    reportVoxelMeshHoles(*mesh);
    return mesh.release();
}

} // namespace tav
