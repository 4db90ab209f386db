/*
 * Runs edits that change a mesh's connectivity and checks the half-edge structure they leave. The
 * sharp-edge tests go through sharpEdgeKey, which triangulates first, then steps a walk and starts
 * one, so a walk is only begun by the key and has to be stepped on until sharpWalkRunning drops to
 * 0. The other two tests call the border edits directly and look at the face count, the
 * consistency check and the compaction that follows.
 */
#include "Communicate.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QSignalSpy>

#include <algorithm>

namespace tav::test {
namespace {

using MeshTopologyEditsTest = MeshTest;

// What the F6 key runs.
void sharpEdgeKey(Mesh& mesh)
{
    mesh.updateAllFaces(false);
    mesh.stepSharpEdgeWalk();
    mesh.beginSharpEdgeWalk();
}

TEST_F(MeshTopologyEditsTest, SharpEdgeKeyOnlyTriangulatesAMeshWithoutSharpVertices)
{
    auto mesh = buildMesh(cube());
    sharpEdgeKey(*mesh);
    EXPECT_EQ(mesh->faces.size(), 12u);
    EXPECT_EQ(mesh->verts.size(), 8u);
    EXPECT_EQ(mesh->sharpWalkRunning, 0);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
}

TEST_F(MeshTopologyEditsTest, SharpEdgeWalkCutsAlongTheSharpEdges)
{
    auto mesh = buildMesh(grid(3));
    // A closed sharp loop around the middle quad.
    for (const auto& pair : {std::pair{5, 6}, std::pair{6, 10}, std::pair{10, 9}, std::pair{9, 5}}) {
        const int k = mesh->findEdge(pair.first, pair.second);
        mesh->edges[size_t(k)].setSharp(true);
        // The side is two opposite half-edges linked by h, and each carries its own flag, so both
        // are set. Writing flags directly leaves the vertex classes stale until classifyVertices
        // runs.
        mesh->edges[size_t(mesh->edges[size_t(k)].h)].setSharp(true);
    }
    mesh->classifyVertices();
    sharpEdgeKey(*mesh);
    ASSERT_EQ(mesh->sharpWalkRunning, 1);
    EXPECT_EQ(mesh->sharpWalkStartVertex, 5);
    const int bordersBefore = borderHalfEdges(*mesh);
    // The cap of 8 steps lets a walk that never finishes fail the next check instead of hanging
    // the test.
    for (int step = 0; step < 8 && mesh->sharpWalkRunning; ++step)
        mesh->stepSharpEdgeWalk();
    EXPECT_EQ(mesh->sharpWalkRunning, 0);
    EXPECT_GT(borderHalfEdges(*mesh), bordersBefore);
    EXPECT_GT(mesh->verts.size(), 16u);
}

TEST_F(MeshTopologyEditsTest, CollapsingShortBorderEdgesKeepsTheMeshValid)
{
    PolygonSoup soup = grid(4);
    soup.points[1].x = 0.9f; // the side 0-1 is the shortest border edge
    auto mesh = buildMesh(soup);
    mesh->updateAllFaces(false);
    mesh->updateComponentsAndPatches();
    const size_t faces = mesh->faces.size();
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    mesh->collapseShortestEdges();
    EXPECT_TRUE(log.isEmpty()) << (log.isEmpty() ? "" : log.first().at(0).toString().toStdString());
    // The 16 quads became 32 triangles in updateAllFaces, so 22 are left.
    EXPECT_EQ(mesh->faces.size(), faces - 10);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_TRUE(mesh->buffersDirty());
}

TEST_F(MeshTopologyEditsTest, RemovingALoneTriangleDeactivatesEverything)
{
    auto mesh = buildMesh(singleTriangle());
    EXPECT_EQ(mesh->removeBorderTriangle(mesh->faces[0].e), -1);
    // Removal only marks the records; the arrays keep their sizes until compact runs.
    EXPECT_EQ(mesh->needsCompaction, 1);
    mesh->compact(false);
    EXPECT_TRUE(mesh->faces.empty());
    EXPECT_TRUE(mesh->edges.empty());
    EXPECT_TRUE(mesh->verts.empty());
}

} // namespace
} // namespace tav::test
