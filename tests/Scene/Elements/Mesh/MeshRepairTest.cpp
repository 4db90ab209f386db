/*
 * Checks that changed turns raw polygons into a finished mesh: half-edges paired, windings made to
 * agree, vertices shared by separate fans split, and unused vertices removed. Tests build a mesh
 * from a polygon soup or by hand, finish it, and then compare its records, its stored counts and
 * the warning it logged. The log and its quiet flag belong to one shared Communicate instance, so
 * their state carries over from one build to the next. Further tests cover repairing a finished
 * mesh again, refitting the normalisation and random polygons.
 */
#include "Communicate.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <random>

namespace tav::test {
namespace {

using MeshRepairTest = MeshTest;

// The one warning a build logged, or "" when it logged nothing.
std::string loggedWarning(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return {};
    // One build must send a single message even when it mended several things; the sentences are
    // joined in its text.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(1).toInt(), 1);
    return spy.first().at(0).toString().toStdString();
}

// One input and what finishing it must yield. The borders column counts half-edges without a twin,
// and the counts are those after vertices have been split or removed.
struct RepairCase {
    const char* name;
    PolygonSoup (*soup)();
    int vertices;
    int halfEdges;
    int faces;
    int borders;
    int components;
    const char* warning;
};

// The counts follow from the pairing. Two triangles sharing a side have 6 half-edges, 2 of them
// paired, leaving 4 borders. The four quads of the Moebius band have 16; the cut leaves three
// shared sides, so 16 - 6 = 10 are borders. A bow tie stays one face, but the vertex it passes
// twice becomes two.
const RepairCase repairCases[] = {
    {"single triangle", singleTriangle, 3, 3, 1, 3, 1, ""},
    {"cube", cube, 8, 24, 6, 0, 1, ""},
    {"tetrahedron", tetrahedron, 4, 12, 4, 0, 1, ""},
    {"same-wound pair", sameWoundPair, 4, 6, 2, 4, 1, "Fixed orientations. "},
    {"last face inverted", tetrahedronWithLastFaceInverted, 4, 12, 4, 0, 1, "Fixed orientations. "},
    // Once the edge is cut, its end vertices join three separate fans each.
    {"three faces on an edge", threeFacesOnEdge, 9, 9, 3, 9, 3,
     "Mesh has non-manifold edges. Fixed non-manifold vertices. "},
    {"two cones at the apex", twoConesAtApex, 10, 32, 10, 0, 2, "Fixed non-manifold vertices. "},
    {"unused vertex, then two cones", unusedVertexThenTwoCones, 10, 32, 10, 0, 2, "Fixed non-manifold vertices. "},
    {"unused vertex", unusedVertex, 3, 3, 1, 3, 1, ""},
    {"two separate triangles", twoSeparateTriangles, 6, 6, 2, 6, 2, ""},
    // Cut open along one edge, whose end vertices then split: an open strip.
    {"Moebius band", moebiusBand, 10, 16, 4, 10, 1,
     "Fixed orientations. Fixed non-manifold vertices. Mesh is not orientable. "},
    {"bow tie", bowTie, 6, 6, 1, 6, 1, "Fixed non-manifold vertices. "},
};

TEST_F(MeshRepairTest, FixturesComeOutFinishedWithTheExpectedCountsAndWarning)
{
    for (const RepairCase& c : repairCases) {
        SCOPED_TRACE(c.name);
        // A new spy per case, so that it holds the messages of this build alone.
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        const auto mesh = buildMesh(c.soup());
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(int(mesh->verts.size()), c.vertices);
        EXPECT_EQ(int(mesh->edges.size()), c.halfEdges);
        EXPECT_EQ(int(mesh->faces.size()), c.faces);
        EXPECT_EQ(borderHalfEdges(*mesh), c.borders);
        EXPECT_EQ(mesh->componentCount, c.components);
        // The stored counts must agree with the array sizes once the mesh is finished.
        EXPECT_EQ(mesh->vertexCount, c.vertices);
        EXPECT_EQ(mesh->edgeCount, c.halfEdges);
        EXPECT_EQ(mesh->faceCount, c.faces);
        EXPECT_EQ(loggedWarning(log), c.warning);
    }
}

// A disc of `sides` triangles round a centre vertex: a closed fan of `sides` half-edges at the
// centre, open fans of two at the rim.
PolygonSoup disc(int sides)
{
    PolygonSoup soup;
    soup.points.emplace_back(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < sides; ++k) {
        const float angle = 6.2831853f * float(k) / float(sides);
        soup.points.emplace_back(std::cos(angle), std::sin(angle), 0.0f);
        // The modulo closes the ring: with 5 sides the last triangle, k = 4, is {0, 5, 1}.
        soup.polygons.push_back({0, 1 + k, 1 + (k + 1) % sides});
    }
    return soup;
}

// Repair classifies the vertices whose fan is single and without sharp sides from lists of their
// half-edges rather than by walking their fans: on meshes without sharp sides every vertex must
// come out as the walk gives it.
TEST_F(MeshRepairTest, VerticesComeOutAsTheirFanWalksClassifyThem)
{
    // The inputs mix closed fans, open fans and vertices that had to be split, with fans from a
    // single half-edge up to 40.
    const std::pair<const char*, PolygonSoup> cases[] = {
        {"single triangle", singleTriangle()},
        {"cube", cube()},
        {"same-wound pair", sameWoundPair()},
        {"two cones at the apex", twoConesAtApex()},
        {"bow tie", bowTie()},
        {"Moebius band", moebiusBand()},
        {"open grid", grid(6)},
        {"disc of 40 triangles", disc(40)},
        {"disc of 5 triangles", disc(5)},
    };
    for (const auto& [name, soup] : cases) {
        SCOPED_TRACE(name);
        const auto repaired = buildMesh(soup);
        // The copy keeps the repaired half-edges, so classifyVertices walks the same links and any
        // difference lies in the classification.
        Mesh walked(*repaired);
        walked.classifyVertices();
        for (size_t v = 0; v < repaired->verts.size(); ++v) {
            const MeshVertex &fast = repaired->verts[v], &slow = walked.verts[v];
            // The start half-edge has to match as well as the flags, since on an open fan it must
            // be the border one.
            EXPECT_EQ(fast.e, slow.e) << "vertex " << v;
            EXPECT_EQ(fast.flags, slow.flags) << "vertex " << v;
        }
    }
}

TEST_F(MeshRepairTest, SingleTriangleHasSharpBorderVerticesAndOnePatch)
{
    const auto mesh = buildMesh(singleTriangle());
    for (const MeshVertex& v : mesh->verts) {
        // No side was marked sharp: lying on a border is enough to make a vertex sharp, but not to
        // make it a corner.
        EXPECT_TRUE(v.sharp());
        EXPECT_TRUE(v.border());
        EXPECT_FALSE(v.corner());
        // Starting the open fan at its border half-edge lets one walk reach all of it.
        EXPECT_TRUE(mesh->edges[v.e].border());
    }
    EXPECT_EQ(mesh->patchCount, 1);
    EXPECT_EQ(mesh->triangleCount, 1);
}

TEST_F(MeshRepairTest, ClosedCubeHasNoSharpVertexAndTwelveTriangles)
{
    const auto mesh = buildMesh(cube());
    for (const MeshVertex& v : mesh->verts) {
        EXPECT_FALSE(v.sharp());
        EXPECT_FALSE(v.border());
    }
    // Each of the six quads counts as two triangles.
    EXPECT_EQ(mesh->triangleCount, 12);
    EXPECT_EQ(mesh->patchCount, 1);
}

TEST_F(MeshRepairTest, CubeWithEverySideSharpHasCornersAndOnePatchPerFace)
{
    const PolygonSoup soup = cube();
    Mesh mesh(0);
    for (const vec3& p : soup.points)
        mesh.addVertex(p);
    for (const auto& polygon : soup.polygons)
        mesh.addFaceWithSharpEdges(polygon, {true, true, true, true});
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    for (const MeshVertex& v : mesh.verts) {
        // Three sharp sides meet at each cube vertex, which makes it a corner as well as sharp.
        EXPECT_TRUE(v.sharp());
        EXPECT_TRUE(v.corner());
    }
    // Sharp sides bound patches but not components: the cube stays one connected piece while each
    // face becomes a patch.
    EXPECT_EQ(mesh.componentCount, 1);
    EXPECT_EQ(mesh.patchCount, 6);
}

TEST_F(MeshRepairTest, OrientationFollowsTheLowestHalfEdge)
{
    // The first triangle keeps its winding, the second is flipped to match it.
    const auto pair = buildMesh(sameWoundPair());
    // Loops are read from the start of the first half-edge, so {2, 0, 1} is the winding 0, 1, 2.
    EXPECT_EQ(pair->faceVertices(pair->faces[0]), (std::vector<int>{2, 0, 1}));
    // After the flip this face runs 2 -> 1 along the shared side, against the first face's 1 -> 2,
    // which is what lets the two half-edges pair.
    EXPECT_EQ(pair->faceVertices(pair->faces[1]), (std::vector<int>{1, 3, 2}));

    const auto tetrahedron = buildMesh(tetrahedronWithLastFaceInverted());
    EXPECT_EQ(tetrahedron->faceVertices(tetrahedron->faces[3]), (std::vector<int>{1, 2, 3}));
}

TEST_F(MeshRepairTest, CornerAttributesStayWithTheirCornersWhenAFaceIsFlipped)
{
    // Every corner's attribute names its vertex, so each half-edge's attribute must name its v1.
    const PolygonSoup soup = tetrahedronWithLastFaceInverted();
    Mesh mesh(1);
    for (const vec3& p : soup.points)
        mesh.addVertex(p);
    for (const auto& polygon : soup.polygons) {
        std::vector<MaterialWords> attributes;
        for (int v : polygon)
            attributes.push_back({uint32_t(v), 0, 0, 0});
        mesh.addFaceWithEdgeAttributes(polygon, {}, attributes);
    }
    // Flipping happens here. Turning a side 1 -> 2 into 2 -> 1 makes it end at vertex 1, so its
    // attribute has to change with it; left in place, it would name the wrong corner.
    mesh.changed(0);
    ASSERT_EQ(mesh.edgeAttributes.size(), mesh.edges.size());
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        EXPECT_EQ(int(mesh.edgeAttributes[i][0]), mesh.edges[i].v1) << "half-edge " << i;
}

TEST_F(MeshRepairTest, NonManifoldEdgeLeavesAllItsHalfEdgesWithoutTwins)
{
    const auto mesh = buildMesh(threeFacesOnEdge());
    // Compares positions because the ends of the edge have been split into several vertices, so no
    // single index stands for them.
    const auto at = [&](int v, const vec3& p) { return mesh->verts[v].pos == p; };
    int onEdge = 0;
    for (const MeshEdge& e : mesh->edges) {
        // Both directions are tested, as the three faces need not run along the edge the same way.
        const bool forwards = at(e.v0, vec3(0, 0, 0)) && at(e.v1, vec3(1, 0, 0));
        const bool backwards = at(e.v0, vec3(1, 0, 0)) && at(e.v1, vec3(0, 0, 0));
        if (forwards || backwards) {
            EXPECT_TRUE(e.border());
            ++onEdge;
        }
    }
    // One half-edge from each of the three faces. No two of them may be paired, since that would
    // favour two faces over the third.
    EXPECT_EQ(onEdge, 3);
}

TEST_F(MeshRepairTest, SplitApexGivesEachConeAClosedFanOfItsOwn)
{
    for (auto soup : {twoConesAtApex, unusedVertexThenTwoCones}) {
        const auto mesh = buildMesh(soup());
        int apexCopies = 0;
        for (const MeshVertex& v : mesh->verts) {
            // Copies made by a split share their position, which is how both are found here.
            if (v.pos != vec3(0, 0, 0))
                continue;
            ++apexCopies;
            // Four neighbours means the fan covers one cone; an apex left unsplit would belong to
            // both.
            EXPECT_EQ(mesh->vertexNeighbours(v).size(), 4u);
            EXPECT_FALSE(v.border());
        }
        EXPECT_EQ(apexCopies, 2);
    }
}

TEST_F(MeshRepairTest, UnusedVertexIsReplacedByTheLastVertex)
{
    const auto mesh = buildMesh(unusedVertex());
    // The last vertex moves into the free slot, so the others keep their numbers and just the
    // references to the moved one are rewritten, here from 3 to 0.
    EXPECT_EQ(mesh->verts[0].pos, vec3(0, 1, 0));
    EXPECT_EQ(mesh->faceVertices(mesh->faces[0]), (std::vector<int>{0, 1, 2}));
}

TEST_F(MeshRepairTest, PolygonsFromFilesAreMendedOrSkipped)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    Mesh mesh(0);
    for (const vec3& p : singleTriangle().points)
        mesh.addVertex(p);
    mesh.addVertex(vec3(1, 1, 0));
    // The closing 0 repeats the first corner round the loop, so it goes too, leaving {0, 1, 2}.
    // The return value is the new face's index.
    EXPECT_EQ(mesh.addFace({0, 0, 1, 1, 2, 0}), 0); // repeated corners are dropped: a triangle
    // Two corners enclose nothing, and {2, 2, 2} below shrinks to a single corner, so both are
    // refused with -1.
    EXPECT_EQ(mesh.addFace({1, 3}), -1);
    EXPECT_EQ(mesh.addFace({2, 2, 2}), -1);
    // With four vertices the valid indices are 0 to 3, so 7 here and -1 in the next call reject
    // the whole polygon instead of dropping one corner.
    EXPECT_EQ(mesh.addFace({1, 3, 7}), -1);
    EXPECT_EQ(mesh.addFace({1, -1, 3}), -1);
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.edges.size(), 3u);
    EXPECT_EQ(mesh.verts.size(), 3u); // vertex 3 was named only by skipped polygons
    EXPECT_EQ(mesh.triangleCount, 1);
    // The rejected polygons are counted as they are added and reported together in one message.
    EXPECT_EQ(loggedWarning(log), "Skipped 4 invalid polygons. ");
}

