// Finishing a large curve: `changed` on a loaded 1,000,000-point chain (links, orientation, chain
// and run numbers, the bounding-sphere fit), and reading its record through the element factory.
// Goal: `changed` within 100 ms.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"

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

} // namespace
