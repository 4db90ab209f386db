/*
 * Removes a face by marking its records inactive and checks what changed(0) leaves: containers
 * without gaps, indices renumbered, new borders and per-half-edge data still with its half-edge.
 * Removal itself moves nothing, so indices stay usable until changed(0) runs.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

namespace tav::test {
namespace {

using MeshCompactTest = MeshTest;

// Leaves the vertices and the neighbours' twin links as they are. The mesh is not valid again
// until changed(0) has compacted it, which the flag asks for.
void removeFace(Mesh& mesh, int face)
{
    for (int k : mesh.faceEdges(mesh.faces[size_t(face)]))
        mesh.edges[size_t(k)].setActive(false);
    mesh.faces[size_t(face)].setActive(false);
    mesh.needsCompaction = 1;
}

TEST_F(MeshCompactTest, RemovedFaceLeavesAFinishedOpenMesh)
{
    auto mesh = buildMesh(cube());
    removeFace(*mesh, 0);
    mesh->changed(0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->faces.size(), 5u);
    // The quad takes 4 of the 24 half-edges with it. Its corners still belong to two other faces
    // each, so all 8 vertices stay, 4 of them on the new border.
    EXPECT_EQ(mesh->edges.size(), 20u);
    EXPECT_EQ(mesh->verts.size(), 8u);
    EXPECT_EQ(mesh->needsCompaction, 0);
    int borderVertices = 0;
    for (const MeshVertex& v : mesh->verts)
        borderVertices += v.border() ? 1 : 0;
    EXPECT_EQ(borderVertices, 4);
}

TEST_F(MeshCompactTest, VerticesLeftWithoutFacesAreRemovedAndRenumbered)
{
    // Removing the corner face of the grid leaves vertex 0 unused; the last vertex takes its index.
    auto mesh = buildMesh(grid(2));
    // A copy, since the record moves during compaction.
    const vec3 last = mesh->verts.back().pos;
    removeFace(*mesh, 0);
    mesh->changed(0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->verts.size(), 8u);
    EXPECT_EQ(mesh->verts[0].pos, last);
    EXPECT_EQ(mesh->faces.size(), 3u);
    EXPECT_EQ(mesh->vertexCount, 8);
}

TEST_F(MeshCompactTest, PerHalfEdgeDataMovesWithItsHalfEdge)
{
    // Each word names its half-edge by the grid positions of its ends, which renumbering keeps.
    auto mesh = buildMesh(grid(2));
    // Each end gives a number from 0 to 8, and the two make one number below 81. The side from (1,
    // 0) to (1, 1) gives 1 + 9 * 4 = 37, its twin 4 + 9 * 1 = 13.
    const auto key = [&](const MeshEdge& e) {
        const vec3 a = mesh->verts[size_t(e.v0)].pos;
        const vec3 b = mesh->verts[size_t(e.v1)].pos;
        return uint32_t(a.x + 3 * a.y + 9 * (b.x + 3 * b.y));
    };
    mesh->setDataType(2);
    for (size_t i = 0; i < mesh->edges.size(); ++i)
        mesh->edgeWords[i] = key(mesh->edges[i]);
    removeFace(*mesh, 0);
    mesh->changed(0);
    EXPECT_EQ(mesh->check(), "");
    // Four quads have 16 half-edges, and 4 went with the face.
    ASSERT_EQ(mesh->edgeWords.size(), 12u);
    for (size_t i = 0; i < mesh->edges.size(); ++i)
        EXPECT_EQ(mesh->edgeWords[i], key(mesh->edges[i])) << "half-edge " << i;
}

TEST_F(MeshCompactTest, CountersFollowTheContainers)
{
    auto mesh = buildMesh(cube());
    // Wrong on purpose: compact has to set the counters from the container sizes even if no record
    // is inactive. edgeCount counts half-edges, 24 for a cube.
    mesh->vertexCount = mesh->edgeCount = mesh->faceCount = 0;
    mesh->compact(false);
    EXPECT_EQ(mesh->vertexCount, 8);
    EXPECT_EQ(mesh->edgeCount, 24);
    EXPECT_EQ(mesh->faceCount, 6);
}

} // namespace
} // namespace tav::test
