/*
 * Checks how faces are put together from half-edges, one loop per face, and how they are resized
 * and flipped. Adding a face writes the loop and leaves twins, components and patches at -1; a
 * later changed(0) pairs the half-edges and numbers the pieces, so check() is called after that
 * step. The tests spell out the expected indices because other code relies on this exact order.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

namespace tav::test {
namespace {

using MeshBuildTest = MeshTest;

// Half-edge j of a face ends at corner j: the loop starts with the side from the last corner.
TEST_F(MeshBuildTest, AddFaceWritesOneLoopStartingAtTheLastCorner)
{
    Mesh mesh(0);
    for (const vec3& p : cube().points)
        mesh.addVertex(p);
    // Takes half-edges 0 to 2, so the loop of the quad starts at 3.
    mesh.addFace({0, 1, 2});
    EXPECT_EQ(mesh.addFace({4, 5, 6, 7}), 1);
    const MeshFace& quad = mesh.faces[1];
    EXPECT_EQ(quad.e, 3);
    EXPECT_EQ(quad.c, -1);
    EXPECT_EQ(quad.p, -1);
    // e0 is the previous half-edge of the loop and e1 the next. For j = 0 the side runs 7 -> 4,
    // comes after half-edge 6 and leads to 4; the last one leads back to 3.
    const struct {
        int v0, v1, e0, e1;
    } expected[] = {{7, 4, 6, 4}, {4, 5, 3, 5}, {5, 6, 4, 6}, {6, 7, 5, 3}};
    for (int j = 0; j < 4; ++j) {
        const MeshEdge& e = mesh.edges[size_t(3 + j)];
        EXPECT_EQ(e.v0, expected[j].v0);
        EXPECT_EQ(e.v1, expected[j].v1);
        EXPECT_EQ(e.e0, expected[j].e0);
        EXPECT_EQ(e.e1, expected[j].e1);
        EXPECT_EQ(e.h, -1);
        EXPECT_EQ(e.f, 1);
        EXPECT_TRUE(e.active());
    }
    // faceVertices lists the start v0 of each half-edge from the face's first one on, hence 7
    // before 4.
    EXPECT_EQ(mesh.faceVertices(quad), (std::vector<int>{7, 4, 5, 6}));
    // A polygon of n corners counts n - 2 triangles: 1 + 2. Unlike the face count, edgeCount is
    // still 0 at this stage.
    EXPECT_EQ(mesh.triangleCount, 3);
    EXPECT_EQ(mesh.faceCount, 2);
    EXPECT_EQ(mesh.edgeCount, 0);
}

TEST_F(MeshBuildTest, AddPolygonReusesListedHalfEdges)
{
    Mesh mesh(0);
    for (const vec3& p : sameWoundPair().points)
        mesh.addVertex(p);
    Mesh::EdgeMap shared;
    mesh.addPolygon({0, 1, 2}, shared);
    ASSERT_EQ(mesh.edges.size(), 3u);
    // The second triangle takes over the side 2 -> 1 already made, and 3 -> 2 marked sharp.
    const int side = mesh.addEdge(2, 1, -1, -1, -1, -1);
    const int sharpSide = mesh.addEdge(3, 2, -1, -1, -1, -1);
    shared[Mesh::edgeKey(2, 1)] = side;
    // The complement marks the side as sharp and still gives the index back. A minus sign could
    // not mark half-edge 0.
    shared[Mesh::edgeKey(3, 2)] = ~sharpSide;
    EXPECT_EQ(mesh.addPolygon({1, 3, 2}, shared), 1);
    // Of the sides 2 -> 1, 1 -> 3 and 3 -> 2 only the middle one is new: 3 + 2 + 1 half-edges.
    EXPECT_EQ(mesh.edges.size(), 6u);
    EXPECT_EQ(mesh.edges[size_t(side)].f, 1);
    EXPECT_TRUE(mesh.edges[size_t(sharpSide)].sharp());
    EXPECT_FALSE(mesh.edges[size_t(side)].sharp());
    EXPECT_EQ(mesh.faceVertices(mesh.faces[1]), (std::vector<int>{2, 1, 3}));
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.triangleCount, 2);
    EXPECT_EQ(mesh.componentCount, 1);
    EXPECT_EQ(mesh.patchCount, 1); // the shared side 1-2 is smooth
}

TEST_F(MeshBuildTest, ResizeDropsFromTheEndOrAppendsBlankRecords)
{
    auto mesh = buildMesh(cube());
    // The cube has 8 vertices, 6 faces and 24 half-edges, so vertices and half-edges grow while
    // faces shrink. The records no longer fit together, so check() is not asked.
    mesh->resizeVerts(10);
    mesh->resizeFaces(2);
    mesh->resizeEdges(30);
    EXPECT_EQ(mesh->verts.size(), 10u);
    EXPECT_FALSE(mesh->verts[9].active());
    EXPECT_EQ(mesh->faces.size(), 2u);
    EXPECT_EQ(mesh->edges.size(), 30u);
    EXPECT_EQ(mesh->edges[29].f, -1);
}

TEST_F(MeshBuildTest, FlipFaceReversesTheLoopAndLeavesTwins)
{
    auto mesh = buildMesh(cube());
    const std::vector<int> before = mesh->faceVertices(mesh->faces[0]);
    const int twin = mesh->edges[size_t(mesh->faces[0].e)].h;
    mesh->flipFace(0);
    // The first half-edge stays first but now runs from before[1] to before[0], and the loop goes
    // on backwards through before[3] and before[2].
    EXPECT_EQ(mesh->faceVertices(mesh->faces[0]), (std::vector<int>{before[1], before[0], before[3], before[2]}));
    // After one flip the twins run the same way, which breaks the rule that they run opposite; the
    // second flip restores it.
    EXPECT_EQ(mesh->edges[size_t(mesh->faces[0].e)].h, twin);
    mesh->flipFace(0);
    EXPECT_EQ(mesh->check(), "");
}

} // namespace
} // namespace tav::test
