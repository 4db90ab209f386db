// One frame of a 10,000-vertex simulated cloth (the 100 x 100 grid) with every constraint kind, 10
// substeps, gravity, wind, a static sphere collider and single-step self-collision; and the
// constraint loop alone (10 substeps of distance solves over the frame's working state). No display
// needed.

#include "../BenchmarkMeshes.h"

#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<tav::SimCloth> benchmarkSimCloth()
{
    auto cloth = std::make_unique<tav::SimCloth>(*tav::bench::gridMesh(99, false)); // 10,000 vertices
    cloth->attachMask = 0;
    cloth->windOn = true;
    cloth->selfCollision = 1;
    cloth->setSimulate(true);
    return cloth;
}

// The body's box: a cube of the given half side about the origin.
Shared<tav::Element> boxShape(float half)
{
    auto* mesh = new tav::Mesh(0);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(vec3((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half));
    for (const auto& face :
         {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
        mesh->addFace(face);
    mesh->changed(0);
    mesh->normOffset = vec3();
    mesh->normScale = 1.0f;
    return Shared<tav::Element>(mesh);
}

void BM_SimClothFrame(benchmark::State& state)
{
    auto cloth = benchmarkSimCloth();
    tav::RigidBody sphere(1, true, 1.0f, boxShape(20.0f), mat34(), mat34(), tav::Material());
    sphere.dimensions = vec3(20.0f, 20.0f, 20.0f);
    sphere.frameMatrix = sphere.previousFrameMatrix = toMat34(dmat3(), dvec3(50.0, 50.0, -19.0));
    tav::gClothColliders.insert(&sphere);
    for (auto _ : state) {
        ++tav::gFrameNumber;
        cloth->simulate(0.1); // 10 substeps
    }
    tav::gClothColliders.erase(&sphere);
    state.counters["vertices"] = double(cloth->verts.size());
    state.counters["constraints"] = double(cloth->constraints.size());
}

void BM_SimClothConstraintLoop(benchmark::State& state)
{
    auto cloth = benchmarkSimCloth();
    cloth->beginFrameState();
    const float alpha = 0.0f;
    for (auto _ : state)
        for (int substep = 0; substep < 10; ++substep)
            cloth->solveConstraints(alpha);
    cloth->endFrameState();
    state.counters["constraints"] = double(cloth->constraints.size());
}

BENCHMARK(BM_SimClothFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimClothConstraintLoop)->Unit(benchmark::kMillisecond);

} // namespace
