// The first mesh build of a process, which meets only fresh memory, beside the builds after it.
// Each repetition runs this executable again as a fresh process that builds the same 1M-quad grid
// a few times and reports its times, its peak memory and the bytes the finished mesh holds; the
// benchmark time is the first build, and `first/warm` is the first build over the best later one.
// The time of fresh memory varies from run to run on virtual machines: read the medians.
//
// Run it from an optimised build; the argument is the number of worker threads.

#include "Support/FreshProcess.h"

#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tav::Mesh;

constexpr int GRID_SIDE = 1000;
constexpr int BUILDS = 5;

// What one fresh process measured.
struct BuildReport {
    double buildMs[BUILDS] = {};
    double peakMiB = 0;    // the process's peak resident memory
    double beforeMiB = 0;  // resident memory before the first build, polygons included
    double meshMiB = 0;    // what the finished mesh's record lists hold
    double recordsMiB = 0; // the records themselves: vertices, half-edges, faces
};

template <class Array>
double heldMiB(const Array& array)
{
    return double(array.capacity() * sizeof(typename Array::value_type)) / (1 << 20);
}

// The grid's quads as an importer holds them, four corners each.
struct Quads {
    std::vector<vec3> positions;
    std::vector<int> corners;
};

Quads quadGrid()
{
    Quads grid;
    grid.positions.reserve(size_t(GRID_SIDE + 1) * (GRID_SIDE + 1));
    for (int y = 0; y <= GRID_SIDE; ++y)
        for (int x = 0; x <= GRID_SIDE; ++x)
            grid.positions.emplace_back(float(x), float(y), 0.0f);
    grid.corners.reserve(size_t(GRID_SIDE) * GRID_SIDE * 4);
    for (int y = 0; y < GRID_SIDE; ++y)
        for (int x = 0; x < GRID_SIDE; ++x) {
            const int a = y * (GRID_SIDE + 1) + x;
            for (int corner : {a, a + 1, a + GRID_SIDE + 2, a + GRID_SIDE + 1})
                grid.corners.push_back(corner);
        }
    return grid;
}

std::unique_ptr<Mesh> build(const Quads& quads)
{
    auto mesh = std::make_unique<Mesh>(0);
    mesh->reserveRecords(quads.positions.size(), quads.corners.size(), quads.corners.size() / 4);
    for (const vec3& p : quads.positions)
        mesh->addVertex(p);
    for (size_t k = 0; k < quads.corners.size(); k += 4)
        mesh->addFace(tav::CornerSpan(quads.corners.data() + k, 4));
    mesh->changed(1);
    return mesh;
}

BuildReport measureInThisProcess(int threads)
{
    tav::WorkerThreads::instance().setThreadCount(threads);
    const Quads quads = quadGrid();
    BuildReport report;
    report.beforeMiB = tav::bench::residentMiB();
    for (int k = 0; k < BUILDS; ++k) {
        const auto start = std::chrono::steady_clock::now();
        auto mesh = build(quads);
        report.buildMs[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (k > 0)
            continue;
        report.peakMiB = tav::bench::peakResidentMiB();
        report.meshMiB = heldMiB(mesh->verts) + heldMiB(mesh->edges) + heldMiB(mesh->faces)
            + heldMiB(mesh->edgeAttributes) + heldMiB(mesh->edgeWords);
        report.recordsMiB =
            double(mesh->verts.size() * sizeof(tav::MeshVertex) + mesh->edges.size() * sizeof(tav::MeshEdge)
                   + mesh->faces.size() * sizeof(tav::MeshFace))
            / (1 << 20);
    }
    return report;
}

int reportFromThisProcess(int threads)
{
    const BuildReport r = measureInThisProcess(threads);
    for (double ms : r.buildMs)
        std::printf("%f ", ms);
    std::printf("%f %f %f %f\n", r.peakMiB, r.beforeMiB, r.meshMiB, r.recordsMiB);
    return 0;
}

bool measureInFreshProcess(int threads, BuildReport& report)
{
    std::string output;
    if (!tav::bench::runFreshProcess({std::to_string(threads)}, output))
        return false;
    std::istringstream values(output);
    for (double& ms : report.buildMs)
        values >> ms;
    values >> report.peakMiB >> report.beforeMiB >> report.meshMiB >> report.recordsMiB;
    return bool(values);
}

void BM_FirstBuildQuadGrid(benchmark::State& state)
{
    BuildReport report;
    for (auto _ : state) {
        if (!measureInFreshProcess(int(state.range(0)), report)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(report.buildMs[0] / 1000.0);
    }
    const double warm = *std::min_element(report.buildMs + 1, report.buildMs + BUILDS);
    state.counters["first/warm"] = report.buildMs[0] / warm;
    state.counters["warm_ms"] = warm;
    state.counters["peak_MiB"] = report.peakMiB;
    state.counters["build_MiB"] = report.peakMiB - report.beforeMiB;
    state.counters["mesh_MiB"] = report.meshMiB;
    state.counters["records_MiB"] = report.recordsMiB;
}

// One fresh process a repetition.
BENCHMARK(BM_FirstBuildQuadGrid)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], tav::bench::CHILD_FLAG) == 0)
        return reportFromThisProcess(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
