// The solid of a full-frame 1920 x 1080 depth capture: a relief over every pixel (about 2 million
// quads, doubled by the extrusion), and a captured object on a cleared background, whose
// silhouette is cleaned first. The argument is the number of worker threads of the finishing.

#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int FRAME_WIDTH = 1920;
constexpr int FRAME_HEIGHT = 1080;

// Rolling hills between depths 0.3 and 0.7; with `object`, only inside an ellipse filling most of
// the frame, with specks of noise along its outline, the rest cleared to 1.0.
std::vector<float> capturedDepth(bool object)
{
    std::vector<float> depth(size_t(FRAME_WIDTH) * FRAME_HEIGHT);
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const float hills = 0.5f + 0.2f * std::sin(float(x) * 0.01f) * std::cos(float(y) * 0.013f);
            const float u = (float(x) - FRAME_WIDTH / 2.0f) / (FRAME_WIDTH * 0.45f);
            const float v = (float(y) - FRAME_HEIGHT / 2.0f) / (FRAME_HEIGHT * 0.45f);
            const float r = u * u + v * v + 0.01f * float((x * 7 + y * 13) % 5);
            depth[size_t(x) + size_t(FRAME_WIDTH) * size_t(y)] = !object || r < 1.0f ? hills : 1.0f;
        }
    }
    return depth;
}

void timeHeightfield(benchmark::State& state, bool object)
{
    tav::WorkerThreads::instance().setThreadCount(int(state.range(0)));
    const std::vector<float> source = capturedDepth(object);
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<float> depth = source;
        state.ResumeTiming();
        std::unique_ptr<tav::Mesh> mesh(tav::makeHeightfieldMesh(depth.data(), FRAME_WIDTH, FRAME_HEIGHT, 1.0f, false));
        faces = mesh->faces.size();
        benchmark::DoNotOptimize(mesh->verts[0].pos);
        // Freeing is the caller's cost, not the builder's.
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
}

void BM_HeightfieldFullRelief(benchmark::State& state) { timeHeightfield(state, false); }
void BM_HeightfieldObjectOnBackground(benchmark::State& state) { timeHeightfield(state, true); }

} // namespace

BENCHMARK(BM_HeightfieldFullRelief)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightfieldObjectOnBackground)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
