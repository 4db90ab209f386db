// The upload of a 200-primitive SDF group, as every group root makes it in every pass of every
// frame: the arrays, spheres, operation program and block laid out, the block uploaded and the
// uniforms set into the drawing program. Needs a display: run under xvfb-run.
// Every allocation of the process is counted (the global operator new is replaced): once the
// lists have grown, an upload makes none.

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/AllocationCounter.h"
#include "Support/GLBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace tav;

constexpr int GROUP_SIZE = 200;

mat34 placement(int i)
{
    const double angle = 0.1 * i;
    mat34 m;
    m.setLinear(dmat3{{std::cos(angle), std::sin(angle), 0, -std::sin(angle), std::cos(angle), 0, 0, 0, 1}});
    m.setTranslation(dvec3(i % 20, i / 20, 0));
    return m;
}

// A root and 199 members of mixed shapes, operations, blends, shells and arrays, with a priority
// group every ten primitives, so that the operation program is built too.
std::unique_ptr<Scene> sdfScene(SDFTool*& root)
{
    History::instance().clear();
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    SDFPrimitive primitive;
    primitive.dims = vec3(1, 1, 1);
    primitive.operation = 1;
    root = static_cast<SDFTool*>(scene->root->addChild(new SDFTool(primitive, mat34(), mat34(), Material())));
    for (int i = 1; i < GROUP_SIZE; ++i) {
        SDFPrimitive member;
        member.shape = uint8_t(i % 8 == 6 ? 7 : i % 14);
        member.dims = vec3(0.5f, 0.4f, 0.3f);
        member.operation = uint8_t(1 + i % 8);
        member.blend = uint8_t(i % 3);
        member.falloff = vec2(0.05f, 0.1f);
        member.shellMode = uint8_t(i % 4);
        member.shellThickness = 0.05f;
        member.arrayCount = {uint8_t(1 + i % 2), 1, 1};
        member.priority = int16_t(i);
        member.groupCount = int16_t(i % 10 == 1 ? 1 : i % 10 == 5 ? -1 : 0);
        root->addChild(new SDFTool(member, placement(i), mat34(), Material()));
    }
    return scene;
}

void walk(Scene& scene)
{
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    scene.root->update(tools, matrices, parents, extras, true, W, -1, -1);
}

void BM_SDFGroupUniforms(benchmark::State& state)
{
    GLint blockSize = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
    gMaxUniformBlockSize = blockSize;
    gMaxSDFs = std::min(blockSize / 256, GROUP_SIZE);
    ShaderManager& shaders = ShaderManager::instance();
    while (!shaders.compileSDFShaders()) {
    }
    SDFTool* root = nullptr;
    const auto scene = sdfScene(root);
    walk(*scene);
    if (!root->prepareDrawList(false) || root->evaluationMode != 0 || root->sdfCapacity != GROUP_SIZE) {
        state.SkipWithError("the group does not take the block programs with an operation program");
        return;
    }
    Shader* program = shaders.sdfGroupProgram(false, true, true, true);
    if (!program || !program->enable()) {
        state.SkipWithError("the group program does not compile");
        return;
    }
    root->uniforms(root->drawList, true, true, true);
    const int64_t before = allocationsSoFar();
    for (auto _ : state) {
        root->uniforms(root->drawList, true, true, true);
        benchmark::DoNotOptimize(root->groupBounds);
    }
    glFinish();
    state.counters["allocations/upload"] =
        benchmark::Counter(double(allocationsSoFar() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * GROUP_SIZE);
}

BENCHMARK(BM_SDFGroupUniforms)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
