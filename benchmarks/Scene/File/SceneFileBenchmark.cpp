// Saving and loading a scene that carries one large mesh: a rippled sheet of n x n quads with a
// material per corner, written to and read from a real file. The first load of a process, which
// meets only fresh memory, is measured in fresh processes of its own (Support/FreshProcess.h); the
// time is that load, `first/warm` is it over the best load after it in the same process.

#include "Support/FreshProcess.h"

#include "Memory/WorkerThreads.h"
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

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

constexpr int LOADS = 4;
constexpr int SHEET_SIDE = 1000;

// Loads the file LOADS times in this process and prints each time in milliseconds.
int reportLoadsFromThisProcess(const char* path, int threads)
{
    WorkerThreads::instance().setThreadCount(threads);
    History::instance().clear(); // loads run with the history off
    for (int k = 0; k < LOADS; ++k) {
        Scene target;
        target.clearScene(false);
        const auto start = std::chrono::steady_clock::now();
        const LoadResult result = loadScene(target, path);
        if (result != LoadResult::Loaded) {
            std::fprintf(stderr, "%s did not load whole (%d)\n", path, int(result));
            return 1;
        }
        std::printf("%f ", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("\n");
    return 0;
}

void BM_FirstLoadSceneWithLargeMesh(benchmark::State& state)
{
    static QTemporaryDir folder;
    static const std::string path = [] {
        const std::string made = folder.filePath("sheet.tvs").toStdString();
        writeSceneFile(*sheetScene(SHEET_SIDE), made);
        return made;
    }();
    double loads[LOADS] = {};
    for (auto _ : state) {
        std::string output;
        if (!bench::runFreshProcess({path, std::to_string(state.range(0))}, output)) {
            state.SkipWithError("the loading process failed");
            return;
        }
        std::istringstream values(output);
        for (double& ms : loads)
            values >> ms;
        state.SetIterationTime(loads[0] / 1000.0);
    }
    state.counters["first/warm"] = loads[0] / *std::min_element(loads + 1, loads + LOADS);
}

BENCHMARK(BM_SaveSceneWithLargeMesh)->Arg(SHEET_SIDE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneWithLargeMesh)->Arg(SHEET_SIDE)->Unit(benchmark::kMillisecond);
// One fresh process a repetition; the argument is the number of worker threads.
BENCHMARK(BM_FirstLoadSceneWithLargeMesh)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], tav::bench::CHILD_FLAG) == 0)
        return reportLoadsFromThisProcess(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
