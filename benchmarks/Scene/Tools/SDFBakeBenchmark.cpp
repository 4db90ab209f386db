// The whole bake of a one-sphere SDF group into a mesh: a sphere of radius 1 at voxel size 0.01
// (some 200 slices), sliced on the GPU, read back, marched, built into a mesh and smoothed. Needs a
// display: run under xvfb-run.

#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/GLBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace tav;

void BM_SDFGroupBakeSphere(benchmark::State& state)
{
    ShaderManager& shaders = ShaderManager::instance();
    while (!shaders.compileSDFShaders()) {
    }
    History::instance().clear();
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    SDFPrimitive primitive;
    primitive.dims = vec3(2, 2, 2);
    primitive.operation = 1;
    auto* root = static_cast<SDFTool*>(scene->root->addChild(new SDFTool(primitive, mat34(), mat34(), Material())));
    root->voxelSize = 0.01;
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    scene->root->update(tools, matrices, parents, extras, true, W, -1, -1);
    if (!root->prepareDrawList(false)) {
        state.SkipWithError("the group has no draw list");
        return;
    }
    size_t vertices = 0;
    for (auto _ : state) {
        std::unique_ptr<Mesh> mesh(root->voxelizeGroupToMesh());
        if (!mesh) {
            state.SkipWithError("the bake gave no mesh");
            return;
        }
        vertices = mesh->verts.size();
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_SDFGroupBakeSphere)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
