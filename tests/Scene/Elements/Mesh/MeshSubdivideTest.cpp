/*
 * Checks one subdivision step, run through updateGeometry, for record counts, positions, sharpness
 * and materials, and then the undoable command built on it. Quads split around a new face point,
 * while a triangle splits into four without one. Old vertices keep their indices, so the tests can
 * note an index before the step and look it up after it. The argument of updateGeometry turns
 * smoothing on: 0 leaves the old vertices in place, 1 moves them, with sharp edges and borders
 * following rules of their own.
 */
#include "Scene/Elements/Mesh/MeshCommands.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/SceneFixtures.h"

#include <algorithm>
#include <functional>

namespace tav::test {
namespace {

using MeshSubdivideTest = MeshTest;

// The tolerance allows for rounding in the averaged coordinates.
bool hasVertexAt(const Mesh& mesh, const vec3& p)
{
    return std::any_of(mesh.verts.begin(), mesh.verts.end(),
                       [&](const MeshVertex& v) { return length(v.pos - p) < 1e-6f; });
}

// Marks both halves of the pair a-b sharp and refreshes the vertex flags.
void markSharp(Mesh& mesh, int a, int b)
{
    // The pair must exist and be an inner edge: the twin index h is used without a check, and a
    // border side has no twin.
    const int k = mesh.findEdge(a, b);
    mesh.edges[size_t(k)].setSharp(true);
    mesh.edges[size_t(mesh.edges[size_t(k)].h)].setSharp(true);
    // Vertex flags and patches both depend on which edges are sharp, so they are refreshed only
    // after both halves are set.
    mesh.classifyVertices();
    mesh.updateComponentsAndPatches();
}

// grid(2) with its middle vertex lifted and the column x = 1 sharp: a seam through the middle.
std::unique_ptr<Mesh> liftedGridWithSeam()
{
    PolygonSoup soup = grid(2);
    // Vertex 4 is the middle (1,1) of the 3 x 3 vertices. Lifting it gives smoothing a height to
    // reduce, which a flat grid could not show.
    soup.points[4].z = 1;
    auto mesh = buildMesh(soup);
    markSharp(*mesh, 1, 4);
    markSharp(*mesh, 4, 7);
    return mesh;
}

struct Expected {
    vec3 at;
    vec3 position;
};

// The mesh comes from a function rather than being stored, so each one is built inside the running
// test and not while the table is initialised.
struct SubdivisionCase {
    const char* name;
    std::function<std::unique_ptr<Mesh>()> make;
    int smooth;
    size_t vertices, halfEdges, faces;
    int triangles;
    std::vector<Expected> moved; // old vertex at `at` ends at `position`
    std::vector<vec3> present;   // new vertices expected at these points
};

// The counts follow from the input. A cube has 8 vertices, 12 edges and 6 faces, giving 8 + 12 + 6
// = 26 vertices, 6 x 4 = 24 quads, 96 half-edges and 48 triangles. A triangle gets no face point:
// 3 + 3 = 6 vertices. On the seam the lifted vertex keeps 3/4 of its own height and takes 1/8 from
// each seam neighbour at height 0: 0.75. The same weights take the open corner (0,0) to 0.125 in x
// and y.
const SubdivisionCase subdivisionCases[] = {
    {"quad",
     [] { return buildMesh(grid(1)); },
     0,
     9,
     16,
     4,
     8,
     {{vec3(1, 1, 0), vec3(1, 1, 0)}},
     {vec3(0.5f, 0.5f, 0), vec3(0.5f, 0, 0), vec3(1, 0.5f, 0), vec3(0.5f, 1, 0), vec3(0, 0.5f, 0)}},
    {"triangle",
     [] { return buildMesh(singleTriangle()); },
     0,
     6,
     12,
     4,
     4,
     {},
     {vec3(0.5f, 0, 0), vec3(0.5f, 0.5f, 0), vec3(0, 0.5f, 0)}},
    {"smoothed cube",
     [] { return buildMesh(cube()); },
     1,
     26,
     96,
     24,
     48,
     {{vec3(0, 0, 0), vec3(0.25f, 0.25f, 0.25f)}, {vec3(1, 1, 1), vec3(0.75f, 0.75f, 0.75f)}},
     {vec3(0.5f, 0.125f, 0.125f), vec3(0.5f, 0.5f, 0)}},
    {"all-sharp cube",
     sharpCube,
     1,
     26,
     96,
     24,
     48,
     {{vec3(0, 0, 0), vec3(0, 0, 0)}, {vec3(1, 1, 0), vec3(1, 1, 0)}},
     {vec3(0.5f, 0, 0), vec3(0.5f, 0.5f, 0), vec3(1, 0.5f, 1)}},
    {"seam",
     liftedGridWithSeam,
     1,
     25,
     64,
     16,
     32,
     {{vec3(1, 1, 1), vec3(1, 1, 0.75f)}, {vec3(1, 0, 0), vec3(1, 0, 0)}},
     {vec3(1, 0.5f, 0.5f)}},
    {"open borders",
     [] { return buildMesh(grid(2)); },
     1,
     25,
     64,
     16,
     32,
     {{vec3(0, 0, 0), vec3(0.125f, 0.125f, 0)}, {vec3(1, 0, 0), vec3(1, 0, 0)}, {vec3(1, 1, 0), vec3(1, 1, 0)}},
     {vec3(1, 0.5f, 0)}},
};

TEST_F(MeshSubdivideTest, OneStepOnEachFixture)
{
    for (const SubdivisionCase& c : subdivisionCases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        std::vector<int> movedIndices;
        // The indices are looked up before the step, because smoothing moves the vertices and `at`
        // would no longer find them.
        for (const Expected& e : c.moved) {
            const auto found = std::find_if(mesh->verts.begin(), mesh->verts.end(),
                                            [&](const MeshVertex& v) { return v.pos == e.at; });
            ASSERT_NE(found, mesh->verts.end());
            movedIndices.push_back(int(found - mesh->verts.begin()));
        }
        mesh->updateGeometry(c.smooth);
        EXPECT_EQ(mesh->verts.size(), c.vertices);
        EXPECT_EQ(mesh->edges.size(), c.halfEdges);
        EXPECT_EQ(mesh->faces.size(), c.faces);
        EXPECT_EQ(mesh->triangleCount, c.triangles);
        EXPECT_EQ(mesh->check(), "");
        EXPECT_TRUE(mesh->buffersDirty());
        // The old index still names the same vertex here, so a step that reordered the old
        // vertices would fail.
        for (size_t k = 0; k < c.moved.size(); ++k) {
            const vec3 p = mesh->verts[size_t(movedIndices[k])].pos;
            EXPECT_NEAR(length(p - c.moved[k].position), 0.0f, 1e-6f) << p.x << " " << p.y << " " << p.z;
        }
        for (const vec3& p : c.present)
            EXPECT_TRUE(hasVertexAt(*mesh, p)) << p.x << " " << p.y << " " << p.z;
    }
}

// The new vertices follow the four old ones: the face point is 4 and the four edge points are 5 to
// 8.
TEST_F(MeshSubdivideTest, BorderEdgePointsAreSharpBorderVertices)
{
    auto mesh = buildMesh(grid(1));
    mesh->updateGeometry(0);
    for (size_t v = 5; v < 9; ++v) {
        EXPECT_TRUE(mesh->verts[v].sharp());
        EXPECT_TRUE(mesh->verts[v].border());
    }
    EXPECT_FALSE(mesh->verts[4].sharp()); // the face point
    for (const MeshFace& f : mesh->faces)
        EXPECT_EQ(mesh->faceSideCount(f), 4);
}

// The old face's record is reused for the middle triangle, whose corners are all new and so
// numbered 3 or higher. Each of the other three faces keeps exactly one old corner.
TEST_F(MeshSubdivideTest, TriangleRecordHoldsTheMiddleTriangle)
{
    auto mesh = buildMesh(singleTriangle());
    mesh->updateGeometry(0);
    for (int v : mesh->faceVertices(mesh->faces[0]))
        EXPECT_GE(v, 3);
    for (size_t f = 1; f < 4; ++f) {
        const std::vector<int> corners = mesh->faceVertices(mesh->faces[f]);
        EXPECT_EQ(std::count_if(corners.begin(), corners.end(), [](int v) { return v < 3; }), 1);
    }
}

Material red() { return Material(vec4(8191, 0, 0, 8191), vec4(), 0, 0, true); }
Material blue() { return Material(vec4(0, 0, 8191, 8191), vec4(), 0, 0, true); }

// The sharp side separates two patches, one red and one blue, and no averaging may cross it. The
// second step matters because it works on the split edges the first one made, so it fails if they
// did not inherit the sharpness.
TEST_F(MeshSubdivideTest, ColoursMeetingAtASharpEdgeStayOnTheirSides)
{
    Mesh mesh(1);
    for (const vec3& p : {vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0), vec3(0, 1, 0), vec3(1, 1, 0), vec3(2, 1, 0)})
        mesh.addVertex(p);
    // The side 1-4 is side 1 of the left quad.
    mesh.addFaceWithEdgeAttributes({0, 1, 4, 3}, {false, true, false, false},
                                   std::vector<MaterialWords>(4, red().words));
    // No sharp flags are given here. The patch count of 2 below shows that marking the shared side
    // on the left quad is enough.
    mesh.addFaceWithEdgeAttributes({1, 2, 5, 4}, {}, std::vector<MaterialWords>(4, blue().words));
    mesh.changed(0);
    ASSERT_EQ(mesh.patchCount, 2);
    // The patch number is read before the steps and compared after them, so subdivision must also
    // keep the patches' numbers.
    const int leftPatch = mesh.faces[0].p;
    for (int step = 0; step < 2; ++step)
        mesh.updateGeometry(1);
    EXPECT_EQ(mesh.check(), "");
    ASSERT_EQ(mesh.edgeAttributes.size(), mesh.edges.size());
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        const bool left = mesh.faces[size_t(mesh.edges[i].f)].p == leftPatch;
        EXPECT_EQ(mesh.edgeAttributes[i], (left ? red() : blue()).words) << "half-edge " << i;
    }
}

