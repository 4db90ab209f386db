// What asking an object shader for a built variant costs: every drawn object asks in every pass
// (10,000 objects over three passes ask 30,000 times a frame), so one ask should stay under
// 100 ns. The variant is built before timing; the ask then only checks the data type, the flags,
// the frame bookkeeping and the built program. Needs a display: run under xvfb-run.

#include "Support/GLBenchmarkMain.h"

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"

#include <benchmark/benchmark.h>

namespace {

tav::ShaderCodeKey shadedMeshKey()
{
    return tav::ShaderCodeKey(tav::ElementKindMesh, false, true, false, tav::Rendering::SHADED, tav::rtSIMPLE, 0);
}

void BM_UseBuiltVariant(benchmark::State& state)
{
    tav::ObjectShader shader;
    for (int i = 0; i < tav::ObjectShader::SECTION_COUNT; ++i)
        shader.sections[size_t(i)] = tav::objectShaderDefaultCode[size_t(i)];
    shader.enabled = true;
    const tav::ShaderCodeKey key = shadedMeshKey();
    if (!shader.use(key)) {
        state.SkipWithError("the default code does not build");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(shader.use(key));
}
BENCHMARK(BM_UseBuiltVariant);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