TEST_F(MeshRepairTest, SharpBitsFollowTheSidesLeftAfterDroppingARepeatedCorner)
{
    // Sides 0->0 (bit 0), 0->1 (bit 1), 1->2 (bit 2), 2->0 (bit 3): only 1->2 is sharp.
    Mesh mesh(0);
    for (const vec3& p : singleTriangle().points)
        mesh.addVertex(p);
    // The flag of the vanished side 0->0 must go with it. If the flags kept their places, the
    // remaining sides would read true, false, true and mark 0->1 and 2->0 instead.
    mesh.addFaceWithSharpEdges({0, 0, 1, 2}, {true, false, true, false});
    mesh.changed(0);
    for (const MeshEdge& e : mesh.edges)
        EXPECT_EQ(e.sharp(), e.v0 == 1 && e.v1 == 2) << e.v0 << "->" << e.v1;
}

// Repair recognises a mesh it would leave as it is and leaves it so: it must not take a finished
// mesh edited since for one.
TEST_F(MeshRepairTest, RepairingAFinishedMeshAgainMendsWhatWasEditedSince)
{
    // A named change to a finished mesh. The paired argument must refer to a half-edge of the same
    // mesh, one with a twin, because an edit may follow its h.
    struct Edit {
        const char* name;
        void (*apply)(Mesh&, MeshEdge& paired);
    };
    // Most edits leave two records in disagreement: a twin that no longer points back, a sharp
    // flag on one half of a side, or a start half-edge that ends at another vertex. Vertex 6 is an
    // inner vertex of the 4 x 4 grid and a corner of the cube, so its fan is closed in both.
    const Edit edits[] = {
        {"nothing", [](Mesh&, MeshEdge&) {}},
        {"a twin dropped", [](Mesh& mesh, MeshEdge& paired) { mesh.edges[size_t(paired.h)].h = -1; }},
        {"one twin made sharp", [](Mesh&, MeshEdge& paired) { paired.setSharp(true); }},
        {"a vertex start moved",
         [](Mesh& mesh, MeshEdge&) { mesh.verts[6].e = mesh.edges[size_t(mesh.verts[6].e)].e0; }},
        {"a border flag flipped", [](Mesh& mesh, MeshEdge&) { mesh.verts[6].setBorder(!mesh.verts[6].border()); }},
        {"a corner flag set", [](Mesh& mesh, MeshEdge&) { mesh.verts[6].setCorner(true); }},
    };
    const std::pair<const char*, PolygonSoup> meshes[] = {{"open grid", grid(4)}, {"cube", cube()}};
    for (const auto& [meshName, soup] : meshes) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(meshName) + ", " + edit.name);
            const auto finished = buildMesh(soup);
            Mesh edited(*finished);
            edit.apply(edited, *std::find_if(edited.edges.begin(), edited.edges.end(), [](const MeshEdge& e) {
                           return !e.border();
                       }));
            // What a repair of the edited records in full gives: the same records, rebuilt.
            Mesh expected(edited);
            // Breaking this link forces the full repair on the expected mesh, while the edited one
            // may take the shortcut. Both start from the same edited half-edges, so their records
            // must come out equal.
            expected.verts[0].e = -1; // no longer a finished mesh
            expected.changed(0);
            edited.changed(0);
            expectSameRecords(edited, expected);
        }
    }
}

