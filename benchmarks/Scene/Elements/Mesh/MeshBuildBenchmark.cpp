// Building, copying and rebuilding large meshes, timed against OpenMesh building from the same
// polygons in the same process (OpenMesh is linked into this benchmark only, as a timing anchor).
//
// Inputs: a grid of n x n quads, the same grid as 2 n x n triangles, and a scan: the mesh file the
// environment variable VANDRELIS_SCAN_MESH names when OpenMesh can read it (OFF, OBJ, PLY, STL),
// else a closed surface of about 70,000 triangles (a scan's size) whose vertices and faces come in
// scattered order, as a scanner's do. Both builders start from the same polygon lists in memory and
// are told the record counts up front. Our benchmarks take the number of worker threads as their
// argument (OpenMesh builds on one).

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using tav::Mesh;
using AnchorMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

// Polygons as an importer holds them: polygon k has the corners [starts[k], starts[k + 1]).
struct Polygons {
    std::vector<vec3> positions;
    std::vector<int> corners;
    std::vector<int> starts{0};

    size_t count() const { return starts.size() - 1; }
    void add(std::initializer_list<int> polygon)
    {
        corners.insert(corners.end(), polygon);
        starts.push_back(int(corners.size()));
    }
};

Polygons gridPolygons(int n, bool triangles)
{
    Polygons polygons;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            polygons.positions.emplace_back(float(x), float(y), 0.0f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            const int b = a + 1, c = a + n + 2, d = a + n + 1;
            if (triangles) {
                polygons.add({a, b, c});
                polygons.add({a, c, d});
            } else {
                polygons.add({a, b, c, d});
            }
        }
    }
    return polygons;
}

// The scan named by VANDRELIS_SCAN_MESH, read once; null without one or when it cannot be read.
std::unique_ptr<Polygons> readScan()
{
    const char* path = std::getenv("VANDRELIS_SCAN_MESH");
    AnchorMesh file;
    if (!path || !OpenMesh::IO::read_mesh(file, path))
        return nullptr;
    auto polygons = std::make_unique<Polygons>();
    for (const auto v : file.vertices()) {
        const auto& p = file.point(v);
        polygons->positions.emplace_back(p[0], p[1], p[2]);
    }
    for (const auto f : file.faces()) {
        for (const auto v : file.fv_range(f))
            polygons->corners.push_back(v.idx());
        polygons->starts.push_back(int(polygons->corners.size()));
    }
    return polygons;
}

// A cube of n x n quads a side pushed onto the unit sphere, each quad split in two (12 n^2
// triangles, outward), its vertices and triangles then shuffled.
std::unique_ptr<Polygons> scatteredSphere(int n)
{
    const int side = n + 1;
    std::vector<int> lattice(size_t(side) * side * side, -1);
    std::vector<vec3> positions;
    const auto vertex = [&](const std::array<int, 3>& p) {
        int& i = lattice[(size_t(p[0]) * side + size_t(p[1])) * side + size_t(p[2])];
        if (i < 0) {
            i = int(positions.size());
            positions.push_back(
                normalizedVec3f(vec3(float(p[0]), float(p[1]), float(p[2])) * (2.0f / float(n)) - vec3(1.0f)));
        }
        return i;
    };
    std::vector<std::array<int, 3>> triangles;
    for (int axis = 0; axis < 3; ++axis)
        for (int level : {0, n})
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    std::array<int, 4> quad{};
                    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int c = 0; c < 4; ++c) {
                        std::array<int, 3> p{};
                        p[size_t(axis)] = level;
                        p[size_t((axis + 1) % 3)] = i + steps[c][0];
                        p[size_t((axis + 2) % 3)] = j + steps[c][1];
                        quad[size_t(c)] = vertex(p);
                    }
                    if (level == 0)
                        std::swap(quad[1], quad[3]);
                    triangles.push_back({quad[0], quad[1], quad[2]});
                    triangles.push_back({quad[0], quad[2], quad[3]});
                }

    std::mt19937 random(2024);
    std::vector<int> newIndex(positions.size());
    std::iota(newIndex.begin(), newIndex.end(), 0);
    std::shuffle(newIndex.begin(), newIndex.end(), random);
    std::shuffle(triangles.begin(), triangles.end(), random);
    auto polygons = std::make_unique<Polygons>();
    polygons->positions.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        polygons->positions[size_t(newIndex[i])] = positions[i];
    for (const std::array<int, 3>& t : triangles)
        polygons->add({newIndex[size_t(t[0])], newIndex[size_t(t[1])], newIndex[size_t(t[2])]});
    return polygons;
}

