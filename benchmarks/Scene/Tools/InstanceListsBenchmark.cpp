// The per-frame instance rebuild of a scene with many tools: groups of ten tools sharing one mesh,
// each tool placed by its own transform and pivot, and an SDF group whose root lists its members
// anew in every frame, refilled from the root and sorted every frame.
// Every allocation of the process is counted (the global operator new is replaced), and the
// frames after the first report how many they made: once the lists have grown, none.

#include "Math/Matrix3.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace tav;

Mesh* triangle()
{
    auto* mesh = new Mesh();
    mesh->addVertex(vec3(0, 0, 0));
    mesh->addVertex(vec3(1, 0, 0));
    mesh->addVertex(vec3(0, 1, 0));
    mesh->addFace({0, 1, 2});
    mesh->changed(0);
    return mesh;
}

mat34 placement(int i)
{
    const double angle = 0.1 * i;
    mat34 m;
    m.setLinear(dmat3{{std::cos(angle), std::sin(angle), 0, -std::sin(angle), std::cos(angle), 0, 0, 0, 1}});
    m.setTranslation(dvec3(i % 100, i / 100, 0));
    return m;
}

constexpr int SDF_GROUP_MEMBERS = 50;

// toolCount tools in groups of ten under the root, and an SDF group; the history stays off, as
// during a load.
std::unique_ptr<Scene> sceneOfTools(int toolCount)
{
    History::instance().clear();
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    const Shared<Element> shared(triangle());
    Tool* group = nullptr;
    for (int i = 0; i < toolCount; ++i) {
        if (i % 10 == 0)
            group = scene->root->addChild(new Tool(Shared<Element>(), placement(i), mat34(), Material()));
        group->addChild(new Tool(shared, placement(i + 1), placement(i + 2), Material()));
    }
    Tool* sdfRoot = scene->root->addChild(new SDFTool(SDFPrimitive(), mat34(), mat34(), Material()));
    SDFPrimitive member;
    member.operation = 1;
    for (int i = 0; i < SDF_GROUP_MEMBERS; ++i)
        sdfRoot->addChild(new SDFTool(member, placement(i), mat34(), Material()));
    return scene;
}

void BM_RebuildSceneInstances(benchmark::State& state)
{
    const auto scene = sceneOfTools(int(state.range(0)));
    scene->rebuildInstances(false);
    const int64_t before = allocationsSoFar();
    for (auto _ : state) {
        scene->rebuildInstances(false);
        benchmark::DoNotOptimize(scene->sceneInstances.size());
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(double(allocationsSoFar() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * scene->sceneInstances.size());
}

BENCHMARK(BM_RebuildSceneInstances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