TEST_F(MeshRepairTest, QuietFlagDropsOneRepairWarning)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    // The flag lasts for one warning: the first build uses it up and the second logs as usual.
    Communicate::instance().setQuiet();
    buildMesh(sameWoundPair());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(Communicate::instance().takeQuiet());
    buildMesh(sameWoundPair());
    EXPECT_EQ(loggedWarning(log), "Fixed orientations. ");
}

TEST_F(MeshRepairTest, RepairWithoutWarningLeavesTheQuietFlagSet)
{
    Communicate::instance().setQuiet();
    buildMesh(cube());
    // The cube needed no mending, so nothing consumed the flag and it is still there to be taken.
    EXPECT_TRUE(Communicate::instance().takeQuiet());
}

TEST_F(MeshRepairTest, ChangedWithTwoVerticesDoesNothing)
{
    Mesh mesh(0);
    mesh.addVertex(vec3(0, 0, 0));
    mesh.addVertex(vec3(1, 0, 0));
    // Remembered to show that changed returns before it replaces any buffer.
    const VertexBuffer* positions = mesh.buffers[0].object;
    mesh.changed(1);
    EXPECT_EQ(mesh.buffers[0].object, positions);
    // The stored count is written when a mesh is finished, so it stays 0 although two vertices
    // exist.
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.normScale, 1.0f);
}

