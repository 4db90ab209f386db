// Meshing large voxel solids: a sphere of radius 1 at voxel size 0.01 (about 200 layers per axis,
// some 250,000 surface vertices), (1) from analytic column sets such as depth peeling fills,
// through quantisation, marching cubes, the mesh build and the smoothing pass, and (2) from the
// distance layers a bake reads back, already in memory, through the slab march and the mesh build.

#include "OpenGL/Voxel/FieldSlices.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using tav::VoxelColumns;
using tav::VoxelSolid;

// The sphere's columns on the lattice of voxel size s (coordinate k at (k + 0.5) s) on all axes.
VoxelSolid sphereSolid(double radius, double s)
{
    VoxelSolid solid;
    const int n = int(std::ceil(radius / s)) + 2;
    for (VoxelColumns& set : solid.sets) {
        set.transform = diagonalTransform(s, dvec3(0.5 * s));
        for (int u = -n; u <= n; ++u)
            for (int v = -n; v <= n; ++v) {
                const double p = (u + 0.5) * s, q = (v + 0.5) * s, h2 = radius * radius - p * p - q * q;
                if (h2 > 0)
                    set.columns[VoxelColumns::columnKey(u, v)] = {float(-std::sqrt(h2) / s - 0.5),
                                                                  float(std::sqrt(h2) / s - 0.5)};
            }
    }
    return solid;
}

void BM_MeshVoxelColumnsSphere(benchmark::State& state)
{
    const VoxelSolid source = sphereSolid(1.0, 0.01);
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VoxelSolid solid = source;
        state.ResumeTiming();
        tav::Mesh* mesh = nullptr;
        tav::meshVoxelColumns(solid.sets[0], solid.sets[1], solid.sets[2], mesh);
        state.PauseTiming();
        vertices = mesh->verts.size();
        delete mesh;
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_MeshVoxelColumnsSphere)->Unit(benchmark::kMillisecond);

void BM_FieldSlicesSphere(benchmark::State& state)
{
    tav::SliceGrid grid;
    tav::planSliceGrid(dvec3(-1.0), dvec3(1.0), 0.01, false, INT_MAX, grid);
    const size_t layer = size_t(grid.width) * size_t(grid.height);
    std::vector<float> distances(layer * size_t(grid.depth));
    for (int k = 0; k < grid.depth; ++k)
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x) {
                const vec3 p = grid.origin + vec3(float(x) + 0.5f, float(y) + 0.5f, float(k) + 0.5f) * grid.voxelSize;
                distances[size_t(k) * layer + size_t(y) * size_t(grid.width) + size_t(x)] = length(p) - 1.0f;
            }
    size_t vertices = 0;
    for (auto _ : state) {
        tav::Mesh* mesh = tav::meshFieldSlices(grid, false, [&](int k, tav::FieldLayer& out) {
            std::memcpy(out.distance, distances.data() + size_t(k) * layer, layer * sizeof(float));
        });
        state.PauseTiming();
        vertices = mesh->verts.size();
        delete mesh;
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_FieldSlicesSphere)->Unit(benchmark::kMillisecond);

} // namespace
