// The mesh boolean against CGAL's corefinement on the same input: the volumes of union,
// intersection and subtraction of two overlapping spheres must agree. The only test source that
// includes CGAL's mesh processing.

#include "Scene/Elements/Mesh/Booleans/CSG.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>

namespace tav::test {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

using CSGOracleTest = MeshTest;

// A closed sphere of latitude rings, triangles at the poles, quads between.
PolygonSoup sphere(int rings, int segments)
{
    const double pi = std::acos(-1.0);
    PolygonSoup soup;
    // The north pole is index 0, the rings follow, and the south pole comes last. For 24 rings and
    // 48 segments that is 2 + 23 * 48 = 1106 points.
    soup.points.emplace_back(0.0f, 0.0f, 1.0f);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double theta = pi * r / rings, phi = 2.0 * pi * s / segments;
            soup.points.emplace_back(float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                                     float(std::cos(theta)));
        }
    soup.points.emplace_back(0.0f, 0.0f, -1.0f);
    const int south = int(soup.points.size()) - 1;
    // The remainder closes each ring: with 48 segments, ring(2, 48) is 1 + 48 + 0 = 49, the same
    // as ring(2, 0).
    const auto ring = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) {
        // This face, the quads and the south triangle are wound counterclockwise seen from
        // outside, which gives a positive volume.
        soup.polygons.push_back({0, ring(1, s), ring(1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r)
            soup.polygons.push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s + 1)});
        soup.polygons.push_back({ring(rings - 1, s), south, ring(rings - 1, s + 1)});
    }
    return soup;
}

SurfaceMesh surfaceOf(const Mesh& mesh, const mat34& T)
{
    SurfaceMesh surface;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    // Vertices are added in mesh order, so a mesh vertex index also serves as an index into this
    // list.
    for (const MeshVertex& v : mesh.verts) {
        const dvec3 p = mat34TransformPoint(T, dvec3(v.pos));
        vertices.push_back(surface.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (const MeshFace& face : mesh.faces) {
        const std::vector<int> c = mesh.faceVertices(face);
        // Splits a face into a fan from its first corner: a quad gives (0, 1, 2) and (0, 2, 3).
        // The sphere's quads are flat up to rounding, so the choice of diagonal hardly affects the
        // volume.
        for (size_t i = 2; i < c.size(); ++i)
            surface.add_face(vertices[size_t(c[0])], vertices[size_t(c[i - 1])], vertices[size_t(c[i])]);
    }
    return surface;
}

double oracleVolume(const Mesh& a, const Mesh& b, const mat34& transformB, int operation)
{
    // Corefinement changes its inputs, so the surfaces are built anew for each operation.
    SurfaceMesh surfaceA = surfaceOf(a, mat34()), surfaceB = surfaceOf(b, transformB), out;
    bool done = false;
    if (operation == CSG_UNION)
        done = PMP::corefine_and_compute_union(surfaceA, surfaceB, out);
    else if (operation == CSG_INTERSECTION)
        done = PMP::corefine_and_compute_intersection(surfaceA, surfaceB, out);
    else
        done = PMP::corefine_and_compute_difference(surfaceA, surfaceB, out);
    EXPECT_TRUE(done);
    return CGAL::to_double(PMP::volume(out));
}

TEST_F(CSGOracleTest, SphereVolumesMatchTheCorefinement)
{
    const PolygonSoup soup = sphere(24, 48);
    mat34 transformB = diagonalTransform(0.9, dvec3(0.37, 0.21, 0.13));
    // One entry off the diagonal skews B, so its faces do not simply repeat the directions of A's.
    transformB.m[1] = 0.05;
    for (int operation : {CSG_UNION, CSG_INTERSECTION, CSG_SUBTRACTION}) {
        SCOPED_TRACE(operation);
        auto a = buildMesh(soup), b = buildMesh(soup);
        // The expected volume has to be taken first, because the boolean consumes both meshes.
        const double expected = oracleVolume(*a, *b, transformB, operation);
        Mesh* result = a.release();
        ASSERT_TRUE(csgBoolean(result, b.release(), mat34(), transformB, operation));
        // Ownership is taken back only after success; after a failure the pointer must not be
        // used.
        std::unique_ptr<Mesh> owned(result);
        EXPECT_EQ(owned->check(), "");
        // The enclosed volume has meaning only for a surface without borders.
        for (const MeshEdge& e : owned->edges)
            ASSERT_FALSE(e.border());
        EXPECT_NEAR(enclosedVolume(*owned), expected, 1e-6 * std::fabs(expected));
    }
}

} // namespace
} // namespace tav::test
