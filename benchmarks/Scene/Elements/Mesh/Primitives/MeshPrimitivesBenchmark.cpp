// The icosahedron sphere by repeated subdivision: level 5 is the shared sphere (20,480 triangles),
// level 7 a start-scene sphere of 327,680 triangles.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SubdivideToSphere(benchmark::State& state)
{
    const int levels = int(state.range(0));
    size_t faces = 0;
    for (auto _ : state) {
        std::unique_ptr<tav::Mesh> sphere(tav::makeIcosahedronMesh()->subdivideToSphere(levels, false, true, true));
        faces = sphere->faces.size();
        benchmark::DoNotOptimize(sphere->verts[0].pos);
    }
    state.counters["faces"] = double(faces);
}

} // namespace

BENCHMARK(BM_SubdivideToSphere)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);
