#pragma once

// Named polygon soups for the mesh tests, built through the adders and `changed` like any importer
// would build them.

#include "Scene/Elements/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tav::test {

// Base of the mesh tests: every element a test creates is gone again when it ends.
class MeshTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

private:
    int elementsAtStart = 0;
};

struct PolygonSoup {
    std::vector<vec3> points;
    std::vector<std::vector<int>> polygons;
};

// One triangle: three border half-edges.
PolygonSoup singleTriangle();
// Closed unit cube of six outward quads.
PolygonSoup cube();
// Closed tetrahedron of four consistently wound triangles (12 half-edges).
PolygonSoup tetrahedron();
// The tetrahedron with its last triangle wound the wrong way: every one of its sides repeats the
// direction of an earlier face's side.
PolygonSoup tetrahedronWithLastFaceInverted();
// Two triangles sharing an edge, wound the same way: one must be flipped.
PolygonSoup sameWoundPair();
// Three triangles on the edge 0-1.
PolygonSoup threeFacesOnEdge();
// Two closed four-sided cones meeting at their shared apex, the last vertex.
PolygonSoup twoConesAtApex();
// The two cones after an unused first vertex: compaction moves the non-manifold apex.
PolygonSoup unusedVertexThenTwoCones();
// A triangle on vertices 1-3; vertex 0 is used by no face.
PolygonSoup unusedVertex();
// Two triangles with no vertex in common.
PolygonSoup twoSeparateTriangles();
// A band of four quads closed with a half twist.
PolygonSoup moebiusBand();
// One polygon visiting vertex 0 twice (a bow tie).
PolygonSoup bowTie();
// n x n unit quads in the xy-plane, counter-clockwise; (n + 1)^2 vertices.
PolygonSoup grid(int n);

// The volume the faces enclose, summed in double; positive when they wind outwards.
double enclosedVolume(const Mesh& mesh);
// Half-edges marked as border, active or not.
int borderHalfEdges(const Mesh& mesh);
// The half-edge records flagged sharp.
int sharpHalfEdges(const Mesh& mesh);
// Expects the two meshes to hold the same records, field for field, and the same counters.
void expectSameRecords(const Mesh& a, const Mesh& b);

// Adds the points and polygons to a new mesh of the kind and data type, then `changed`(mode).
template <class Kind>
std::unique_ptr<Kind> buildMeshOf(const PolygonSoup& soup, int mode = 0, int dataType = 0)
{
    auto mesh = std::make_unique<Kind>(dataType);
    for (const vec3& point : soup.points)
        mesh->addVertex(point);
    for (const std::vector<int>& polygon : soup.polygons)
        mesh->addFace(polygon);
    mesh->changed(mode);
    return mesh;
}

inline std::unique_ptr<Mesh> buildMesh(const PolygonSoup& soup, int mode = 0) { return buildMeshOf<Mesh>(soup, mode); }

// The cube with every edge marked sharp (at 30 degrees).
inline std::unique_ptr<Mesh> sharpCube()
{
    auto mesh = buildMesh(cube());
    mesh->markSharpEdgesByAngle(30.0f);
    return mesh;
}

} // namespace tav::test
