// The point set that Hull and SolidDraw keep of their item, taken from a sphere of about a million
// vertices: the item's points under the item frame at twice its scale, copied into the point-set
// mesh. The creation modes take it once; a drag of the Item box takes it again every frame, so it
// is measured against a frame (16.7 ms). Once grown, the point-set mesh's storage is reused; the
// item's point list is the one allocation per run.

#include "../BenchmarkMeshes.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Mesh/Hull/SolidDraw.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PointSetOfALargeItem(benchmark::State& state)
{
    const std::unique_ptr<tav::Mesh> item = tav::bench::sphereMesh(int(state.range(0)));
    mat34 frame = transformTimesMatrix3(diagonalTransform(0.7, dvec3(0.1, 0.2, 0.3)), quarterTurnY);
    frame.setLinear(scaledMatrix(frame.linear(), 2.0));
    tav::SolidDraw solid;
    for (auto _ : state) {
        solid.setPoints(item->pointList(frame));
        benchmark::DoNotOptimize(solid.points.back());
    }
    state.counters["points"] = double(solid.points.size());
}

BENCHMARK(BM_PointSetOfALargeItem)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", tav::bench::smallest);

} // namespace
