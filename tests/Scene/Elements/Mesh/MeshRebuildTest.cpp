#include "Communicate.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QSignalSpy>

#include <random>

namespace tav::test {
namespace {

using MeshRebuildTest = MeshTest;

// A mesh holding what a stored mesh keeps: positions and flags, and per half-edge v1, e0 and flags.
std::unique_ptr<Mesh> storedForm(const Mesh& source)
{
    auto mesh = std::make_unique<Mesh>(source.getDataType());
    mesh->resizeVerts(int(source.verts.size()));
    for (size_t v = 0; v < source.verts.size(); ++v) {
        mesh->verts[v].pos = source.verts[v].pos;
        mesh->verts[v].flags = source.verts[v].flags;
    }
    mesh->resizeEdges(int(source.edges.size()));
    for (size_t i = 0; i < source.edges.size(); ++i) {
        MeshEdge& e = mesh->edges[i];
        e.v1 = source.edges[i].v1;
        e.e0 = source.edges[i].e0;
        e.flags = source.edges[i].flags;
        e.f = -1;
        e.h = -1;
    }
    return mesh;
}

std::vector<std::vector<int>> loops(const Mesh& mesh)
{
    std::vector<std::vector<int>> result;
    for (const MeshFace& face : mesh.faces)
        result.push_back(mesh.faceEdges(face));
    return result;
}

TEST_F(MeshRebuildTest, RebuildFacesRestoresTheLoopsOfAStoredMesh)
{
    const auto source = buildMesh(cube());
    const auto mesh = storedForm(*source);
    mesh->rebuildFaces();
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(loops(*mesh), loops(*source)); // faces numbered by their lowest half-edge
    EXPECT_EQ(mesh->triangleCount, 12);
    EXPECT_EQ(mesh->componentCount, 1);
}

TEST_F(MeshRebuildTest, RelinkEdgesRestoresTheLinksFromThePreviousHalfEdges)
{
    const auto source = buildMesh(cube());
    Mesh mesh(*source);
    for (MeshEdge& e : mesh.edges) {
        e.v0 = 0;
        e.e1 = 0;
        e.f = 0;
        e.h = -1;
    }
    mesh.triangleCount = 0;
    mesh.relinkEdges();
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(loops(mesh), loops(*source));
    EXPECT_EQ(mesh.triangleCount, 12);
}

TEST_F(MeshRebuildTest, BrokenStoredLinksAreDroppedWithAWarning)
{
    const auto source = buildMesh(grid(2)); // four quads, half-edges 4f .. 4f + 3
    const auto mesh = storedForm(*source);
    mesh->edges[1].e0 = 1000;               // face 0: previous half-edge missing
    mesh->edges[5].v1 = -7;                 // face 1: end vertex missing
    mesh->edges[9].e0 = mesh->edges[10].e0; // face 2: two half-edges claim one previous
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    mesh->rebuildFaces();
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->faces.size(), 1u);
    EXPECT_EQ(mesh->edges.size(), 4u);
    EXPECT_EQ(mesh->verts.size(), 4u);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().at(0).toString().toStdString(), "Dropped 12 half-edges that close no face. ");
}

// Stored links as a damaged file may hold them: rebuilding never crashes and leaves closed loops.
TEST_F(MeshRebuildTest, ArbitraryStoredLinksAlwaysGiveAFinishedMesh)
{
    std::mt19937 random(77);
    Communicate::instance().blockSignals(true);
    for (int round = 0; round < 300; ++round) {
        const auto mesh = storedForm(*buildMesh(round % 2 ? cube() : grid(3)));
        std::uniform_int_distribution<int> edge(-2, int(mesh->edges.size()) + 1);
        std::uniform_int_distribution<int> vertex(-1, int(mesh->verts.size()));
        for (int damage = round % 7; damage >= 0; --damage) {
            MeshEdge& e =
                mesh->edges[size_t(std::uniform_int_distribution<int>(0, int(mesh->edges.size()) - 1)(random))];
            if (random() % 2)
                e.e0 = edge(random);
            else
                e.v1 = vertex(random);
        }
        mesh->rebuildFaces();
        ASSERT_EQ(mesh->check(), "") << "round " << round;
    }
    Communicate::instance().blockSignals(false);
}

} // namespace
} // namespace tav::test
