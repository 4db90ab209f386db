// The finishing step of a scene load, which runs inside one GUI frame: a loaded scene of one mesh
// of n x n quads replaces an empty live scene. The step must hand the loaded tree over, never copy
// it: each run moves the same tree back into a load result for the next, and stops with an error
// if the live scene ever holds another mesh than the one loaded. Needs a display: run under
// xvfb-run.

#include "BackgroundTasks.h"
#include "MainWindow/mainwindow.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tav;

MainWindow* window = nullptr;

Mesh* quadSheet(int n)
{
    auto* mesh = new Mesh(1);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh->addVertex(vec3(float(x), float(y), 0.0f));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            mesh->addFace({a, a + 1, a + n + 2, a + n + 1});
        }
    mesh->changed(1);
    return mesh;
}

// A load result as the load task hands it over: the scene read, the history off.
std::unique_ptr<SceneLoadResult> loadedResult(std::unique_ptr<Scene> scene)
{
    History::instance().clear();
    auto record = std::make_unique<SceneLoadResult>();
    record->file = QFileInfo(":/benchmark.tvs");
    record->scene = std::move(scene);
    record->result = LoadResult::Loaded;
    return record;
}

void BM_FinalizeSceneLoad(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    scene->root->addChild(new Tool(Shared<Element>(quadSheet(n)), mat34(), mat34(), Material()));
    scene->recollectTools();
    const Element* mesh = scene->root->children.front()->element();
    Scene& live = Scene::instance();
    for (auto _ : state) {
        window->FinalizeThread(loadedResult(std::move(scene)).release(), SceneLoaded);
        state.PauseTiming();
        if (live.root->children.size() != 1 || live.root->children.front()->element() != mesh) {
            state.SkipWithError("the live scene does not hold the loaded mesh");
            break;
        }
        // The same tree goes back into a load result; the live scene is left empty.
        scene = std::make_unique<Scene>();
        scene->root = std::move(live.root);
        scene->toolMap = std::move(live.toolMap);
        live.clearScene(false);
        state.ResumeTiming();
    }
    state.counters["quads"] = double(n) * double(n);
}
BENCHMARK(BM_FinalizeSceneLoad)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindow mainWindow;
    window = &mainWindow;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Scene::instance().clearScene(false);
    return 0;
}
