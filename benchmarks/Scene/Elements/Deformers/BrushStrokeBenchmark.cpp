// One stroke step of the Add and of the Smooth brush on a mesh of a million vertices, through the
// mesh's stroke handler as the view drives it: the step after the first, with a brush of radius 50
// on the 1000 x 1000 grid (some 7,800 vertices inside it) and the pointer moving 0.5 per step.

#include "../Mesh/BenchmarkMeshes.h"

#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"

#include <benchmark/benchmark.h>

namespace {

tav::PathPoint brushSample(float x)
{
    tav::PathPoint sample;
    sample.position = vec3(x, 500, 0.2f);
    sample.normal = vec3(0, 0, 1);
    sample.radius = 50;
    return sample;
}

void runBrushSteps(benchmark::State& state, int code)
{
    tav::History::instance().recording = false;
    const auto mesh = tav::bench::benchmarkMesh(999, false); // 1,000,000 vertices
    tav::Sculptor stroke;
    stroke.action = code;
    stroke.begin();
    stroke.points.push_back(brushSample(500));
    mesh->stroke({&stroke});
    stroke.move();
    stroke.points.push_back(brushSample(500.5f));
    stroke.points.push_back(brushSample(501));
    float x = 501;
    for (auto _ : state) {
        // The newest two samples move on; the list keeps its length, so the step allocates nothing.
        x += 0.5f;
        stroke.points[1] = stroke.points[2];
        stroke.points[2] = brushSample(x);
        mesh->stroke({&stroke});
    }
    stroke.appendPathPoint(brushSample(x));
    mesh->stroke({&stroke});
    state.counters["vertices"] = double(mesh->verts.size());
}

void BM_AddStep(benchmark::State& state) { runBrushSteps(state, tav::ActionAdd); }
void BM_SmoothStep(benchmark::State& state) { runBrushSteps(state, tav::ActionSmooth); }

BENCHMARK(BM_AddStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothStep)->Unit(benchmark::kMillisecond);

} // namespace
