// The clay's GPU brush on a million-vertex clay (the 1000 x 1000 grid), through its stroke handler
// as the view drives it, on a real OpenGL context (run under a display, e.g. xvfb-run): one Add
// step at radius 50 (clear, brush pass, commit, glFinish) and the stroke's end (normal passes and
// the undo step's list of changed texels), each with one and with three symmetric copies; one undo.
// The steps also report the GPU time of a timer query around them ("gpu_ms").

#include "../BenchmarkMeshes.h"
#include "Support/GLBenchmarkMain.h"
#include "Support/GpuTimer.h"

#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayCommands.h"
#include "Scene/History/SceneHistory.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr float CLAY_BRUSH_RADIUS = 50.0f;

tav::PathPoint clayBrushSample(const vec3& at)
{
    tav::PathPoint sample;
    sample.position = at;
    sample.normal = vec3(0, 0, 1);
    sample.radius = CLAY_BRUSH_RADIUS;
    return sample;
}

std::unique_ptr<tav::Clay> benchmarkClay()
{
    auto clay = std::make_unique<tav::Clay>(*tav::bench::gridMesh(999, false)); // 1,000,000 vertices
    return clay->buildGeometry() ? std::move(clay) : nullptr;
}

// One Add stroke's copies: the first at (x, 500), a mirrored one across x = 500, a third lower.
class ClayStrokeCopies {
public:
    explicit ClayStrokeCopies(int copies) : sculptors(size_t(copies))
    {
        for (size_t k = 0; k < sculptors.size(); ++k) {
            sculptors[k].action = tav::ActionAdd;
            sculptors[k].sign = k == 1 ? int8_t(-1) : int8_t(1);
            list.push_back(&sculptors[k]);
        }
    }
    // Sets the phase and appends the sample at x to every copy, then runs the event.
    void event(tav::Clay& clay, int32_t phase, float x)
    {
        for (size_t k = 0; k < sculptors.size(); ++k) {
            sculptors[k].phase = phase;
            sculptors[k].points.push_back(clayBrushSample(centre(k, x)));
        }
        clay.stroke(list);
    }
    // A middle event at x with the newest two samples moved on: the lists keep their length.
    void step(tav::Clay& clay, float x)
    {
        for (size_t k = 0; k < sculptors.size(); ++k) {
            auto& points = sculptors[k].points;
            points.erase(points.begin());
            points.push_back(clayBrushSample(centre(k, x)));
        }
        clay.stroke(list);
    }
    void clear()
    {
        for (tav::Sculptor& s : sculptors)
            s.points.clear();
    }

private:
    static vec3 centre(size_t copy, float x)
    {
        if (copy == 1)
            return vec3(999.0f - x, 500.0f, 0.2f);
        return vec3(x, copy == 2 ? 250.0f : 500.0f, 0.2f);
    }
    std::vector<tav::Sculptor> sculptors;
    std::deque<tav::Sculptor*> list;
};

void BM_ClayAddStep(benchmark::State& state)
{
    tav::History::instance().recording = false;
    const auto clay = benchmarkClay();
    if (!clay) {
        state.SkipWithError("the clay's mirror could not be built");
        return;
    }
    ClayStrokeCopies copies(int(state.range(0)));
    float x = 450.0f;
    copies.event(*clay, tav::Gesture::BEGIN, x);
    copies.event(*clay, tav::Gesture::MOVE, x += 0.5f);
    copies.event(*clay, tav::Gesture::MOVE, x += 0.5f);
    glFinish();
    tav::bench::timeGpuSteps(state, [&] { copies.step(*clay, x += 0.5f); });
    copies.event(*clay, tav::Gesture::END, x);
    state.counters["vertices"] = double(clay->verts.size());
    tav::History::instance().recording = true;
}

// A short recorded stroke, run up to (not including) its end.
void clayStrokeUpToEnd(tav::Clay& clay, ClayStrokeCopies& copies)
{
    copies.clear();
    float x = 450.0f;
    copies.event(clay, tav::Gesture::BEGIN, x);
    for (int i = 0; i < 4; ++i)
        copies.event(clay, tav::Gesture::MOVE, x += 2.0f);
    glFinish();
}

void BM_ClayStrokeEnd(benchmark::State& state)
{
    tav::History& history = tav::History::instance();
    history.clearCommands();
    const auto clay = benchmarkClay();
    if (!clay) {
        state.SkipWithError("the clay's mirror could not be built");
        return;
    }
    ClayStrokeCopies copies(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clayStrokeUpToEnd(*clay, copies);
        state.ResumeTiming();
        copies.event(*clay, tav::Gesture::END, 460.0f);
        glFinish();
    }
    // The vertices the stroke moved: its undo step holds them.
    if (const auto* step = dynamic_cast<const tav::CommandSculptClay*>(history.last()))
        state.counters["moved"] = double(step->entries.size());
    history.clearCommands();
}

void BM_ClayUndo(benchmark::State& state)
{
    tav::History& history = tav::History::instance();
    history.clearCommands();
    const auto clay = benchmarkClay();
    if (!clay) {
        state.SkipWithError("the clay's mirror could not be built");
        return;
    }
    ClayStrokeCopies copies(1);
    for (auto _ : state) {
        state.PauseTiming();
        clayStrokeUpToEnd(*clay, copies);
        copies.event(*clay, tav::Gesture::END, 460.0f);
        glFinish();
        state.ResumeTiming();
        history.undoLast();
        glFinish();
    }
    history.clearCommands();
}

BENCHMARK(BM_ClayAddStep)->Arg(1)->Arg(3)->ArgName("copies")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClayStrokeEnd)->Arg(1)->Arg(3)->ArgName("copies")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClayUndo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tav::bench::runGLBenchmarks(argc, argv); }
