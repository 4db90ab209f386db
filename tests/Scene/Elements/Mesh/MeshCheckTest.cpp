/*
 * Breaks one invariant of a valid cube at a time and expects check() to name the record and the
 * rule it fails. An empty string means a valid mesh. The message has to match exactly, so the
 * order in which check() tests its rules matters: one bad index can break several of them, and the
 * first one met is reported.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <functional>

namespace tav::test {
namespace {

using MeshCheckTest = MeshTest;

TEST_F(MeshCheckTest, ReportsTheBrokenInvariant)
{
    const struct {
        const char* expected;
        // Changes the mesh in place, picking the record so that the expected rule is the first to
        // fail.
        std::function<void(Mesh&)> corrupt;
    } cases[] = {
        {"face 0: edges[faces[i].e].f == i", [](Mesh& m) { m.faces[0].e = m.faces[1].e; }},
        {"face 2: faces[i].e < edges.size()", [](Mesh& m) { m.faces[2].e = 999; }},
        {"half-edge 0: verts[E.v0].active()", [](Mesh& m) { m.edges[0].v0 = -4; }},
        {"half-edge 0: verts[E.v1].active()", [](Mesh& m) { m.verts[size_t(m.edges[0].v1)].setActive(false); }},
        {"half-edge 5: edges[E.e1].active()", [](Mesh& m) { m.edges[5].e1 = 24; }},
        {"half-edge 1: E.border() || E.h < edges.size()", [](Mesh& m) { m.edges[1].h = 100; }},
        {"half-edge 0: edges[E.h].h == i", [](Mesh& m) { m.edges[size_t(m.edges[0].h)].h = 7; }},
        {"half-edge 0: edges[E.h].v0 == E.v1",
         [](Mesh& m) {
             // Half-edges 0 and 2 become twins of each other, so the rule that twins point back
             // still holds and the check gets as far as their end vertices, which do not match.
             m.edges[0].h = 2;
             m.edges[2].h = 0;
         }},
        {"half-edge 0: edges[E.h].sharp() == E.sharp()", [](Mesh& m) { m.edges[0].setSharp(true); }},
        {"half-edge 1: faces[E.f].c == faces[edges[E.h].f].c", [](Mesh& m) { m.faces[5].c = 3; }},
        {"half-edge 1: faces[E.f].p == faces[edges[E.h].f].p", [](Mesh& m) { m.faces[5].p = 3; }},
        {"half-edge 0: edges[E.e1].e0 == i", [](Mesh& m) { m.edges[size_t(m.edges[0].e1)].e0 = 2; }},
        {"vertex 0: edges[V.e].v1 == i", [](Mesh& m) { m.verts[0].e = m.verts[1].e; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh cube for each case, so that no damage carries over to the next.
        const auto mesh = buildMesh(cube());
        ASSERT_EQ(mesh->check(), "");
        c.corrupt(*mesh);
        EXPECT_EQ(mesh->check(), c.expected);
    }
}

TEST_F(MeshCheckTest, SkipsInactiveRecords)
{
    const auto mesh = buildMesh(singleTriangle());
    // 999 lies far outside the containers of a triangle, so the check would fail if it looked at
    // this face or at the half-edge below.
    mesh->addFaceRecord(999, -1, -1);
    mesh->faces.back().setActive(false);
    mesh->addEdge(999, 999, 999, 999, 999, 999);
    mesh->edges.back().setActive(false);
    EXPECT_EQ(mesh->check(), "");
}

} // namespace
} // namespace tav::test
