// One frame of an array's copies: a ten-tool item on a 10,000-segment axis appends its 100,000
// entries to the frame's lists, one matrix product each. Every allocation of the process is
// counted (the global operator new is replaced); once the lists have grown, a frame makes
// none.

#include "Math/Matrix3.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Array/Array.h"
#include "Support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace tav;

// A helix of the given number of segments.
tav::Curve* helix(int segments)
{
    std::vector<vec3> points;
    for (int i = 0; i <= segments; ++i) {
        const double a = 0.05 * i;
        points.emplace_back(float(std::cos(a)), float(std::sin(a)), float(0.001 * i));
    }
    return new tav::Curve(points, false, 0);
}

void BM_ArrayCopiesOfAFrame(benchmark::State& state)
{
    History::instance().clear();
    History::instance().recording = false;
    Root root;
    Tool* item = new Tool(Shared<Element>(), mat34(), mat34(), Material());
    for (int i = 0; i < 9; ++i)
        item->addChild(new Tool(Shared<Element>(), translationTransform(dvec3(0, 0, 0.1 * i)), mat34(), Material()));
    auto* array = new Array(Shared<Element>(helix(int(state.range(0)))), item, mat34(), 1, mat34(), mat34(), mat34(),
                            Material::DEFAULT_WORDS);
    root.addChild(array);

    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, values;
    const auto oneFrame = [&] {
        tools.clear();
        matrices.clear();
        parents.clear();
        values.clear();
        mat34 W;
        array->update(tools, matrices, parents, values, true, W, 0, -1);
    };
    oneFrame();
    const int64_t before = allocationsSoFar();
    for (auto _ : state) {
        oneFrame();
        benchmark::DoNotOptimize(matrices.data());
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(double(allocationsSoFar() - before) / double(state.iterations()));
    state.counters["entries"] = double(tools.size());
    state.SetItemsProcessed(state.iterations() * int64_t(tools.size()));
}

BENCHMARK(BM_ArrayCopiesOfAFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
