/*
 * Checks the read-only queries on a finished mesh: walks round a face, walks round a vertex,
 * searches for an edge by its two ends, and polygon area. Face walks follow the loop from the
 * face's first half-edge, while vertex walks visit the half-edges that end at the vertex. Both
 * rely on links that exist once the mesh is finished, so hand-built meshes call changed before
 * querying.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <algorithm>

namespace tav::test {
namespace {

using MeshQueriesTest = MeshTest;

// Works on its own copy, for results whose order round the vertex is not being tested.
std::vector<int> sorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(MeshQueriesTest, FaceLoopQueriesFollowTheLoopFromItsFirstHalfEdge)
{
    const auto mesh = buildMesh(cube());
    const MeshFace& bottom = mesh->faces[0]; // {0, 3, 2, 1}
    const std::vector<int> loop = mesh->faceEdges(bottom);
    ASSERT_EQ(loop.size(), 4u);
    EXPECT_EQ(loop[0], bottom.e);
    // The first half-edge ends at the first listed corner, so the loop is read from the last one:
    // {0, 3, 2, 1} gives 1, 0, 3, 2.
    EXPECT_EQ(mesh->faceVertices(bottom), (std::vector<int>{1, 0, 3, 2}));
    // Start vertex and half-edge alternate in one flat list.
    EXPECT_EQ(mesh->faceVertexEdgePairs(bottom), (std::vector<int>{1, loop[0], 0, loop[1], 3, loop[2], 2, loop[3]}));
    EXPECT_EQ(mesh->faceSideCount(bottom), 4);
    EXPECT_EQ(mesh->faceCentroid(bottom), vec3(0.5f, 0.5f, 0));
    // Face 1 is missing because the top shares no side with the bottom.
    EXPECT_EQ(mesh->adjacentFaces(bottom), (std::set<int>{2, 3, 4, 5}));
}

TEST_F(MeshQueriesTest, SmoothAdjacentFacesSkipSharpSides)
{
    const PolygonSoup soup = cube();
    Mesh mesh(0);
    for (const vec3& p : soup.points)
        mesh.addVertex(p);
    // Flag k belongs to the side from corner k to the next, so the first one marks 0 -> 3. The
    // face across it, 5, drops out of the result below.
    mesh.addFaceWithSharpEdges(soup.polygons[0], {true, false, false, false}); // side 0-3 sharp
    for (size_t f = 1; f < soup.polygons.size(); ++f)
        mesh.addFace(soup.polygons[f]);
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.smoothAdjacentFaces(mesh.faces[0]), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(mesh.patchCount, 1); // the sharp side alone does not separate a region
}

TEST_F(MeshQueriesTest, VertexFansAndEdgeSearch)
{
    const auto mesh = buildMesh(cube());
    const MeshVertex& corner = mesh->verts[0];
    const std::vector<int> fan = mesh->vertexEdges(corner);
    EXPECT_EQ(fan.size(), 3u);
    // The fan consists of incoming half-edges: they end at the vertex, and their starts are its
    // neighbours.
    for (int k : fan)
        EXPECT_EQ(mesh->edges[size_t(k)].v1, 0);
    EXPECT_EQ(sorted(mesh->vertexNeighbours(corner)), (std::vector<int>{1, 3, 4}));

    const int edge = mesh->findEdge(0, 1);
    ASSERT_GE(edge, 0);
    EXPECT_EQ(mesh->edges[size_t(edge)].v0, 0);
    EXPECT_EQ(mesh->edges[size_t(edge)].v1, 1);
    EXPECT_EQ(mesh->findEdgeFace(0, 1), 2); // the front face {0, 1, 5, 4}
    // Vertices 0 and 6 exist but share no side, so the answer is -1.
    EXPECT_EQ(mesh->findEdge(0, 6), -1);
    EXPECT_EQ(mesh->findEdgeFace(0, 6), -1);
    // An index past the last vertex also gives -1 and must not be used to read a record.
    EXPECT_EQ(mesh->findEdge(0, 99), -1);
}

TEST_F(MeshQueriesTest, OpenFanWalkStartsAtTheBorder)
{
    const auto mesh = buildMesh(grid(2));
    const MeshVertex& middleOfSide = mesh->verts[1]; // between the two faces of the bottom row
    EXPECT_TRUE(middleOfSide.border());
    EXPECT_TRUE(mesh->edges[size_t(middleOfSide.e)].border());
    // Vertex 2 is a neighbour in space but is not reported: the side between them has just the
    // half-edge 1 -> 2, which leaves the vertex, and the walk sees incoming ones.
    EXPECT_EQ(sorted(mesh->vertexNeighbours(middleOfSide)), (std::vector<int>{0, 4}));
    EXPECT_EQ(mesh->findEdge(0, 1), middleOfSide.e);
    EXPECT_EQ(mesh->findEdge(2, 1), -1); // 1 -> 2 runs the other way
    const MeshVertex& centre = mesh->verts[4];
    EXPECT_FALSE(centre.border());
    EXPECT_EQ(sorted(mesh->vertexNeighbours(centre)), (std::vector<int>{1, 3, 5, 7}));
}

// Splitting {0, 2, 8, 6} from its first corner gives the triangles 0, 2, 8 and 0, 8, 6, each of
// double area 4, hence 8.
TEST_F(MeshQueriesTest, PolygonDoubleAreaSumsTheFanFromTheFirstVertex)
{
    const auto mesh = buildMesh(grid(2));
    // Corners 0, 2, 8, 6 bound the 2 x 2 square; fewer than three give 0.
    EXPECT_DOUBLE_EQ(mesh->polygonDoubleArea({0, 2, 8, 6}), 8.0);
    EXPECT_DOUBLE_EQ(mesh->polygonDoubleArea({0, 1, 4, 3}), 2.0) << "unit square";
    EXPECT_DOUBLE_EQ(mesh->polygonDoubleArea({0, 1}), 0.0);
}

} // namespace
} // namespace tav::test
