// The convex hull of one million random points in a ball, built into a mesh, timed against bare
// Qhull on the same points with the same options in the same process. The bare run starts from the
// same float points, stages them as doubles and reads every facet's corners, which is the least a
// caller of Qhull does to get triangles out.

#include "../BenchmarkMeshes.h"

#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"

#include <libqhullcpp/Qhull.h>
#include <libqhullcpp/QhullFacetList.h>
#include <libqhullcpp/QhullVertexSet.h>

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

const std::deque<vec3>& ballPoints()
{
    static const std::deque<vec3> points = [] {
        std::mt19937 random(15);
        std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
        std::deque<vec3> made;
        while (made.size() < 1000000) {
            const vec3 p(coordinate(random), coordinate(random), coordinate(random));
            if (dot(p, p) <= 1.0f)
                made.push_back(p);
        }
        return made;
    }();
    return points;
}

void BM_ConvexHull(benchmark::State& state)
{
    const std::deque<vec3>& points = ballPoints();
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<tav::MeshFromPoints>();
        state.ResumeTiming();
        mesh->buildConvexHull(points, false);
        state.PauseTiming();
        faces = mesh->faces.size();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = double(points.size());
    state.counters["faces"] = double(faces);
}

void BM_BareQhull(benchmark::State& state)
{
    const std::deque<vec3>& points = ballPoints();
    std::vector<double> coordinates(3 * points.size());
    std::vector<countT> corners;
    size_t faces = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k)
                coordinates[3 * i + size_t(k)] = points[i][k];
        orgQhull::Qhull qhull;
        qhull.runQhull("", 3, int(points.size()), coordinates.data(), tav::CONVEX_HULL_QHULL_OPTIONS);
        corners.clear();
        for (const orgQhull::QhullFacet& facet : qhull.facetList())
            for (const orgQhull::QhullVertex& vertex : facet.vertices())
                corners.push_back(vertex.id());
        faces = corners.size() / 3;
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["points"] = double(points.size());
    state.counters["faces"] = double(faces);
}

BENCHMARK(BM_ConvexHull)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", tav::bench::smallest);
BENCHMARK(BM_BareQhull)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", tav::bench::smallest);

} // namespace
