// The whole bake of SDF groups into meshes: sliced on the GPU, read back, marched, built into a
// mesh and smoothed. A sphere of radius 1 at voxel size 0.01 (some 200 slices); a sphere and a
// turned box at 128 and 256 samples per axis; a filleted union of 20 spheres and boxes at about 200.
// Needs a display: run under xvfb-run.

#include "Math/Rotation.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/GLBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tav;

constexpr int SPHERE = 0, BOX = 2;

SDFTool* addPrimitive(Tool* parent, int shape, float size, const dvec3& at, int16_t priority)
{
    SDFPrimitive primitive;
    primitive.shape = uint8_t(shape);
    primitive.dims = vec3(size);
    primitive.operation = 1;
    primitive.priority = priority;
    if (priority > 0) {
        primitive.blend = 1;
        primitive.falloff = vec2(0.15f, 0.0f);
    }
    mat34 placement;
    placement.setTranslation(at);
    return static_cast<SDFTool*>(parent->addChild(new SDFTool(primitive, placement, mat34(), Material())));
}

void walk(Scene& scene)
{
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    scene.root->update(tools, matrices, parents, extras, true, W, -1, -1);
}

// The voxel size that gives `samples` per axis along the group box's longest side.
double voxelSizeFor(SDFTool& root, int samples)
{
    root.uniforms(root.memberList, false, true, false);
    const dvec3 extent = root.groupBounds.size();
    return std::max(extent.x, std::max(extent.y, extent.z)) / (double(samples - 3) + 0.5);
}

enum Group { ONE_SPHERE, TURNED_BOX, FILLETED_UNION };

// Each repetition builds its group anew: a bake takes the members out of the scene.
void bake(benchmark::State& state, Group kind, int samples, double voxelSize)
{
    ShaderManager& shaders = ShaderManager::instance();
    while (!shaders.compileSDFShaders()) {}
    History::instance().clear();
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    SDFTool* root = addPrimitive(scene->root.get(), kind == TURNED_BOX ? BOX : SPHERE,
                                 kind == FILLETED_UNION ? 0.8f : 2.0f, dvec3(), 0);
    if (kind == TURNED_BOX)
        root->transform.setLinear(rotationFromAngles(0.4, 0.7, 0.2));
    if (kind == FILLETED_UNION)
        for (int i = 1; i < 20; ++i) {
            const double a = 0.9 * i;
            addPrimitive(root, i % 2 ? BOX : SPHERE, 0.5f + 0.02f * float(i),
                         dvec3(std::cos(a) * 0.1 * i, std::sin(a) * 0.1 * i, 0.05 * (i % 5)), int16_t(i));
        }
    walk(*scene);
    if (!root->prepareDrawList(false)) {
        state.SkipWithError("the group has no draw list");
        return;
    }
    root->voxelSize = samples > 0 ? voxelSizeFor(*root, samples) : voxelSize;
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
    const dvec3 extent = root->groupBounds.size();
    state.counters["samples"] = std::floor(std::max(extent.x, std::max(extent.y, extent.z)) / root->voxelSize) + 3;
}

void BM_SDFGroupBakeSphere(benchmark::State& state) { bake(state, ONE_SPHERE, 0, 0.01); }
void BM_SDFBakeSphereSamples(benchmark::State& state) { bake(state, ONE_SPHERE, int(state.range(0)), 0.0); }
void BM_SDFBakeTurnedBoxSamples(benchmark::State& state) { bake(state, TURNED_BOX, int(state.range(0)), 0.0); }
void BM_SDFBakeFilletedUnionOf20(benchmark::State& state) { bake(state, FILLETED_UNION, 0, 0.02); }

#define TAV_BAKE_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)
TAV_BAKE_BENCHMARK(BM_SDFGroupBakeSphere);
TAV_BAKE_BENCHMARK(BM_SDFBakeSphereSamples)->Arg(128)->Arg(256);
TAV_BAKE_BENCHMARK(BM_SDFBakeTurnedBoxSamples)->Arg(128)->Arg(256);
TAV_BAKE_BENCHMARK(BM_SDFBakeFilletedUnionOf20);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
