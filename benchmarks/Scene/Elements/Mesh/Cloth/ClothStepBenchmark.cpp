// One GPU cloth step (ten relaxation iterations) of a 10,000-vertex cloth (the 100 x 100 grid) on
// a real OpenGL context (run under a display, e.g. xvfb-run), with the GPU time of a timer query
// around it ("gpu_ms").

#include "../BenchmarkMeshes.h"
#include "Support/GLBenchmarkMain.h"
#include "Support/GpuTimer.h"

#include "Scene/Elements/Mesh/Cloth/Cloth.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ClothStep(benchmark::State& state)
{
    auto cloth = std::make_unique<tav::Cloth>(*tav::bench::gridMesh(99, false)); // 10,000 vertices
    if (!cloth->buildGeometry()) {
        state.SkipWithError("the cloth's textures could not be built");
        return;
    }
    cloth->clothStep();
    glFinish();
    tav::bench::timeGpuSteps(state, [&] { cloth->clothStep(); });
    state.counters["constraints"] = double(cloth->constraintPairs.size());
}

BENCHMARK(BM_ClothStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
