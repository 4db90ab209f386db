#include "OpenGL/Voxel/FieldSlices.h"

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Voxel/MarchingCubeFaces.h"
#include "OpenGL/Voxel/MarchingCubesTable.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace tav {

namespace {

constexpr size_t DISTANCE_BYTES = sizeof(float), MATERIAL_BYTES = 2 * sizeof(vec4) + sizeof(vec2);

// The cell corners 0..3 within a layer.
const int CORNER_XY[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The two layers of samples in scratch pad 0, by parity.
class LayerPair {
public:
    LayerPair(size_t samples, bool materials)
    {
        auto* base =
            ScratchPad0::instance().array<uint8_t>(samples * 2 * (DISTANCE_BYTES + (materials ? MATERIAL_BYTES : 0)));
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
    FieldLayer& operator[](int parity) { return layers[parity]; }

private:
    FieldLayer layers[2];
};

class SlabMarcher {
public:
    SlabMarcher(Mesh& mesh, const SliceGrid& grid, const SliceBlocks& blocks, bool materials)
        : mesh(mesh), blocks(blocks), width(grid.width), height(grid.height), materials(materials),
          samples(size_t(grid.width) * size_t(grid.height))
    {
        for (auto& parity : planeCaches)
            for (auto& cache : parity)
                cache.assign(samples, -1);
        zCache.assign(samples, -1);
        if (materials)
            vertexMaterials = ScratchPad1::instance().array<MaterialWords>(ScratchPad1::capacity<MaterialWords>());
    }

    // The active cells of the slab between layer k - 1 and layer k, in the dense order (x outer, y
    // inner). False when the vertex materials outgrow their pad.
    bool march(const FieldLayer& lower, const FieldLayer& upper, int k);

private:
    void marchCell(const FieldLayer* layers[2], int x, int y, int k);
    int edgeVertex(int edge, const FieldLayer* layers[2], int x, int y, int k);
    // Only the slots the slab filled are emptied: a sparse slab touches few of them.
    void clearAfterSlab(int parity)
    {
        for (std::vector<int*>* touched : {&planeTouched[parity], &zTouched}) {
            for (int* slot : *touched)
                *slot = -1;
            touched->clear();
        }
    }

    Mesh& mesh;
    const SliceBlocks& blocks;
    const int width, height;
    const bool materials;
    const size_t samples;
    // Per layer parity, the vertices of the x and of the y edges starting at each sample; the z edges
    // of the current slab. The touched lists hold the slots filled since they were last emptied.
    std::vector<int> planeCaches[2][2];
    std::vector<int> zCache;
    std::vector<int*> planeTouched[2], zTouched;
    MaterialWords* vertexMaterials = nullptr;
    bool outgrown = false;
    int lowerParity = 0;
};

int SlabMarcher::edgeVertex(int edge, const FieldLayer* layers[2], int x, int y, int k)
{
    const int a = MARCHING_CUBES_EDGE_CORNERS[edge][0], b = MARCHING_CUBES_EDGE_CORNERS[edge][1];
    const int la = a / 4, lb = b / 4;
    const size_t ia = size_t(y + CORNER_XY[a % 4][1]) * size_t(width) + size_t(x + CORNER_XY[a % 4][0]);
    const size_t ib = size_t(y + CORNER_XY[b % 4][1]) * size_t(width) + size_t(x + CORNER_XY[b % 4][0]);
    // The edge's cache slot, at its lower end.
    int* slot;
    std::vector<int*>* touched;
    if (la != lb) {
        slot = &zCache[ia];
        touched = &zTouched;
    } else {
        const bool alongX = CORNER_XY[a % 4][1] == CORNER_XY[b % 4][1];
        const size_t start = std::min(ia, ib);
        const int parity = la == 0 ? lowerParity : 1 - lowerParity;
        slot = &planeCaches[parity][alongX ? 0 : 1][start];
        touched = &planeTouched[parity];
    }
    if (*slot >= 0)
        return *slot;
    touched->push_back(slot);
    const float da = layers[la]->distance[ia], db = layers[lb]->distance[ib];
    const float t = da / (da - db);
    const vec3 pa(float(x + CORNER_XY[a % 4][0]), float(y + CORNER_XY[a % 4][1]), float(k - 1 + la));
    const vec3 pb(float(x + CORNER_XY[b % 4][0]), float(y + CORNER_XY[b % 4][1]), float(k - 1 + lb));
    const int vertex = mesh.addVertex(pa + (pb - pa) * t);
    if (materials) {
        if (size_t(vertex) >= ScratchPad1::capacity<MaterialWords>()) {
            outgrown = true;
            return *slot = vertex;
        }
        const auto mix = [t](const auto& p, const auto& q) { return p + (q - p) * t; };
        const vec4 colour = mix(layers[la]->colour[ia], layers[lb]->colour[ib]);
        const vec4 light = mix(layers[la]->light[ia], layers[lb]->light[ib]);
        const vec2 roughMetal = mix(layers[la]->roughMetal[ia], layers[lb]->roughMetal[ib]);
        vertexMaterials[vertex] = Material(colour, light, roughMetal.x, roughMetal.y, false).words;
    }
    return *slot = vertex;
}

void SlabMarcher::marchCell(const FieldLayer* layers[2], int x, int y, int k)
{
    uint8_t cubeCase = 0;
    for (int c = 0; c < 8; ++c) {
        const size_t i = size_t(y + CORNER_XY[c % 4][1]) * size_t(width) + size_t(x + CORNER_XY[c % 4][0]);
        cubeCase = uint8_t(cubeCase | (layers[c / 4]->distance[i] < 0.0f ? 1 << c : 0));
    }
    if (cubeCase == 0 || cubeCase == 255)
        return;
    int edgeVertices[12];
    for (const int e : MARCHING_CUBES_EDGE_ORDER) {
        const bool crosses =
            (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][0] & 1) != (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][1] & 1);
        edgeVertices[e] = crosses ? edgeVertex(e, layers, x, y, k) : -1;
    }
    if (outgrown)
        return;
    if (materials)
        addMarchingCubeFacesWithMaterials(mesh, cubeCase, edgeVertices, vertexMaterials);
    else
        addMarchingCubeFaces(mesh, cubeCase, edgeVertices);
}

bool SlabMarcher::march(const FieldLayer& lower, const FieldLayer& upper, int k)
{
    const int B = blocks.size;
    const FieldLayer* layers[2] = {&lower, &upper};
    const int bz = (k - 1) / B;
    for (int x = 0; x + 1 < width && !outgrown; ++x)
        for (int by = 0; by < blocks.ny; ++by) {
            if (!blocks.isActive(x / B, by, bz))
                continue;
            const int yEnd = std::min((by + 1) * B, height - 1);
            for (int y = by * B; y < yEnd; ++y)
                marchCell(layers, x, y, k);
        }
    if (outgrown)
        return false;
    clearAfterSlab(lowerParity);
    lowerParity = 1 - lowerParity;
    return true;
}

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
    LayerPair layers(size_t(grid.width) * size_t(grid.height), materials);
    SlabMarcher marcher(*mesh, grid, blocks, materials);
    std::vector<SliceRect> rects;
    for (int k = 0; k < grid.depth; ++k) {
        sliceLayerRects(grid, blocks, k, rects);
        if (!rects.empty())
            fill(k, layers[k % 2], rects);
        if (k > 0 && !marcher.march(layers[(k - 1) % 2], layers[k % 2], k)) {
            reportVoxelSizeTooSmall();
            return nullptr;
        }
    }
    for (MeshVertex& vertex : mesh->verts)
        vertex.pos = (vertex.pos + vec3(0.5f)) * grid.voxelSize + grid.origin;
    mesh->changed(0);
    reportVoxelMeshHoles(*mesh);
    return mesh.release();
}

} // namespace tav
