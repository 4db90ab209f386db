// OBJ import into the half-edge mesh and OBJ export of a large mesh. The file is the one named by
// VANDRELIS_OBJ_BENCHMARK_FILE, or else a generated surface of 548 x 548 = 300,304 quads with six
// decimals per coordinate (about 16.9 MB), written once per run as other programs write OBJ files.
//
//   BM_ObjImport      readObjMeshes: mapping, parallel parsing, building and finishing the mesh
//   BM_ObjBuildOnly   the same mesh built from polygons already in memory, for comparison
//   BM_ObjFormat      writeObj into memory: the formatting alone
//   BM_ObjExport      exportObj to a file beside the input (formatting, writing, syncing)

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Obj/NormalPairMap.h"
#include "Scene/Elements/Mesh/Obj/ObjReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <memory>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

using tav::Mesh;

constexpr int GRID_QUADS = 548;

std::string generatedFile()
{
    const std::string path =
        QDir::tempPath().toStdString() + "/vandrelis-obj-benchmark-" + std::to_string(getpid()) + ".obj";
    std::ofstream out(path);
    out << std::fixed << std::setprecision(6) << "# generated surface\no Surface\n";
    const int n = GRID_QUADS;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            out << "v " << float(x) * 0.01370117f - 3.50123f << ' ' << float(y) * 0.01130271f - 3.10457f << ' '
                << std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.07f) * 0.3f << '\n';
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x + 1;
            out << "f " << a << ' ' << a + 1 << ' ' << a + n + 2 << ' ' << a + n + 1 << '\n';
        }
    std::atexit(
        [] { QFile::remove(QDir::tempPath() + "/vandrelis-obj-benchmark-" + QString::number(getpid()) + ".obj"); });
    return path;
}

const std::string& benchmarkFile()
{
    static const std::string path = [] {
        const char* given = std::getenv("VANDRELIS_OBJ_BENCHMARK_FILE");
        return given && *given ? std::string(given) : generatedFile();
    }();
    return path;
}

int64_t fileBytes() { return QFileInfo(QString::fromStdString(benchmarkFile())).size(); }

// The benchmark file's first object, read once.
const Mesh& benchmarkMesh()
{
    static const std::unique_ptr<Mesh> mesh = [] {
        tav::Box box;
        auto meshes = tav::readObjMeshes(benchmarkFile(), box, false);
        return meshes.empty() ? std::make_unique<Mesh>(0) : std::move(meshes.front());
    }();
    return *mesh;
}

void BM_ObjImport(benchmark::State& state)
{
    size_t faces = 0;
    for (auto _ : state) {
        tav::Box box;
        const auto meshes = tav::readObjMeshes(benchmarkFile(), box, false);
        faces = meshes.empty() ? 0 : meshes.front()->faces.size();
        benchmark::DoNotOptimize(faces);
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.counters["faces"] = double(faces);
}

void BM_ObjBuildOnly(benchmark::State& state)
{
    const Mesh& source = benchmarkMesh();
    std::vector<std::vector<int>> polygons;
    for (const tav::MeshFace& face : source.faces) {
        polygons.emplace_back();
        for (int k : source.faceEdges(face))
            polygons.back().push_back(source.edges[size_t(k)].v1);
    }
    for (auto _ : state) {
        Mesh mesh(0);
        for (const tav::MeshVertex& v : source.verts)
            mesh.addVertex(v.pos);
        for (const std::vector<int>& polygon : polygons)
            mesh.addFace(polygon);
        tav::NormalPairMap none;
        mesh.finishImport(none, 2);
        benchmark::DoNotOptimize(mesh.componentCount);
    }
    state.counters["faces"] = double(source.faces.size());
}

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    int64_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += n;
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++count;
        return traits_type::not_eof(c);
    }
};

void BM_ObjFormat(benchmark::State& state)
{
    const Mesh& mesh = benchmarkMesh();
    int64_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        int objects = 0, vertexBase = 0, normalBase = 0;
        mesh.writeObj(out, objects, vertexBase, normalBase, mat34(), false);
        bytes += buffer.count;
    }
    state.SetBytesProcessed(bytes);
}

void BM_ObjExport(benchmark::State& state)
{
    const Mesh& mesh = benchmarkMesh();
    const std::string path = benchmarkFile() + ".export.obj";
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.exportObj(path));
    state.SetBytesProcessed(state.iterations() * QFileInfo(QString::fromStdString(path)).size());
    QFile::remove(QString::fromStdString(path));
}

BENCHMARK(BM_ObjImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjBuildOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjFormat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjExport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
