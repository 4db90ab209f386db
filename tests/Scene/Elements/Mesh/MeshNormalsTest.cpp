/*
 * Checks how normals, sharp sides and triangulation of a finished mesh depend on one another.
 * Marking sides by angle flags half-edges and vertices and recounts the patches, and updateNormals
 * afterwards averages face normals within the regions those sharp sides bound, so marking has to
 * come first. Other tests cut polygons into triangle fans and check that materials, patches and
 * components survive. The rest cover the plain polygon normal, the enclosed volume and the
 * projection onto a sphere.
 */
#include "Math/PolygonNormal.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <algorithm>
#include <cmath>

namespace tav::test {
namespace {

using MeshNormalsTest = MeshTest;

// Counts half-edges, so a side shared by two faces counts twice when both are sharp, and a border
// side once.
int countSharpEdges(const Mesh& mesh)
{
    return int(std::count_if(mesh.edges.begin(), mesh.edges.end(), [](const MeshEdge& e) { return e.sharp(); }));
}

int countVertices(const Mesh& mesh, uint8_t flag)
{
    return int(
        std::count_if(mesh.verts.begin(), mesh.verts.end(), [flag](const MeshVertex& v) { return v.hasFlag(flag); }));
}

// A 3 x 3 grid of unit quads without its middle quad.
std::unique_ptr<Mesh> gridWithHole()
{
    PolygonSoup soup = grid(3);
    // With three quads to a row, index 4 = 1 * 3 + 1 is the middle one.
    soup.polygons.erase(soup.polygons.begin() + 4);
    return buildMesh(soup);
}

TEST_F(MeshNormalsTest, PolygonNormalOfASquareAndOfTooFewPoints)
{
    const vec3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // The result has unit length although the square's area is 4, and anticlockwise points give
    // +z.
    EXPECT_EQ(polygonNormal(square, 4), vec3(0, 0, 1));
    // Two points span no plane, so the zero vector comes back.
    EXPECT_EQ(polygonNormal(square, 2), vec3());
    const dvec3 clockwise[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(polygonNormal(clockwise, 3), dvec3(0, 0, -1));
}

TEST_F(MeshNormalsTest, CubeSharpAtThirtyDegreesGivesEveryCornerItsFaceNormal)
{
    auto mesh = buildMesh(cube());
    mesh->markSharpEdgesByAngle(30.0f);
    // Cube faces meet at 90 degrees, above the limit of 30, so all 12 sides are sharp, each as two
    // half-edges.
    EXPECT_EQ(countSharpEdges(*mesh), 24);
    EXPECT_EQ(countVertices(*mesh, MeshFlags::SHARP), 8);
    EXPECT_EQ(countVertices(*mesh, MeshVertex::CORNER), 8);
    EXPECT_EQ(mesh->patchCount, 6);
    // Marking alone flags this buffer as stale, before any normal has been recomputed.
    EXPECT_TRUE(mesh->buffers[1]->dirty);
    mesh->updateNormals();
    // With all its sides sharp, a face shares its normals with no neighbour, so its corners carry
    // the face normal itself.
    for (const MeshEdge& e : mesh->edges)
        EXPECT_EQ(e.normal, mesh->faces[size_t(e.f)].normal);
    for (const MeshVertex& v : mesh->verts) {
        // One half-edge comes back per wedge between sharp sides, three at a cube corner.
        // sharpStartEdge leads from any half-edge of the fan to the start of its wedge, which must
        // be one of these.
        const std::vector<int> wedges = mesh->vertexNormalEdges(v);
        EXPECT_EQ(wedges.size(), 3u);
        for (int k : mesh->vertexEdges(v))
            EXPECT_NE(std::find(wedges.begin(), wedges.end(), mesh->sharpStartEdge(k)), wedges.end());
    }
    EXPECT_EQ(mesh->check(), "");
}

TEST_F(MeshNormalsTest, SmoothCubeCornersShareTheMeanOfTheirThreeFaces)
{
    auto mesh = buildMesh(cube());
    mesh->updateNormals();
    // Three perpendicular unit normals sum to length sqrt(3), so each component of the normalised
    // mean is 1 / sqrt(3), signed by the side of the cube the corner lies on.
    const float third = 1.0f / std::sqrt(3.0f);
    for (const MeshEdge& e : mesh->edges) {
        // A half-edge's normal belongs to the vertex it ends at, v1.
        const vec3 p = mesh->verts[size_t(e.v1)].pos;
        const vec3 expected(p.x > 0.5f ? third : -third, p.y > 0.5f ? third : -third, p.z > 0.5f ? third : -third);
        EXPECT_EQ(e.normal, packNormal(expected));
    }
    // Without sharp sides the whole fan is one wedge, represented by the vertex's own start
    // half-edge.
    for (const MeshVertex& v : mesh->verts)
        EXPECT_EQ(mesh->vertexNormalEdges(v), std::vector<int>{v.e});
    const Half3 centre = mesh->faces[0].centre;
    EXPECT_EQ(centre.toVec3f(), vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(mesh->bounds.size(), dvec3(1, 1, 1));
}

TEST_F(MeshNormalsTest, ZeroAngleMakesEverythingSharpAndClearingUndoesIt)
{
    auto mesh = buildMesh(cube());
    mesh->markSharpEdgesByAngle(0.0f);
    EXPECT_EQ(countSharpEdges(*mesh), 24);
    EXPECT_EQ(countVertices(*mesh, MeshFlags::SHARP), 8);
    // Clearing must undo the vertex flags and the patch count too, without a call to changed.
    mesh->clearSharpEdges();
    EXPECT_EQ(countSharpEdges(*mesh), 0);
    EXPECT_EQ(countVertices(*mesh, MeshFlags::SHARP), 0);
    EXPECT_EQ(countVertices(*mesh, MeshVertex::CORNER), 0);
    EXPECT_EQ(mesh->patchCount, 1);
}

TEST_F(MeshNormalsTest, BordersAreSharpAtAnyAngle)
{
    auto mesh = gridWithHole();
    mesh->markSharpEdgesByAngle(80.0f);
    // The grid is flat, so inner sides meet at 0 degrees and only the borders can be sharp.
    for (const MeshEdge& e : mesh->edges)
        EXPECT_EQ(e.sharp(), e.border());
    EXPECT_EQ(countSharpEdges(*mesh), 16); // 12 outer sides, 4 around the hole
    mesh->clearSharpEdges();
    EXPECT_EQ(countSharpEdges(*mesh), 0);
    // All 4 x 4 vertices count: 12 on the outline and 4 round the hole.
    EXPECT_EQ(countVertices(*mesh, MeshFlags::SHARP), 16); // the border vertices stay sharp
}

TEST_F(MeshNormalsTest, PentagonBecomesAFanOfThreeTrianglesKeepingItsRecord)
{
    auto mesh = buildMesh({{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, {{0, 1, 2, 3, 4}}});
    // The fan spreads from the start of the face's first half-edge, so this vertex must appear in
    // all the triangles.
    const int apex = mesh->edges[size_t(mesh->faces[0].e)].v0;
    mesh->updateAllFaces(true);
    ASSERT_EQ(mesh->faces.size(), 3u);
    // The five sides remain and two diagonals add two half-edges each: 5 + 2 * 2 = 9.
    EXPECT_EQ(mesh->edges.size(), 9u);
    EXPECT_EQ(mesh->triangleCount, 3);
    for (const MeshFace& f : mesh->faces) {
        EXPECT_EQ(mesh->faceSideCount(f), 3);
        EXPECT_EQ(f.p, 0);
        EXPECT_EQ(f.c, 0);
        const std::vector<int> corners = mesh->faceVertices(f);
        EXPECT_NE(std::find(corners.begin(), corners.end(), apex), corners.end());
    }
    EXPECT_EQ(mesh->faceVertices(mesh->faces[0]).front(), apex);
    EXPECT_TRUE(mesh->buffersDirty());
    EXPECT_EQ(mesh->check(), "");
}

TEST_F(MeshNormalsTest, TriangulationKeepsEachCornersMaterial)
{
    auto mesh = std::make_unique<Mesh>(1);
    for (const vec3& p : {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)})
        mesh->addVertex(p);
    std::vector<MaterialWords> corners(4, Material::DEFAULT_WORDS);
    // Corner k is vertex k and stores k + 1 above bit 19, so a material identifies its vertex and
    // differs from 0.
    for (int k = 0; k < 4; ++k)
        corners[size_t(k)][0] = uint32_t(k + 1) << 19;
    mesh->addFaceWithEdgeAttributes({0, 1, 2, 3}, std::vector<bool>(4, false), corners);
    mesh->changed(0);
    mesh->updateAllFaces(false);
    // Half-edges made by the cut are included: a diagonal must carry the material of the corner it
    // ends at.
    for (size_t i = 0; i < mesh->edges.size(); ++i)
        EXPECT_EQ(mesh->edgeAttributes[i][0] >> 19, uint32_t(mesh->edges[i].v1 + 1)) << "half-edge " << i;
}

TEST_F(MeshNormalsTest, VolumeOfTheUnitCubeAndSpherify)
{
    auto mesh = buildMesh(cube(), 1); // normalised about the centre
    // The unit cube's volume is 1, so six times it is 6.
    EXPECT_DOUBLE_EQ(mesh->signedVolumeTimes6(), 6.0);
    // This point lies at the centre itself, where there is no direction to push it along.
    mesh->addVertex(mesh->normOffset); // unused by any face: spherify leaves it in place
    mesh->normScale = 2.0f;
    mesh->spherify();
    EXPECT_EQ(mesh->verts.back().pos, mesh->normOffset);
    // normScale acts as a diameter: 2 gives a radius of 1, so corners move out from about 0.866.
    EXPECT_NEAR(length(mesh->verts[0].pos - mesh->normOffset), 1.0f, 1e-6f);
    EXPECT_EQ(mesh->geometryChanged, 1);
}

} // namespace
} // namespace tav::test
