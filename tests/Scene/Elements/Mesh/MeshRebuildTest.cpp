#include "Communicate.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/RecordFixtures.h"

#include <QSignalSpy>

#include <cmath>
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

// A cone over a polygon of `sides` corners: the base polygon, then a triangle per side.
PolygonSoup coneOverPolygon(int sides)
{
    PolygonSoup cone;
    std::vector<int> base;
    for (int k = 0; k < sides; ++k) {
        const float angle = 6.2831853f * float(k) / float(sides);
        cone.points.push_back(vec3(std::cos(angle), std::sin(angle), 0));
        base.push_back(sides - 1 - k);
    }
    cone.points.push_back(vec3(0, 0, 1));
    cone.polygons.push_back(base);
    for (int k = 0; k < sides; ++k)
        cone.polygons.push_back({k, (k + 1) % sides, sides});
    return cone;
}

// Reading a stored mesh whose records are all active builds its faces its own way: the records
// must come out as rebuildFaces makes them from the same links, also where a loop is too long for
// that way or has a side of zero length.
TEST_F(MeshRebuildTest, ReadingAStoredMeshGivesTheRecordsRebuildFacesGives)
{
    const SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    struct Case {
        const char* name;
        std::unique_ptr<Mesh> source;
        const char* warning;
    };
    Case cases[] = {{"quads", buildMesh(grid(6)), ""},
                    {"a polygon of 100 sides", buildMesh(coneOverPolygon(100)), ""},
                    {"a side of zero length", buildMesh(grid(3)), "Dropped 4 half-edges that close no face. "}};
    // Half-edge 5 ends where its previous one does.
    cases[2].source->edges[5].v1 = cases[2].source->edges[size_t(cases[2].source->edges[5].e0)].v1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rebuilt = storedForm(*c.source);
        rebuilt->normOffset = c.source->normOffset;
        rebuilt->normScale = c.source->normScale;
        const std::vector<std::string> warnings =
            *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
        LogLines rebuildLog;
        rebuilt->rebuildFaces();
        EXPECT_EQ(rebuildLog.texts(), warnings);
        LogLines readLog;
        RecordFile file(savedRecord(*c.source));
        const std::unique_ptr<Element> read(readElement(file.input()));
        ASSERT_TRUE(read);
        EXPECT_EQ(readLog.texts(), warnings);
        expectSameRecords(static_cast<const Mesh&>(*read), *rebuilt);
    }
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
