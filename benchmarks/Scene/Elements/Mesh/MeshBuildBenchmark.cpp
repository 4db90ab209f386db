// Building, copying and rebuilding large meshes, timed against OpenMesh building from the same
// polygons in the same process (OpenMesh is linked into this benchmark only, as a timing anchor).
//
// Inputs: a grid of n x n quads, the same grid as 2 n x n triangles, and a scan: the mesh file the
// environment variable VANDRELIS_SCAN_MESH names when OpenMesh can read it (OFF, OBJ, PLY, STL),
// else a generated one of a real scan's size, shape, order and damage (scatteredScan). Both builders start from the same polygon lists in memory and
// are told the record counts up front. Our benchmarks take the number of worker threads as their
// argument (OpenMesh builds on one).

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <utility>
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

// A scanned bust as a scanner leaves it, made without the file: an icosahedron whose faces are cut
// into n x n triangles (most vertices of valence 6), blown onto a sphere, stretched, bumped and
// jittered; its base cut away and a few small holes punched, and the damage of a merged scan added
// (faces repeated, some the other way round, fins on existing edges, faces turned over, faces with
// a repeated corner). Vertices and faces then come in scattered order, each face from a random
// corner. n = 72 gives about 100,000 faces on 50,000 vertices.
std::unique_ptr<Polygons> scatteredScan(int n)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const std::array<vec3, 12> corners{{{-1, t, 0},
                                        {1, t, 0},
                                        {-1, -t, 0},
                                        {1, -t, 0},
                                        {0, -1, t},
                                        {0, 1, t},
                                        {0, -1, -t},
                                        {0, 1, -t},
                                        {t, 0, -1},
                                        {t, 0, 1},
                                        {-t, 0, -1},
                                        {-t, 0, 1}}};
    const int sides[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // A lattice point is its corners' weights, sorted by corner: shared edges give one key.
    std::unordered_map<uint64_t, int> lattice;
    std::vector<vec3> positions;
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
    const auto vertex = [&](const int(&side)[3], const std::array<int, 3>& weight) {
        std::array<std::pair<int, int>, 3> terms{};
        for (size_t c = 0; c < 3; ++c)
            terms[c] = weight[c] > 0 ? std::pair(side[c], weight[c]) : std::pair(15, 0);
        std::sort(terms.begin(), terms.end());
        uint64_t key = 0;
        for (const auto& [corner, w] : terms)
            key = key << 12 | uint64_t(corner) << 8 | uint64_t(w);
        const auto [slot, added] = lattice.try_emplace(key, int(positions.size()));
        if (added) {
            vec3 p(0.0f);
            for (size_t c = 0; c < 3; ++c)
                p += corners[size_t(side[c])] * float(weight[c]);
            p = normalizedVec3f(p);
            const float bumps = 0.08f * std::sin(7.0f * p.x) * std::sin(5.0f * p.y + 1.0f) * std::cos(6.0f * p.z)
                + 0.03f * std::sin(23.0f * p.x + 17.0f * p.z) + 0.004f * jitter(random);
            p *= 1.0f + bumps;
            positions.emplace_back(0.8f * p.x, 1.3f * p.y, 0.9f * p.z);
        }
        return slot->second;
    };
    std::vector<std::array<int, 3>> triangles;
    for (const auto& side : sides)
        for (int i = 0; i < n; ++i)
            for (int j = 0; i + j < n; ++j) {
                const int a = vertex(side, {n - i - j, i, j}), b = vertex(side, {n - i - j - 1, i + 1, j}),
                          c = vertex(side, {n - i - j - 1, i, j + 1});
                triangles.push_back({a, b, c});
                if (i + j + 1 < n)
                    triangles.push_back({b, vertex(side, {n - i - j - 2, i + 1, j + 1}), c});
            }

    // The base cut flat and small round holes, as the scanner missed them.
    const std::array<vec3, 6> holes{{{0.8f, 0.2f, 0.1f},
                                     {-0.5f, 0.6f, 0.5f},
                                     {0.1f, 0.9f, -0.4f},
                                     {-0.7f, -0.3f, -0.6f},
                                     {0.3f, -0.5f, 0.8f},
                                     {0.0f, 0.2f, -1.0f}}};
    const auto missed = [&](const std::array<int, 3>& triangle) {
        const vec3 centre =
            (positions[size_t(triangle[0])] + positions[size_t(triangle[1])] + positions[size_t(triangle[2])]) / 3.0f;
        if (centre.y < -1.2f)
            return true;
        for (const vec3& hole : holes)
            if (length(normalizedVec3f(centre) - normalizedVec3f(hole)) < 0.04f)
                return true;
        return false;
    };
    triangles.erase(std::remove_if(triangles.begin(), triangles.end(), missed), triangles.end());

    // The damage, spread over the surface.
    const size_t surface = triangles.size();
    std::uniform_int_distribution<size_t> anyTriangle(0, surface - 1);
    for (int k = 0; k < 10; ++k)
        triangles.push_back(triangles[anyTriangle(random)]);
    for (int k = 0; k < 10; ++k) {
        const std::array<int, 3> repeated = triangles[anyTriangle(random)];
        triangles.push_back({repeated[0], repeated[2], repeated[1]});
    }
    for (int k = 0; k < 10; ++k) {
        const std::array<int, 3> base = triangles[anyTriangle(random)];
        const vec3 tip = (positions[size_t(base[0])] + positions[size_t(base[1])]) * 0.5f * 1.05f;
        positions.push_back(tip);
        triangles.push_back({base[1], base[0], int(positions.size()) - 1});
    }
    for (int k = 0; k < 30; ++k) {
        std::array<int, 3>& turned = triangles[anyTriangle(random)];
        std::swap(turned[1], turned[2]);
    }

    // Only the vertices a face uses, numbered at random.
    std::vector<int> newIndex(positions.size(), -1);
    int used = 0;
    for (const std::array<int, 3>& triangle : triangles)
        for (int v : triangle)
            if (newIndex[size_t(v)] < 0)
                newIndex[size_t(v)] = used++;
    std::vector<int> order(static_cast<size_t>(used));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    std::shuffle(triangles.begin(), triangles.end(), random);
    auto polygons = std::make_unique<Polygons>();
    polygons->positions.resize(size_t(used));
    for (size_t v = 0; v < positions.size(); ++v)
        if (newIndex[v] >= 0)
            polygons->positions[size_t(order[size_t(newIndex[v])])] = positions[v];
    std::uniform_int_distribution<int> anyCorner(0, 2);
    for (const std::array<int, 3>& triangle : triangles) {
        const int first = anyCorner(random);
        const auto corner = [&](int c) { return order[size_t(newIndex[size_t(triangle[size_t((first + c) % 3)])])]; };
        polygons->add({corner(0), corner(1), corner(2)});
    }
    return polygons;
}

// The scan, made or read once.
const Polygons& scanPolygons()
{
    static const std::unique_ptr<Polygons> scan = [] {
        std::unique_ptr<Polygons> read = readScan();
        return read ? std::move(read) : scatteredScan(72);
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
