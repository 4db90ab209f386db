// Union and difference of two closed meshes of 139,968 triangles each (a sphere and a copy of it
// turned and moved by a generic offset), timed against CGAL's corefinement on the same pair in the
// same process. Set VANDRELIS_SCAN_MESH to a closed OBJ mesh to cut it with its own moved copy
// instead. The only benchmark source that includes CGAL's mesh processing.
//
// Both sides start from their own fresh copies of the pair each iteration (copied outside the
// timing) and leave a closed result; the counters give each result's volume, so the figures can be
// checked to come from the same answer.

#include "../BenchmarkMeshes.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Mesh/Booleans/CSG.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using tav::Mesh;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The sphere and the transform of its moved copy, made once.
struct BooleanPair {
    std::unique_ptr<Mesh> mesh;
    mat34 transformB;
};

const BooleanPair& booleanPair()
{
    static const BooleanPair pair = [] {
        BooleanPair made;
        made.mesh = tav::bench::scanMesh();
        if (!made.mesh)
            made.mesh = tav::bench::sphereMesh(108); // 139,968 triangles
        tav::Box box;
        for (const tav::MeshVertex& v : made.mesh->verts)
            box.extend(dvec3(v.pos));
        const double size = length(box.size());
        const dvec3 axis = normalizedVec3d(dvec3(0.3, -0.5, 0.8));
        made.transformB =
            toMat34(rotationFromAxisSinCos(axis, std::sin(0.37), std::cos(0.37)), dvec3(0.181, 0.127, 0.093) * size);
        return made;
    }();
    return pair;
}

SurfaceMesh surfaceOf(const Mesh& mesh, const mat34& T)
{
    SurfaceMesh surface;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    for (const tav::MeshVertex& v : mesh.verts) {
        const dvec3 p = mat34TransformPoint(T, dvec3(v.pos));
        vertices.push_back(surface.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (const tav::MeshFace& face : mesh.faces) {
        const std::vector<int> c = mesh.faceVertices(face);
        for (size_t i = 2; i < c.size(); ++i)
            surface.add_face(vertices[size_t(c[0])], vertices[size_t(c[i - 1])], vertices[size_t(c[i])]);
    }
    return surface;
}

// What a run leaves: the result's volume and face count, or a failure.
struct BooleanResult {
    bool done = false;
    double volume = 0.0;
    size_t faces = 0;
};

// Times run(inputs) alone: prepare() makes fresh inputs and measure(inputs) reads the result, both
// outside the timing.
template <class Prepare, class Run, class Measure>
void timeBoolean(benchmark::State& state, const Prepare& prepare, const Run& run, const Measure& measure)
{
    BooleanResult result;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto inputs = prepare();
            state.ResumeTiming();
            run(inputs);
            state.PauseTiming();
            result = measure(inputs);
        } // the inputs and the result are freed outside the timing as well
        if (!result.done) {
            state.SkipWithError("the operation failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["faces in"] = double(booleanPair().mesh->faces.size());
    state.counters["faces out"] = double(result.faces);
    state.counters["volume"] = result.volume;
}

struct OwnInputs {
    std::unique_ptr<Mesh> a, b;
    bool done = false;
};

void BM_Boolean(benchmark::State& state)
{
    const BooleanPair& pair = booleanPair();
    const int operation = int(state.range(0));
    timeBoolean(
        state,
        [&] {
            return OwnInputs{std::make_unique<Mesh>(*pair.mesh), std::make_unique<Mesh>(*pair.mesh)};
        },
        [&](OwnInputs& in) {
            // The boolean takes both meshes; on success the result is left in the first.
            Mesh* a = in.a.release();
            in.done = tav::csgBoolean(a, in.b.release(), mat34(), pair.transformB, operation);
            if (in.done)
                in.a.reset(a);
        },
        [](const OwnInputs& in) {
            return in.done ? BooleanResult{true, in.a->signedVolumeTimes6() / 6.0, in.a->faces.size()}
                           : BooleanResult{};
        });
}

struct CGALInputs {
    SurfaceMesh a, b, out;
    bool done = false;
};

void BM_CGALCorefinement(benchmark::State& state)
{
    const BooleanPair& pair = booleanPair();
    const int operation = int(state.range(0));
    timeBoolean(
        state,
        [&] {
            return CGALInputs{surfaceOf(*pair.mesh, mat34()), surfaceOf(*pair.mesh, pair.transformB), {}};
        },
        [&](CGALInputs& in) {
            in.done = operation == tav::CSG_UNION ? PMP::corefine_and_compute_union(in.a, in.b, in.out)
                                                  : PMP::corefine_and_compute_difference(in.a, in.b, in.out);
        },
        [](const CGALInputs& in) {
            return in.done ? BooleanResult{true, CGAL::to_double(PMP::volume(in.out)), in.out.number_of_faces()}
                           : BooleanResult{};
        });
}

BENCHMARK(BM_Boolean)
    ->ArgName("operation")
    ->Arg(tav::CSG_UNION)
    ->Arg(tav::CSG_SUBTRACTION)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", tav::bench::smallest);
BENCHMARK(BM_CGALCorefinement)
    ->ArgName("operation")
    ->Arg(tav::CSG_UNION)
    ->Arg(tav::CSG_SUBTRACTION)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", tav::bench::smallest);

} // namespace