// The scan, made or read once.
const Polygons& scanPolygons()
{
    static const std::unique_ptr<Polygons> scan = [] {
        std::unique_ptr<Polygons> read = readScan();
        return read ? std::move(read) : scatteredSphere(76);
    }();
    return *scan;
}

std::unique_ptr<Mesh> buildMesh(const Polygons& polygons)
{
    auto mesh = std::make_unique<Mesh>(0);
    mesh->reserveRecords(polygons.positions.size(), polygons.corners.size(), polygons.count());
    for (const vec3& p : polygons.positions)
        mesh->addVertex(p);
    for (size_t k = 0; k < polygons.count(); ++k)
        mesh->addFace(tav::CornerSpan(polygons.corners.data() + polygons.starts[k],
                                      size_t(polygons.starts[k + 1] - polygons.starts[k])));
    mesh->changed(1);
    return mesh;
}

std::unique_ptr<AnchorMesh> buildAnchor(const Polygons& polygons)
{
    auto mesh = std::make_unique<AnchorMesh>();
    mesh->reserve(polygons.positions.size(), polygons.corners.size() / 2, polygons.count());
    for (const vec3& p : polygons.positions)
        mesh->add_vertex(AnchorMesh::Point(p.x, p.y, p.z));
    std::vector<OpenMesh::VertexHandle> corners;
    for (size_t k = 0; k < polygons.count(); ++k) {
        corners.clear();
        for (int c = polygons.starts[k]; c < polygons.starts[k + 1]; ++c)
            corners.emplace_back(polygons.corners[size_t(c)]);
        mesh->add_face(corners);
    }
    return mesh;
}

// The thread count of our benchmarks: their argument, when they have one.
void useThreads(const benchmark::State& state) { tav::WorkerThreads::instance().setThreadCount(state.range(0)); }

template <class Build>
void timeBuild(benchmark::State& state, const Polygons& polygons, Build build)
{
    for (auto _ : state) {
        auto mesh = build(polygons);
        benchmark::DoNotOptimize(mesh.get());
        // Freeing is part of a build's cost as the caller sees it, but not of the build itself.
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(polygons.count()));
}

const Polygons& quadGrid()
{
    static const Polygons grid = gridPolygons(1000, false);
    return grid;
}

const Polygons& triangleGrid()
{
    static const Polygons grid = gridPolygons(1000, true);
    return grid;
}

void BM_BuildQuadGrid(benchmark::State& state)
{
    useThreads(state);
    timeBuild(state, quadGrid(), buildMesh);
}
void BM_AnchorQuadGrid(benchmark::State& state) { timeBuild(state, quadGrid(), buildAnchor); }
void BM_BuildTriangleGrid(benchmark::State& state)
{
    useThreads(state);
    timeBuild(state, triangleGrid(), buildMesh);
}
void BM_AnchorTriangleGrid(benchmark::State& state) { timeBuild(state, triangleGrid(), buildAnchor); }
void BM_BuildScan(benchmark::State& state)
{
    useThreads(state);
    timeBuild(state, scanPolygons(), buildMesh);
}
void BM_AnchorScan(benchmark::State& state) { timeBuild(state, scanPolygons(), buildAnchor); }

// A copy of a finished mesh, made and freed.
void BM_CopyQuadGrid(benchmark::State& state)
{
    const auto source = buildMesh(quadGrid());
    useThreads(state);
    for (auto _ : state) {
        Mesh copy(*source);
        benchmark::DoNotOptimize(copy.edges.size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source->faces.size()));
}

// The load path: only v1 and e0 survive, rebuildFaces makes the faces and repairs.
void BM_RebuildFacesOfTriangleGrid(benchmark::State& state)
{
    const auto source = buildMesh(triangleGrid());
    useThreads(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<Mesh>(*source);
        mesh->faces.clear();
        for (tav::MeshEdge& e : mesh->edges)
            e.f = -1;
        state.ResumeTiming();
        mesh->rebuildFaces();
        benchmark::DoNotOptimize(mesh->componentCount);
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source->faces.size()));
}

BENCHMARK(BM_BuildQuadGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorQuadGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTriangleGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorTriangleGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScan)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyQuadGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFacesOfTriangleGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
