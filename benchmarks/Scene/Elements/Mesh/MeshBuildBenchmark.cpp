// Building and repairing large meshes: a grid of n x n quads (or 2 n x n triangles) added as
// polygons and finished by `changed`, and the same mesh rebuilt from its stored links.

#include "Scene/Elements/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tav::Mesh;

std::unique_ptr<Mesh> gridMesh(int n, bool triangles)
{
    auto mesh = std::make_unique<Mesh>(0);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->addVertex(vec3(float(x), float(y), 0));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            const int b = a + 1, c = a + n + 2, d = a + n + 1;
            if (triangles) {
                mesh->addFace({a, b, c});
                mesh->addFace({a, c, d});
            } else {
                mesh->addFace({a, b, c, d});
            }
        }
    }
    return mesh;
}

void buildGrid(benchmark::State& state, bool triangles)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto mesh = gridMesh(n, triangles);
        mesh->changed(1);
        benchmark::DoNotOptimize(mesh->componentCount);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n * (triangles ? 2 : 1));
}

void BM_BuildQuadGrid(benchmark::State& state) { buildGrid(state, false); }
void BM_BuildTriangleGrid(benchmark::State& state) { buildGrid(state, true); }

// The load path: only v1 and e0 survive, rebuildFaces makes the faces and repairs.
void BM_RebuildFacesOfTriangleGrid(benchmark::State& state)
{
    auto source = gridMesh(int(state.range(0)), true);
    source->changed(0);
    for (auto _ : state) {
        state.PauseTiming();
        Mesh mesh(*source);
        mesh.faces.clear();
        for (tav::MeshEdge& e : mesh.edges)
            e.f = -1;
        state.ResumeTiming();
        mesh.rebuildFaces();
        benchmark::DoNotOptimize(mesh.componentCount);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source->faces.size()));
}

BENCHMARK(BM_BuildQuadGrid)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTriangleGrid)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFacesOfTriangleGrid)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
