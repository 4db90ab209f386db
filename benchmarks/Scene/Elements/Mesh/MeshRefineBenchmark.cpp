// The mesh's heavy refresh paths: one subdivision step of 300,000 quads, the normals of a million
// triangles, and one sculpt stroke step over a million vertices (with a brush that visits every
// vertex as the real deformers do). Set VANDRELIS_SCAN_MESH to an OBJ file to run on it instead.

#include "BenchmarkMeshes.h"

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Input/Gesture.h"
#include "Scene/History/SceneHistory.h"

#include <benchmark/benchmark.h>

namespace {

using tav::Mesh;

void BM_SubdivideStep(benchmark::State& state)
{
    const auto source = tav::bench::benchmarkMesh(548, false); // 300,304 quads
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<Mesh>(*source);
        state.ResumeTiming();
        mesh->updateGeometry(1);
        benchmark::DoNotOptimize(mesh->faces.size());
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(source->faces.size());
}

void BM_UpdateNormals(benchmark::State& state)
{
    const auto mesh = tav::bench::benchmarkMesh(707, true); // 999,698 triangles
    for (auto _ : state) {
        mesh->geometryChanged = 1;
        mesh->updateNormals();
        benchmark::DoNotOptimize(mesh->edges[0].normal);
    }
    state.counters["faces"] = double(mesh->faces.size());
}

// A brush of the deformers' shape: one pass over every working position.
class BumpBrushMesh : public Mesh {
public:
    using Mesh::Mesh;
    explicit BumpBrushMesh(const Mesh& source) : Mesh(source) {}

    bool brushStroke(const std::deque<tav::Sculptor*>& strokes, int sampleIndex, int) override
    {
        const tav::PathPoint& sample = strokes.front()->points[size_t(sampleIndex)];
        const float r2 = sample.radius * sample.radius;
        vec3* positions = tav::ScratchPad3::instance().array<vec3>(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            const vec3 d = positions[i] - sample.position;
            const float q = dot(d, d);
            if (q < r2)
                positions[i].z += 0.01f * (1.0f - q / r2);
        }
        return true;
    }
};

void BM_SculptStrokeStep(benchmark::State& state)
{
    tav::History::instance().recording = false;
    const auto source = tav::bench::benchmarkMesh(999, false); // 1,000,000 vertices
    BumpBrushMesh mesh(*source);
    tav::Sculptor stroke;
    stroke.action = 24;
    tav::PathPoint sample;
    sample.position = vec3(500, 500, 0);
    sample.radius = 50;
    stroke.begin();
    stroke.points.push_back(sample);
    mesh.stroke({&stroke});
    stroke.move();
    for (auto _ : state) {
        stroke.points.push_back(sample);
        mesh.stroke({&stroke});
    }
    stroke.appendPathPoint(sample);
    mesh.stroke({&stroke});
    state.counters["vertices"] = double(mesh.verts.size());
}

BENCHMARK(BM_SubdivideStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SculptStrokeStep)->Unit(benchmark::kMillisecond);

} // namespace
