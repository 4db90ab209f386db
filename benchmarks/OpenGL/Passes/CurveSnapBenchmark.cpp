// What a hover pick costs on the GPU at a full-HD view: the snap to thin curves over the pick
// window, then the single-pixel read of the ids at the pixel it found, each pick waiting for the
// GPU (glFinish) as the pick does; beside it, reading the whole id target, which picking never
// does. Needs a display: run under xvfb-run.

#include "Support/GLBenchmarkMain.h"

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Passes/CurveSnap.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;

// A full-HD G-buffer's normal target (w holds the render flags: plain surface) and its id target.
struct FullHdTargets {
    FullHdTargets()
    {
        window.enableDraw();
        ids.enableDraw();
        normals.enableDraw();
        glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        tav::FBO::unbind(2);
        glFinish();
    }

    tav::FBOTexture window{tav::FBO::dsNone,
                           tav::PICK_WINDOW_SIZE,
                           tav::PICK_WINDOW_SIZE,
                           {{GL_RG32I, GL_RG_INTEGER, GL_INT, GL_NEAREST}}};
    tav::FBOTexture normals{tav::FBO::dsNone, WIDTH, HEIGHT, {{GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_NEAREST}}};
    tav::FBOTexture ids{tav::FBO::dsNone, WIDTH, HEIGHT, {{GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST}}};
};

void BM_HoverPickSnapAndIdRead(benchmark::State& state)
{
    FullHdTargets targets;
    std::array<int32_t, 4> id{};
    int x = 400;
    for (auto _ : state) {
        x = x % 1500 + 37;
        const ivec2 pixel = tav::snapToCurve(targets.window, *targets.normals.texture.front().object, x, 500);
        targets.ids.enableRead();
        glReadPixels(pixel.x, pixel.y, 1, 1, GL_RGBA_INTEGER, GL_INT, id.data());
        tav::FBO::unbind(2);
        glFinish();
    }
    benchmark::DoNotOptimize(id.data());
}

void BM_ReadWholeIdTarget(benchmark::State& state)
{
    FullHdTargets targets;
    std::vector<int32_t> all(size_t(WIDTH) * HEIGHT * 4);
    for (auto _ : state) {
        targets.ids.enableRead();
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA_INTEGER, GL_INT, all.data());
        tav::FBO::unbind(2);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(all.size() * sizeof(int32_t)));
}

BENCHMARK(BM_HoverPickSnapAndIdRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWholeIdTarget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
