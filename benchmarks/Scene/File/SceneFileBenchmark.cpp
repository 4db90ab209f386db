// Saving and loading a scene that carries one large mesh: a rippled sheet of n x n quads with a
// material per corner, written to and read from a real file.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneReader.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace tav;

Mesh* rippledSheet(int n)
{
    auto* mesh = new Mesh(1);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->addVertex(vec3(float(x), float(y), std::sin(0.1f * float(x)) * std::cos(0.1f * float(y))));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            mesh->addFace({a, a + 1, a + n + 2, a + n + 1});
        }
    }
    mesh->changed(1);
    return mesh;
}

// The scene of one tool carrying the sheet; the history stays off, as during a load.
std::unique_ptr<Scene> sheetScene(int n)
{
    History::instance().clear();
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    scene->root->addChild(new Tool(Shared<Element>(rippledSheet(n)), mat34(), mat34(), Material()));
    return scene;
}

void BM_SaveSceneWithLargeMesh(benchmark::State& state)
{
    const auto scene = sheetScene(int(state.range(0)));
    QTemporaryDir folder;
    const std::string path = folder.filePath("sheet.tvs").toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeSceneFile(*scene, path));
    state.SetBytesProcessed(state.iterations() * int64_t(QFileInfo(QString::fromStdString(path)).size()));
}

void BM_LoadSceneWithLargeMesh(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("sheet.tvs").toStdString();
    writeSceneFile(*sheetScene(int(state.range(0))), path);
    for (auto _ : state) {
        Scene target;
        target.clearScene(false);
        benchmark::DoNotOptimize(loadScene(target, path));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(QFileInfo(QString::fromStdString(path)).size()));
}

BENCHMARK(BM_SaveSceneWithLargeMesh)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneWithLargeMesh)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
