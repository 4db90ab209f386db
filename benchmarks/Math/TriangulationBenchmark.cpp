// Constrained triangulation of large outlines: a 10,000-point polygon refined to 30-degree angles
// through runTriangle, and a 100,000-point outline in a slanted plane through
// triangulatePlanarPolygon.

#include "Math/PlanarTriangulation.h"
#include "Math/TriangleLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A disc whose radius waves seven times around, counter-clockwise.
std::vector<double> wavyOutline(int n)
{
    std::vector<double> points;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / n;
        const double r = 1 + 0.25 * std::sin(7 * t);
        points.push_back(r * std::cos(t));
        points.push_back(r * std::sin(t));
    }
    return points;
}

void BM_RunTriangleQualityPolygon(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<double> points = wavyOutline(n);
    std::vector<int> segments;
    for (int i = 0; i < n; ++i)
        segments.insert(segments.end(), {(i + n - 1) % n, i});
    const bool boundaryFlag = state.range(1) != 0;
    int pointCount = 0, triangleCount = 0;
    for (auto _ : state) {
        double* outPoints = nullptr;
        int* outTriangles = nullptr;
        if (!tav::runTriangle(points.data(), n, segments.data(), n, outPoints, pointCount, outTriangles, triangleCount,
                              true, boundaryFlag, false))
            state.SkipWithError("triangulation failed");
        std::free(outPoints);
        std::free(outTriangles);
    }
    state.counters["points"] = pointCount;
    state.counters["triangles"] = triangleCount;
}
// "Qpq30z" (points may be added on the outline) and "QpYq30z" (they may not).
BENCHMARK(BM_RunTriangleQualityPolygon)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

void BM_TriangulatePlanarPolygon(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<double> flat = wavyOutline(n);
    // The outline in the plane through (1, 2, 3) with normal (0.2, -0.6, 0.7), normalised.
    const dvec3 normal = normalizedVec3d(dvec3(0.2, -0.6, 0.7));
    const dvec3 u = normalizedVec3d(perpendicularVec3d(normal)), w = cross(normal, u);
    std::deque<dvec3> polygon;
    for (int i = 0; i < n; ++i)
        polygon.push_back(dvec3(1, 2, 3) + u * flat[size_t(2 * i)] + w * flat[size_t(2 * i + 1)]);
    std::deque<dvec3> points;
    std::deque<tav::TriangleIndices> triangles;
    for (auto _ : state) {
        points.clear();
        if (!tav::triangulatePlanarPolygon(polygon, points, triangles, false, false, false))
            state.SkipWithError("triangulation failed");
    }
    state.counters["triangles"] = double(triangles.size());
}
BENCHMARK(BM_TriangulatePlanarPolygon)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