TEST_F(MeshRepairTest, BoundingModesRefitTheNormalisation)
{
    const auto centroid = buildMesh(cube(), 1);
    EXPECT_EQ(centroid->normOffset, vec3(0.5f, 0.5f, 0.5f));
    // Mode 1 centres on the centroid and takes twice the distance to the corners: sqrt(3 * 0.25) =
    // sqrt(0.75), doubled to about 1.732.
    EXPECT_FLOAT_EQ(centroid->normScale, 2.0f * std::sqrt(0.75f));
    EXPECT_EQ(centroid->bounds, Box(dvec3(0, 0, 0), dvec3(1, 1, 1)));

    const auto box = buildMesh(singleTriangle(), 2);
    // Mode 2 uses the centre of the box, and its longest side, 1, as the scale. The triangle tells
    // the two modes apart, as its centroid would be at a third.
    EXPECT_EQ(box->normOffset, vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(box->normScale, 1.0f);

    const auto kept = buildMesh(cube(), 0);
    // Mode 0 leaves offset and scale at their starting values.
    EXPECT_EQ(kept->normOffset, vec3(0, 0, 0));
    EXPECT_EQ(kept->normScale, 1.0f);
}

// Arbitrary polygons, as a broken file may hold them: repeated and missing indices, too few corners,
// edges shared by many faces in any direction. The result is always a finished mesh.
TEST_F(MeshRepairTest, ArbitraryPolygonsAlwaysGiveAFinishedMesh)
{
    // A fixed seed repeats the same polygons on each run, so the round number in a failure is
    // enough to find the input again.
    std::mt19937 random(20240611);
    // The valid indices are 0 to 7, so the range reaches one step past them at both ends.
    std::uniform_int_distribution<int> index(-1, 8);
    std::uniform_int_distribution<int> sides(1, 7);
    std::uniform_int_distribution<int> polygonCount(1, 16);
    // Nearly all rounds can log warnings, which are not what is tested here.
    Communicate::instance().blockSignals(true);
    for (int round = 0; round < 400; ++round) {
        PolygonSoup soup;
        // The bits of v give a corner of the unit cube: v = 5 becomes (1, 0, 1).
        for (int v = 0; v < 8; ++v)
            soup.points.push_back(vec3(float(v % 2), float(v / 2 % 2), float(v / 4)));
        for (int p = polygonCount(random); p > 0; --p) {
            std::vector<int> polygon;
            for (int k = sides(random); k > 0; --k)
                polygon.push_back(index(random));
            soup.polygons.push_back(polygon);
        }
        const auto mesh = buildMesh(soup);
        ASSERT_EQ(mesh->check(), "") << "round " << round;
        ASSERT_EQ(mesh->edgeCount, int(mesh->edges.size()));
    }
    Communicate::instance().blockSignals(false);
}

} // namespace
} // namespace tav::test
