// Finishing a large curve: `changed` on a loaded 1,000,000-point chain (links, orientation, chain
// and run numbers, the bounding-sphere fit), and reading its record through the element factory.
// One event of a sculpt and of a paint stroke on the same curve, through the curve's stroke
// handler as the view drives it (an event after the first, a brush of radius 0.2 on the helix).
// Goals: `changed` within 100 ms, a stroke event within 10 ms (one runs every frame).

#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/History/SceneHistory.h"

#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using tav::Curve;

constexpr int POINTS = 1000000;

// A helix of n points, oriented, every scale 1.
std::unique_ptr<Curve> helix(int n)
{
    std::vector<vec3> positions;
    positions.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        positions.push_back(vec3(std::cos(0.01f * float(i)), std::sin(0.01f * float(i)), 0.001f * float(i)));
    return std::make_unique<Curve>(positions, std::vector<float>(size_t(n), 1.0f), std::vector<bool>(), false);
}

void BM_ChangedOfALoadedCurve(benchmark::State& state)
{
    const std::unique_ptr<Curve> curve = helix(POINTS);
    for (auto _ : state) {
        curve->changed(0);
        benchmark::DoNotOptimize(curve->chainCount);
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_ChangedOfALoadedCurve)->Unit(benchmark::kMillisecond);

void BM_ReadACurveRecord(benchmark::State& state)
{
    tav::sceneFileVersion = tav::CURRENT_SCENE_FILE_VERSION;
    std::ostringstream out;
    helix(POINTS)->save(out, tav::ElementIndexMap());
    QTemporaryFile file;
    file.open();
    file.write(out.str().data(), qint64(out.str().size()));
    file.close();
    for (auto _ : state) {
        tav::FileInput in(file.fileName());
        std::unique_ptr<tav::Element> read(tav::readElement(in));
        benchmark::DoNotOptimize(read.get());
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_ReadACurveRecord)->Unit(benchmark::kMillisecond);

// On the helix's first turns, moving along it by a small step per event.
tav::PathPoint brushSample(int step)
{
    const float t = 0.01f * (5000.0f + 0.5f * float(step));
    tav::PathPoint sample;
    sample.position = vec3(std::cos(t), std::sin(t), 0.001f * t * 100.0f);
    sample.normal = vec3(0, 0, 1);
    sample.radius = 0.2f;
    sample.pressure = 1.0f;
    return sample;
}

void runStrokeEvents(benchmark::State& state, int code)
{
    tav::History::instance().recording = false;
    const std::unique_ptr<Curve> curve = helix(POINTS);
    if (code != tav::ActionAdd)
        curve->setDataType(1);
    tav::Sculptor stroke;
    stroke.action = code;
    stroke.begin();
    stroke.points.push_back(brushSample(0));
    curve->stroke({&stroke});
    stroke.move();
    stroke.points.push_back(brushSample(1));
    stroke.points.push_back(brushSample(2));
    int step = 2;
    for (auto _ : state) {
        // The newest two samples move on; the list keeps its length, so the event allocates nothing.
        stroke.points[1] = stroke.points[2];
        stroke.points[2] = brushSample(++step);
        curve->stroke({&stroke});
    }
    stroke.appendPathPoint(brushSample(++step));
    curve->stroke({&stroke});
    state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_SculptEventOfAMillionPointCurve(benchmark::State& state) { runStrokeEvents(state, tav::ActionAdd); }
void BM_PaintEventOfAMillionPointCurve(benchmark::State& state) { runStrokeEvents(state, tav::ActionPaint); }

BENCHMARK(BM_SculptEventOfAMillionPointCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEventOfAMillionPointCurve)->Unit(benchmark::kMillisecond);

} // namespace
