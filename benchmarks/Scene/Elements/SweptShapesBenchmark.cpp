// A solid tube along a 20,000-point helix with a 24-gon section (480,000 quads): the vertex
// buffers with every stream dirty and the conversion into a welded mesh; and the resampling of a
// 100,000-point curve in two passes, which a derived curve runs at every touch. The buffers need a
// real OpenGL context (run under a display, e.g. xvfb-run).

#include "Support/GLBenchmarkMain.h"

#include "Scene/Elements/Curve/CurveResample.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/SolidTube.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

namespace {

constexpr int HELIX_POINTS = 20000;
constexpr int HELIX_TURNS = 40;
constexpr int SECTION_SIDES = 24;

std::unique_ptr<tav::SolidTube> helixTube()
{
    return std::unique_ptr<tav::SolidTube>(tav::makeHelixSolidTube(HELIX_TURNS, HELIX_POINTS - 1, SECTION_SIDES, 0.2f));
}

void BM_SweptBuffers(benchmark::State& state)
{
    const auto tube = helixTube();
    tube->buildGeometry();
    for (auto _ : state) {
        tube->setBuffersDirty(true);
        tube->buildGeometry();
        glFinish();
    }
    state.counters["quads"] = double(tube->drawVertexCount() / 6);
}

void BM_SweptMesh(benchmark::State& state)
{
    const auto tube = helixTube();
    for (auto _ : state) {
        std::unique_ptr<tav::Mesh> mesh(tube->toMesh());
        benchmark::DoNotOptimize(mesh.get());
    }
}

void BM_ResampleCurve(benchmark::State& state)
{
    std::unique_ptr<tav::Curve> source(tav::makeHelixCurve(99999, 200));
    for (auto _ : state) {
        float spacing = 0.0f;
        std::deque<float> spacings;
        std::unique_ptr<tav::Curve> result(tav::resampleCurve(*source, spacing, spacings, false, true, 0.01));
        benchmark::DoNotOptimize(result.get());
    }
}

BENCHMARK(BM_SweptBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweptMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleCurve)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
