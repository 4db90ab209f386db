// Writing and reading the scene record of a large mesh: a grid of n x n quads (a painted one, with
// an attribute per half-edge) saved into memory, and read back from a file through the element
// factory, which checks the record and rebuilds the faces.

#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"

#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

namespace {

using tav::Mesh;

std::unique_ptr<Mesh> paintedGrid(int n)
{
    auto mesh = std::make_unique<Mesh>(1);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->addVertex(vec3(float(x), float(y), float((x * y) % 7)));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            mesh->addFace({a, a + 1, a + n + 2, a + n + 1});
        }
    }
    mesh->changed(0);
    return mesh;
}

std::string savedRecord(const Mesh& mesh)
{
    std::ostringstream out;
    mesh.save(out, tav::ElementIndexMap());
    return out.str();
}

void BM_SaveMeshRecord(benchmark::State& state)
{
    const auto mesh = paintedGrid(int(state.range(0)));
    for (auto _ : state) {
        const std::string record = savedRecord(*mesh);
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(mesh->recordSize()));
}

void BM_LoadMeshRecord(benchmark::State& state)
{
    tav::sceneFileVersion = tav::CURRENT_SCENE_FILE_VERSION;
    const auto mesh = paintedGrid(int(state.range(0)));
    const std::string record = savedRecord(*mesh);
    QTemporaryFile file;
    if (!file.open() || file.write(record.data(), qint64(record.size())) != qint64(record.size())) {
        state.SkipWithError("cannot write the record file");
        return;
    }
    file.close();
    for (auto _ : state) {
        tav::FileInput in(file.fileName());
        std::unique_ptr<tav::Element> loaded(tav::readElement(in));
        benchmark::DoNotOptimize(loaded.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(record.size()));
}

} // namespace

BENCHMARK(BM_SaveMeshRecord)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMeshRecord)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
