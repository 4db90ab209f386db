// A full build of the draw streams (positions, normals, ids and materials staged and uploaded)
// of a million-triangle painted mesh, and the stroke-time position stream, on a real OpenGL
// context (run under a display, e.g. xvfb-run). Set VANDRELIS_SCAN_MESH to an OBJ file to run on
// it instead of the generated grid.

#include "BenchmarkMeshes.h"
#include "Support/GLBenchmarkMain.h"

#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Mesh/MeshDrawBuffers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using tav::Mesh;

void BM_FullDrawStreams(benchmark::State& state)
{
    const auto mesh = tav::bench::benchmarkMesh(707, true);
    mesh->setDataType(int(state.range(0)));
    mesh->buildGeometry();
    for (auto _ : state) {
        mesh->setBuffersDirty(true);
        mesh->geometryChanged = 0; // the normals stay as built: this times the streams alone
        mesh->buildGeometry();
        glFinish();
    }
    state.counters["triangles"] = double(mesh->triangleCount);
}

void BM_WorkingPositionStream(benchmark::State& state)
{
    const auto mesh = tav::bench::benchmarkMesh(707, true);
    mesh->buildGeometry();
    std::vector<vec3> working(mesh->verts.size());
    std::vector<std::byte> staging(tav::ScratchPad0::capacity<std::byte>() - 4);
    for (auto _ : state) {
        mesh->buffers[0]->dirty = true;
        tav::mesh_draw::buildStreams(*mesh, 1, {working.data(), nullptr}, staging.data(), staging.size());
        glFinish();
    }
}

BENCHMARK(BM_FullDrawStreams)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingPositionStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