TEST_F(MeshSubdivideTest, FacePointsAndEdgePointsAverageTheCornerMaterials)
{
    Mesh mesh(1);
    for (const vec3& p : {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)})
        mesh.addVertex(p);
    mesh.addFaceWithEdgeAttributes({0, 1, 2, 3}, {}, {red().words, red().words, blue().words, blue().words});
    mesh.changed(0);
    // Two red and two blue corners give (8191 + 8191 + 0 + 0) / 4 = 4095.5 for red and for blue,
    // which is cut to 4095.
    const MaterialWords mean = Material(vec4(4095, 0, 4095, 8191), vec4(), 0, 0, true).words;
    EXPECT_EQ(mesh.faceAverageMaterial(mesh.faces[0]), mean);
    mesh.updateGeometry(0);
    // The spokes into the face point carry the face's mean.
    const int centre = 4;
    for (int k : mesh.vertexEdges(mesh.verts[centre]))
        EXPECT_EQ(mesh.edgeAttributes[size_t(k)], mean);
}

// The step must leave such a mesh as it is, since its sizes are compared with a copy taken before
// the call.
TEST_F(MeshSubdivideTest, DataTypeTwoIsNotSubdivided)
{
    auto mesh = buildMesh(cube());
    mesh->setDataType(2);
    const Mesh before(*mesh);
    mesh->updateGeometry(1);
    EXPECT_EQ(mesh->verts.size(), before.verts.size());
    EXPECT_EQ(mesh->edges.size(), before.edges.size());
    EXPECT_EQ(mesh->edgeWords.size(), before.edgeWords.size());
}

