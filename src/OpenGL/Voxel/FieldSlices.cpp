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
        auto* base = ScratchPad0::instance().array<uint8_t>(samples * 2 * (DISTANCE_BYTES + (materials ? MATERIAL_BYTES : 0)));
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
    SlabMarcher(Mesh& mesh, const SliceGrid& grid, bool materials)
        : mesh(mesh), width(grid.width), height(grid.height), materials(materials),
          samples(size_t(grid.width) * size_t(grid.height))
    {
        for (auto& parity : planeCaches)
            for (auto& cache : parity)
                cache.assign(samples, -1);
        zCache.assign(samples, -1);
        if (materials)
            vertexMaterials = ScratchPad1::instance().array<MaterialWords>(ScratchPad1::capacity<MaterialWords>());
    }

    // The slab between layer k - 1 and layer k. False when the vertex materials outgrow their pad.
    bool march(const FieldLayer& lower, const FieldLayer& upper, int k);

private:
    int edgeVertex(int edge, const FieldLayer* layers[2], int x, int y, int k);
    void clearAfterSlab(int lowerParity)
    {
        std::fill(planeCaches[lowerParity][0].begin(), planeCaches[lowerParity][0].end(), -1);
        std::fill(planeCaches[lowerParity][1].begin(), planeCaches[lowerParity][1].end(), -1);
        std::fill(zCache.begin(), zCache.end(), -1);
    }

    Mesh& mesh;
    const int width, height;
    const bool materials;
    const size_t samples;
    // Per layer parity, the vertices of the x and of the y edges starting at each sample; the z edges
    // of the current slab.
    std::vector<int> planeCaches[2][2];
    std::vector<int> zCache;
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
    if (la != lb) {
        slot = &zCache[ia];
    } else {
        const bool alongX = CORNER_XY[a % 4][1] == CORNER_XY[b % 4][1];
        const size_t start = std::min(ia, ib);
        const int parity = la == 0 ? lowerParity : 1 - lowerParity;
        slot = &planeCaches[parity][alongX ? 0 : 1][start];
    }
    if (*slot >= 0)
        return *slot;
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

bool SlabMarcher::march(const FieldLayer& lower, const FieldLayer& upper, int k)
{
    const FieldLayer* layers[2] = {&lower, &upper};
    for (int x = 0; x + 1 < width; ++x)
        for (int y = 0; y + 1 < height; ++y) {
            uint8_t cubeCase = 0;
            for (int c = 0; c < 8; ++c) {
                const size_t i = size_t(y + CORNER_XY[c % 4][1]) * size_t(width) + size_t(x + CORNER_XY[c % 4][0]);
                cubeCase = uint8_t(cubeCase | (layers[c / 4]->distance[i] < 0.0f ? 1 << c : 0));
            }
            if (cubeCase == 0 || cubeCase == 255)
                continue;
            int edgeVertices[12];
            for (const int e : MARCHING_CUBES_EDGE_ORDER) {
                const bool crosses =
                    (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][0] & 1) != (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][1] & 1);
                edgeVertices[e] = crosses ? edgeVertex(e, layers, x, y, k) : -1;
            }
            if (outgrown)
                return false;
            if (materials)
                addMarchingCubeFacesWithMaterials(mesh, cubeCase, edgeVertices, vertexMaterials);
            else
                addMarchingCubeFaces(mesh, cubeCase, edgeVertices);
        }
    clearAfterSlab(lowerParity);
    lowerParity = 1 - lowerParity;
    return true;
}

} // namespace

bool planSliceGrid(const dvec3& min, const dvec3& max, double voxelSize, bool materials, int maxTarget,
                   SliceGrid& grid)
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

Mesh* meshFieldSlices(const SliceGrid& grid, bool materials, const FillFieldLayer& fill)
{
    auto mesh = std::make_unique<Mesh>(materials ? 1 : 0);
    LayerPair layers(size_t(grid.width) * size_t(grid.height), materials);
    SlabMarcher marcher(*mesh, grid, materials);
    for (int k = 0; k < grid.depth; ++k) {
        fill(k, layers[k % 2]);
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