// ---- the undoable step ---------------------------------------------------------------------------

class SubdivideCommandTest : public SceneTest {};

// Holds positions and face loops in record order. Equality is exact, so a step that rebuilds the
// same surface with other numbering counts as different.
struct Shape {
    std::vector<vec3> positions;
    std::vector<std::vector<int>> loops;
    bool operator==(const Shape& o) const { return positions == o.positions && loops == o.loops; }
};

Shape shapeOf(const Mesh& mesh)
{
    Shape s;
    for (const MeshVertex& v : mesh.verts)
        s.positions.push_back(v.pos);
    for (const MeshFace& f : mesh.faces)
        s.loops.push_back(mesh.faceVertices(f));
    return s;
}

// The reference to the mesh is used after both undo and redo, so the command must restore the
// records within the same object and not replace it.
TEST_F(SubdivideCommandTest, UndoRestoresAndRedoRepeatsTheStep)
{
    Shared<Element> element(buildMesh(cube()).release());
    Mesh& mesh = *element->toMesh();
    // All cube edges meet at 90 degrees, above the limit of 30, so all 12 become sharp.
    mesh.markSharpEdgesByAngle(30.0f);
    const Shape before = shapeOf(mesh);
    // Pushing the command also runs it: the mesh already has its 24 faces when the next shape is
    // taken.
    history.pushCommand(new CommandSubdivideMesh(element));
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Subdivide Mesh");
    EXPECT_EQ(history.last()->kind, CommandSubdivideMesh::Kind);
    const Shape after = shapeOf(mesh);
    EXPECT_EQ(mesh.faces.size(), 24u);

    history.undoLast();
    EXPECT_EQ(shapeOf(mesh), before);
    EXPECT_EQ(mesh.check(), "");
    // Shape does not hold sharpness, so it is checked apart: 12 sharp edges with two halves each
    // make 24.
    EXPECT_EQ(std::count_if(mesh.edges.begin(), mesh.edges.end(), [](const MeshEdge& e) { return e.sharp(); }), 24);

    history.moveTo(0);
    EXPECT_EQ(shapeOf(mesh), after);
    EXPECT_EQ(mesh.check(), "");
}

} // namespace
} // namespace tav::test
