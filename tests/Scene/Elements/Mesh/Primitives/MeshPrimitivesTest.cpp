// The primitive mesh builders: one table row per builder for what every mesh must answer, then the
// figures and layouts particular to each builder.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include "Math/TransformFixtures.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace tav::test {
namespace {

using MeshPrimitivesTest = MeshTest;

// The builders hand back a raw pointer that the caller must delete. Wrapping it at once frees the
// mesh when the test's scope ends, also when a failed ASSERT returns early.
std::unique_ptr<Mesh> owned(Mesh* mesh) { return std::unique_ptr<Mesh>(mesh); }

size_t activeFaces(const Mesh& mesh)
{
    // Counts by the active flag and not by the size of the array, since a slot may hold an
    // inactive face.
    size_t n = 0;
    for (const MeshFace& f : mesh.faces)
        n += f.active() ? 1 : 0;
    return n;
}

// Every half-edge has its twin.
bool everyHalfEdgeTwinned(const Mesh& mesh)
{
    // Inactive half-edges are passed over, so a leftover border flag on one does not make a closed
    // mesh look open. A mesh without edges answers true.
    for (const MeshEdge& e : mesh.edges)
        if (e.active() && e.border())
            return false;
    return true;
}

bool allPositionsFinite(const Mesh& mesh)
{
    // isfinite refuses NaN as well as both infinities. An empty mesh passes, so callers that need
    // vertices must check the count separately.
    for (const MeshVertex& v : mesh.verts)
        if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y) || !std::isfinite(v.pos.z))
            return false;
    return true;
}

struct BuilderCase {
    const char* name;
    std::function<Mesh*()> make;
    int dataType;
    size_t vertices, faces;
    // Counted per half-edge: an inner edge gives two and a border edge one. The cube's 12 edges
    // give 24, the lone triangle's 3 give 3.
    int sharpHalfEdges;
    // Also decides whether the enclosed volume is checked, as an open surface encloses none.
    bool closed;
    vec3 low, high;
    vec3 offset;
    float scale;
};

// Height of an equilateral triangle of side 1, sqrt(3) / 2. The tetrahedron's offset is its
// centroid: a third of this, 0.288675, in y and a quarter of 0.816497 in z.
const float TETRA_H = 0.8660254f;
// The longer of the two non-zero coordinates of an icosahedron vertex. With 1.05146 as the shorter
// one the radius is sqrt(2.8944 + 1.1056) = 2, hence the scale of 4 in the table.
const float ICO_B = 1.7013f;
// The golden ratio. A point (0, 1/q, q) has squared length 0.382 + 2.618 = 3, the same as (1, 1,
// 1), so the vertices share the radius sqrt(3).
const float DODECA_Q = 1.618034f;
// No tip point lies on an axis: they sit a quarter step off the step angles, the 48th parts of a turn.
const float GEAR_REACH = 1.05f * std::cos(float(M_PI / 96));

// The counts follow from the layouts. A capped cone of 32 sides has two rings and two centres, 66
// vertices, 32 side quads and 64 cap triangles, and its two sharp rings give 2 * 32 * 2 = 128
// half-edges. Without caps each ring edge keeps one half-edge, so 64 remain. The capsule has 25
// rings of 24 and two poles, 602 vertices, with 24 * 24 quads and 48 triangles. The gear has 48
// steps of 6 vertices, and 24 teeth of 8 + 4 faces.
const BuilderCase builderCases[] = {
    {"tetrahedron", makeTetrahedronMesh, 0, 4, 4, 12, true, vec3(0), vec3(1, TETRA_H, 0.816497f),
     vec3(0.5f, 0.288675f, 0.204124f), 1.224745f},
    {"cube sharp", [] { return makeCubeMesh(true); }, 0, 8, 6, 24, true, vec3(0), vec3(1), vec3(0.5f), 1},
    {"cube smooth", [] { return makeCubeMesh(false); }, 0, 8, 6, 0, true, vec3(0), vec3(1), vec3(0.5f), 1},
    {"XYZ cube", makeXYZCubeMesh, 1, 8, 6, 24, true, vec3(0), vec3(1), vec3(0.5f), 1},
    {"octahedron", makeOctahedronMesh, 0, 6, 8, 24, true, vec3(-1), vec3(1), vec3(0), 2},
    {"dodecahedron", makeDodecahedronMesh, 0, 20, 12, 60, true, vec3(-DODECA_Q), vec3(DODECA_Q), vec3(0),
     2 * std::sqrt(3.0f)},
    {"icosahedron", makeIcosahedronMesh, 0, 12, 20, 60, true, vec3(-ICO_B), vec3(ICO_B), vec3(0), 4},
    {"triangle", [] { return makeRegularPolygonMesh(3, true); }, 0, 3, 1, 3, false, vec3(-0.866025f, -0.5f, 0),
     vec3(0.866025f, 1, 0), vec3(0), 2},
    {"disc", [] { return makeRegularPolygonMesh(24, false); }, 0, 24, 1, 0, false, vec3(-1, -1, 0), vec3(1, 1, 0),
     vec3(0), 2},
    {"cone with caps", [] { return makeConeMesh(32, true, false); }, 0, 66, 96, 128, true, vec3(-1), vec3(1), vec3(0),
     2},
    {"cone without caps", [] { return makeConeMesh(32, false, false); }, 0, 64, 32, 64, false, vec3(-1), vec3(1),
     vec3(0), 2},
    {"cylinder sharp sides", [] { return makeCylinderMesh(32, true, true); }, 0, 66, 96, 192, true, vec3(-1), vec3(1),
     vec3(0), 2},
    {"capsule sharp", [] { return makeCapsuleMesh(0.5f, 1, 24, true); }, 0, 602, 624, 96, true, vec3(-0.5f, -0.5f, -1),
     vec3(0.5f, 0.5f, 1), vec3(0), 2},
    {"capsule smooth", [] { return makeCapsuleMesh(0.5f, 1, 24, false); }, 0, 602, 624, 0, true, vec3(-0.5f, -0.5f, -1),
     vec3(0.5f, 0.5f, 1), vec3(0), 2},
    {"rounded cone containing", [] { return makeRoundedConeMesh(0.2f, 1, 0.5f, 16, true); }, 0, 2 + 15 * 16, 256, 0,
     true, vec3(-1, -1, -0.75f), vec3(1, 1, 1.25f), vec3(0, 0, 0.25f), 2},
    {"arrow", [] { return makeArrowMesh(10, 2); }, 0, 18, 16, 24, true, vec3(-1, -1, 0), vec3(1, 1, 12), vec3(0), 1},
    {"gear", [] { return makeGearMesh(24, 0.8f, 0.95f, 1.05f, 0.2f, 0); }, 0, 288, 288, 768, true,
     vec3(-GEAR_REACH, -GEAR_REACH, -0.2f), vec3(GEAR_REACH, GEAR_REACH, 0.2f), vec3(0), 1},
    {"square pyramid", makeSquarePyramidMesh, 0, 5, 5, 0, true, vec3(0), vec3(1), vec3(0.5f), 1},
    {"quad", [] { return makeQuadMesh(false); }, 0, 4, 1, 0, false, vec3(0), vec3(1, 1, 0), vec3(0.5f, 0.5f, 0), 1},
    {"quad sharp and fixed", [] { return makeQuadMesh(true); }, 0, 4, 1, 0, false, vec3(0), vec3(1, 1, 0),
     vec3(0.5f, 0.5f, 0), 1},
    {"colour quad", makeColorQuadMesh, 1, 4, 1, 4, false, vec3(0), vec3(1, 1, 0), vec3(0.5f, 0.5f, 0), 1},
    {"rounded box", makeRoundedBoxMesh, 0, 8 + 8 * 45 + 12 * 18, 6 + 8 * 64 + 12 * 8, 24 + 8 * 21, false, vec3(-1),
     vec3(1), vec3(0), 1},
};

TEST_F(MeshPrimitivesTest, EveryBuilderAnswersAFinishedMeshOfItsCountsBoundsAndNormalisation)
{
    for (const BuilderCase& c : builderCases) {
        // Names the row in a failure message, since the rows share the same expectation lines.
        SCOPED_TRACE(c.name);
        const auto mesh = owned(c.make());
        // check() answers an empty string for a consistent mesh and otherwise text that the
        // failure prints.
        EXPECT_EQ(mesh->check(), "");
        EXPECT_FALSE(mesh->invalid);
        EXPECT_EQ(mesh->getDataType(), c.dataType);
        EXPECT_EQ(mesh->verts.size(), c.vertices);
        EXPECT_EQ(activeFaces(*mesh), c.faces);
        EXPECT_EQ(sharpHalfEdges(*mesh), c.sharpHalfEdges);
        EXPECT_EQ(everyHalfEdgeTwinned(*mesh), c.closed);
        // The volume is signed by the winding: a closed mesh whose faces all wind inward would be
        // twinned correctly and still fail here.
        if (c.closed)
            EXPECT_GT(enclosedVolume(*mesh), 0.0) << "faces wind outward";
        EXPECT_TRUE(allPositionsFinite(*mesh));
        // Taken under the default transform, so the corners are in the mesh's own coordinates. The
        // tolerance of 2e-4 leaves room for table figures rounded to a few digits, such as 1.7013.
        const Box box = mesh->boundingBox(mat34());
        expectNear(box.min, dvec3(c.low), 2e-4f, "low corner");
        expectNear(box.max, dvec3(c.high), 2e-4f, "high corner");
        expectNear(dvec3(mesh->normOffset), dvec3(c.offset), 2e-4f, "normalisation offset");
        EXPECT_NEAR(mesh->normScale, c.scale, 2e-4f);
    }
}

// ---- quads and pyramid --------------------------------------------------------------------------

TEST_F(MeshPrimitivesTest, PyramidHasEightEdgesAndItsApexAboveTheBaseCentre)
{
    const auto pyramid = owned(makeSquarePyramidMesh());
    // The edge array holds half-edges, two for each edge of a closed mesh. Euler's formula agrees:
    // 5 vertices - 8 edges + 5 faces = 2.
    EXPECT_EQ(pyramid->edges.size() / 2, 8u);
    expectNear(dvec3(pyramid->verts[4].pos), dvec3(0.5f, 0.5f, 1), 0, "apex");
    expectNear(pyramid->faceNormal(pyramid->faces[0]), dvec3(0, 0, -1), 1e-6f, "base normal");
}

TEST_F(MeshPrimitivesTest, QuadFlagsItsVerticesFixedOnlyWhenAsked)
{
    const auto plain = owned(makeQuadMesh(false));
    const auto fixed = owned(makeQuadMesh(true));
    // The fixed quad carries its sharpness on the vertices alone. Its row in builderCases expects
    // no sharp half-edges, so the two kinds of flag must not be merged.
    for (size_t v = 0; v < 4; ++v) {
        EXPECT_FALSE(plain->verts[v].corner());
        EXPECT_TRUE(fixed->verts[v].corner());
        EXPECT_TRUE(fixed->verts[v].sharp());
    }
    expectNear(plain->faceNormal(plain->faces[0]), dvec3(0, 0, -1), 1e-6f, "quad normal");
}

Material materialOf(const MaterialWords& words)
{
    // Attributes are stored as packed words. Putting them into a Material lets the tests read them
    // through its decoding accessors instead of repeating the bit layout.
    Material m;
    m.words = words;
    return m;
}

TEST_F(MeshPrimitivesTest, ColourQuadCornersAreYellowRedBlackAndGreenFromVertexThreeDown)
{
    const auto quad = owned(makeColorQuadMesh());
    struct Corner {
        int vertex, red, green;
    };
    // Red and green per vertex, 8191 being full intensity. Vertex 3 has both and so is yellow,
    // vertex 1 has neither and is black.
    const Corner corners[] = {{3, 8191, 8191}, {2, 8191, 0}, {1, 0, 0}, {0, 0, 8191}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.vertex);
        // Attributes belong to half-edges, not vertices, and describe the corner at the
        // half-edge's end, v1. The assertion below makes sure that the vertex's own half-edge ends
        // there; otherwise the colour of a neighbouring corner would be read.
        const int k = quad->verts[size_t(c.vertex)].e;
        ASSERT_EQ(quad->edges[size_t(k)].v1, c.vertex);
        const Material m = materialOf(quad->edgeAttributes[size_t(k)]);
        EXPECT_EQ(m.colorBits(0), c.red);
        EXPECT_EQ(m.colorBits(1), c.green);
        EXPECT_EQ(m.colorBits(2), 0);
        EXPECT_EQ(m.alpha(), 0);
        EXPECT_EQ(m.roughness(), 2048);
        EXPECT_EQ(m.metalness(), 2048);
        EXPECT_EQ(m.lightBits(0), 0);
    }
}

// ---- polyhedra and cubes ------------------------------------------------------------------------

TEST_F(MeshPrimitivesTest, XYZCubeColoursEachFaceByItsAxisAtFullOrHalfIntensity)
{
    const auto cube = owned(makeXYZCubeMesh());
    for (const MeshFace& face : cube->faces) {
        const dvec3 n = cube->faceNormal(face);
        // The normals are unit vectors along an axis, so one component has magnitude 1 and the
        // others 0, and 0.5 separates them. For (0, -1, 0) the axis is 1 and the sign negative:
        // channel 1 must hold 4096 and the others 0.
        const int axis = std::fabs(n.x) > 0.5 ? 0 : std::fabs(n.y) > 0.5 ? 1 : 2;
        const bool positive = n[axis] > 0;
        for (int k : cube->faceEdges(face)) {
            const Material m = materialOf(cube->edgeAttributes[size_t(k)]);
            // Channel 3 never equals an axis, so it is required to be 0 on every face.
            for (int channel = 0; channel < 4; ++channel) {
                const int expected = channel == axis ? (positive ? 8191 : 4096) : 0;
                EXPECT_EQ(m.colorBits(channel), expected) << "axis " << axis << " positive " << positive;
            }
        }
    }
}

TEST_F(MeshPrimitivesTest, PolyhedraKeepTheirVertexOrder)
{
    // Vertices are picked by index, so a builder that gave the same solid in another order would
    // pass the table above and fail here.
    const auto tetrahedron = owned(makeTetrahedronMesh());
    expectNear(dvec3(tetrahedron->verts[3].pos), dvec3(0.5f, 0.288675f, 0.816497f), 1e-6f, "tetrahedron apex");
    const auto icosahedron = owned(makeIcosahedronMesh());
    // A tolerance of 0 asks for exactly these floats, unlike the radius below, which is rounded.
    expectNear(dvec3(icosahedron->verts[9].pos), dvec3(-1.7013f, 1.05146f, 0), 0, "icosahedron vertex 9");
    for (const MeshVertex& v : icosahedron->verts)
        EXPECT_NEAR(length(v.pos), 2.0f, 1e-4f);
    const auto dodecahedron = owned(makeDodecahedronMesh());
    for (const MeshVertex& v : dodecahedron->verts)
        EXPECT_NEAR(length(v.pos), 1.732051f, 1e-4f);
}

// ---- polygon, cone, cylinder --------------------------------------------------------------------

TEST_F(MeshPrimitivesTest, TriangleStartsAtTheTopRunsClockwiseAndFacesDown)
{
    const auto triangle = owned(makeRegularPolygonMesh(3, true));
    // Steps of 120 degrees from +y toward +x: sin 120 = 0.866 and cos 120 = -0.5. Clockwise as
    // seen from +z makes the normal point to -z.
    const vec3 expected[] = {vec3(0, 1, 0), vec3(0.866025f, -0.5f, 0), vec3(-0.866025f, -0.5f, 0)};
    for (size_t v = 0; v < 3; ++v) {
        expectNear(dvec3(triangle->verts[v].pos), dvec3(expected[v]), 1e-6f, "corner");
        EXPECT_TRUE(triangle->verts[v].sharp());
        EXPECT_TRUE(triangle->verts[v].corner());
    }
    expectNear(triangle->faceNormal(triangle->faces[0]), dvec3(0, 0, -1), 1e-6f, "normal");
}

// Without caps the two centres belong to no face, and the finishing drops them.
TEST_F(MeshPrimitivesTest, ConeSharpensOnlyItsRingsAndEndsInTheCapCentres)
{
    for (const bool caps : {true, false}) {
        SCOPED_TRACE(caps);
        const auto cone = owned(makeConeMesh(32, caps, false));
        // Vertices 32 to 63 are the second ring. It has a small radius of 0.01 instead of meeting
        // in one point, which keeps the sides quads.
        for (int k = 32; k < 64; ++k)
            EXPECT_NEAR(std::hypot(cone->verts[size_t(k)].pos.x, cone->verts[size_t(k)].pos.y), 0.01f, 1e-6f);
        // The centres follow the two rings, at 2 * 32 = 64 and 65. Without caps these indices do
        // not exist, so they must not be read.
        if (caps) {
            expectNear(dvec3(cone->verts[64].pos), dvec3(0, 0, -1), 0, "bottom centre");
            expectNear(dvec3(cone->verts[65].pos), dvec3(0, 0, 1), 0, "top centre");
        }
        // The points of a ring share the same height exactly, so a plain comparison works. A sharp
        // edge along the side would join -1 to 1 and fail.
        for (const MeshEdge& e : cone->edges)
            if (e.sharp())
                EXPECT_EQ(cone->verts[size_t(e.v0)].pos.z, cone->verts[size_t(e.v1)].pos.z) << "a ring side";
    }
    const auto faceted = owned(makeCylinderMesh(32, true, true));
    // Index 33 is the second point of the second ring, at the top and, unlike the cone's, at the
    // full radius of 1.
    EXPECT_EQ(faceted->verts[33].pos.z, 1.0f);
    EXPECT_NEAR(length(vec3(faceted->verts[33].pos.x, faceted->verts[33].pos.y, 0)), 1.0f, 1e-6f);
}

// ---- rounded cone and capsule -------------------------------------------------------------------

TEST_F(MeshPrimitivesTest, CapsuleHasThirteenUpperAndTwelveLowerRingsAndSharpCirclesAtItsJoints)
{
    // Two single vertices come first, then rings of 24. The 13th upper ring starts at 2 + 12 * 24
    // = 290 and the first lower one at 314; the two form the joints at half the length, 0.5, above
    // and below the origin.
    const auto capsule = owned(makeCapsuleMesh(0.5f, 1, 24, true));
    // Ring 13 of the upper sphere and ring 0 of the lower one lie on the two joints.
    for (const size_t first : {2u + 12u * 24u, 2u + 13u * 24u})
        for (size_t k = first; k < first + 24; ++k)
            EXPECT_NEAR(std::fabs(capsule->verts[k].pos.z), 0.5f, 1e-6f);
    // Heights are gathered as exact floats. Two entries at the end mean that the sharp edges lie
    // on two rings and that each ring has one common height, without rounding between its points.
    std::set<float> sharpHeights;
    for (const MeshEdge& e : capsule->edges) {
        if (!e.sharp())
            continue;
        EXPECT_EQ(capsule->verts[size_t(e.v0)].pos.z, capsule->verts[size_t(e.v1)].pos.z);
        sharpHeights.insert(capsule->verts[size_t(e.v0)].pos.z);
    }
    ASSERT_EQ(sharpHeights.size(), 2u);
    EXPECT_NEAR(*sharpHeights.begin(), -0.5f, 1e-6f);
    EXPECT_NEAR(*sharpHeights.rbegin(), 0.5f, 1e-6f);
}

TEST_F(MeshPrimitivesTest, RoundedConeInsideTheOtherSphereIsThatSphereAndEqualityTakesTheCone)
{
    // The radii are 0.2 at z = -0.25 and 1 at z = +0.25, with the centres 0.5 apart. As 1 > 0.2 +
    // 0.5 the second sphere holds the first, and the vertices must lie on it alone.
    const auto contained = owned(makeRoundedConeMesh(0.2f, 1, 0.5f, 16, false));
    for (const MeshVertex& v : contained->verts)
        EXPECT_NEAR(length(v.pos - vec3(0, 0, 0.25f)), 1.0f, 1e-5f);
    // r1 = r0 + d exactly: the cone touches at the bottom pole; ring counts of the tangent case.
    const auto touching = owned(makeRoundedConeMesh(0.25f, 0.75f, 0.5f, 16, true));
    // 0.25, 0.5 and 0.75 have exact binary values, so the comparison inside the builder meets true
    // equality. A different vertex count shows that the cone branch was taken, not the contained
    // sphere.
    EXPECT_NE(touching->verts.size(), contained->verts.size());
    EXPECT_EQ((touching->verts.size() - 2) % 16, 0u);
    EXPECT_TRUE(allPositionsFinite(*touching));
    EXPECT_EQ(touching->check(), "");
}

TEST_F(MeshPrimitivesTest, ArgumentsBelowTheLeastGiveTheLeastShapeAndNeverNaN)
{
    struct Case {
        const char* name;
        std::function<Mesh*()> make;
        // The count expected once the arguments are raised to their least; 0 means that it is not
        // checked. A cone of 0 sides becomes one of 3, 3 + 3 + 2 = 8 vertices, and a gear of 1
        // tooth gets 24, which at 12 per tooth is two teeth.
        size_t vertices;
    };
    const Case cases[] = {
        {"polygon of 2 sides", [] { return makeRegularPolygonMesh(2, false); }, 3},
        {"cone of 0 sides", [] { return makeConeMesh(0, true, false); }, 8},
        {"capsule of 2 segments", [] { return makeCapsuleMesh(1, 1, 2, true); }, 0},
        {"capsule of no length", [] { return makeCapsuleMesh(1, 0, 8, true); }, 2 + 7 * 8},
        {"rounded cone of no length", [] { return makeRoundedConeMesh(1, 0.5f, 0, 8, true); }, 2 + 7 * 8},
        {"gear of 1 tooth", [] { return makeGearMesh(1, 0.8f, 0.95f, 1.05f, 0.2f, 0); }, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = owned(c.make());
        if (c.vertices != 0)
            EXPECT_EQ(mesh->verts.size(), c.vertices);
        EXPECT_TRUE(allPositionsFinite(*mesh));
        EXPECT_EQ(mesh->check(), "");
        EXPECT_FALSE(mesh->invalid);
    }
}

// ---- arrow and gear -----------------------------------------------------------------------------

TEST_F(MeshPrimitivesTest, ArrowPointsFromTheOriginAlongZWithAHeadBaseAtItsLength)
{
    // The vertices are 8 of the shaft, then 4 base corners and a point for the tail (8 to 12),
    // then the same for the head (13 to 17). The head's base lies at the length 10 and its point 2
    // beyond.
    const auto arrow = owned(makeArrowMesh(10, 2));
    expectNear(dvec3(arrow->verts[8 + 4].pos), dvec3(0), 1e-6f, "tail point");
    expectNear(dvec3(arrow->verts[13 + 4].pos), dvec3(0, 0, 12), 1e-6f, "head point");
    for (size_t v = 13; v < 17; ++v) {
        EXPECT_FLOAT_EQ(arrow->verts[v].pos.z, 10.0f);
        EXPECT_FLOAT_EQ(std::fabs(arrow->verts[v].pos.x), 1.0f);
    }
    for (size_t v = 8; v < 12; ++v)
        EXPECT_FLOAT_EQ(arrow->verts[v].pos.z, 0.5f) << "tail base on the shaft's end";
}

TEST_F(MeshPrimitivesTest, GearStartsWithAGapAndPutsATeethTipAQuarterStepInside)
{
    const auto gear = owned(makeGearMesh(24, 0.8f, 0.95f, 1.05f, 0.2f, 0));
    // A tooth and a gap take one step each, so 24 teeth make 48 steps. Every step adds six
    // vertices, which is why step 1 begins at index 6.
    const float step = float(2 * M_PI / 48);
    const auto angleOf = [&](size_t v) { return std::atan2(gear->verts[v].pos.y, gear->verts[v].pos.x); };
    EXPECT_NEAR(angleOf(2), -0.25f * step, 1e-5f) << "step 0 tip leans toward the tooth before it";
    EXPECT_NEAR(angleOf(6 + 2), 1.25f * step, 1e-5f) << "step 1 tip leans into its tooth";
    // Removing the face's height of 0.2 leaves the distance from the axis, the tip radius.
    EXPECT_NEAR(length(gear->verts[6 + 2].pos - vec3(0, 0, 0.2f)), 1.05f, 1e-5f);
    EXPECT_NEAR(gear->verts[3].pos.z, -0.2f, 0) << "lower face";
    // A tooth step holds eight faces, a gap step four: the faces of step 1 follow step 0's four.
    const std::vector<int> toothTop = gear->faceVertices(gear->faces[4 + 3]);
    // The quad joins vertices 1 and 2 of step 1 (7, 8) to those of step 2 (13, 14). Compared as a
    // set, it may start at whichever corner the builder chooses.
    EXPECT_EQ(std::set<int>(toothTop.begin(), toothTop.end()), (std::set<int>{7, 13, 14, 8}));
}

TEST_F(MeshPrimitivesTest, BevelTiltsTheToothSectionAboutTheUnitRadius)
{
    const auto gear = owned(makeGearMesh(8, 0.8f, 0.95f, 1.05f, 0.2f, 90));
    // Tilted by -90 degrees, (r - 1, s) turns to (s, 1 - r): the bore at +e lies at radius 1.2.
    EXPECT_NEAR(std::hypot(gear->verts[0].pos.x, gear->verts[0].pos.y), 1.2f, 1e-5f);
    // For the bore r = 0.8 and s = 0.2, so (-0.2, 0.2) turns to (0.2, 0.2): radius 1 + 0.2 and
    // height 0.2.
    EXPECT_NEAR(gear->verts[0].pos.z, 0.2f, 1e-5f);
}

// ---- polygon fill and sphere by subdivision -----------------------------------------------------

TEST_F(MeshPrimitivesTest, TriangulatedPolygonReplacesTheMeshOrLeavesItExactly)
{
    const auto mesh = owned(makeCubeMesh(true));
    // Both calls end with fewer than three distinct points: the first has two, and in the second
    // the third point lies 0.00001 from its neighbour. A refusal must leave the cube, sharp edges
    // included, untouched.
    EXPECT_FALSE(mesh->setTriangulatedPolygon({dvec3(0, 0, 0), dvec3(1, 0, 0)}, 0, 0, 0));
    EXPECT_FALSE(mesh->setTriangulatedPolygon({dvec3(0, 0, 0), dvec3(1, 0, 0), dvec3(1, 0, 0.00001)}, 0, 0, 0));
    EXPECT_EQ(mesh->verts.size(), 8u);
    EXPECT_EQ(activeFaces(*mesh), 6u);
    EXPECT_EQ(sharpHalfEdges(*mesh), 24);
    EXPECT_EQ(mesh->check(), "");

    // Five points go in and one is a near duplicate. The four left give 4 - 2 = 2 triangles, and
    // nothing of the cube remains.
    ASSERT_TRUE(mesh->setTriangulatedPolygon(
        {dvec3(0, 0, 2), dvec3(2, 0, 2), dvec3(2, 2, 2), dvec3(2, 2, 2.00001), dvec3(0, 2, 2)}, 0, 0, 0));
    EXPECT_EQ(mesh->verts.size(), 4u) << "the close point is dropped";
    EXPECT_EQ(activeFaces(*mesh), 2u);
    EXPECT_EQ(mesh->triangleCount, 2);
    EXPECT_EQ(mesh->check(), "");
    for (const MeshVertex& v : mesh->verts)
        EXPECT_FLOAT_EQ(v.pos.z, 2.0f);
}

TEST_F(MeshPrimitivesTest, SphereOfNoLevelsIsAPlainCopyWithOrWithoutItsSharpEdges)
{
    const auto cube = owned(makeCubeMesh(true));
    // The second argument keeps the sharp edges and the last lets the call delete its source. It
    // is false here because the cube is used again and owned by the test.
    const auto smooth = owned(cube->subdivideToSphere(0, false, true, false));
    const auto sharp = owned(cube->subdivideToSphere(0, true, true, false));
    for (const Mesh* copy : {smooth.get(), sharp.get()}) {
        EXPECT_EQ(copy->verts.size(), 8u);
        EXPECT_EQ(activeFaces(*copy), 6u);
        // With no levels the points are not pushed onto the sphere either: the corner stays at
        // exactly (1, 1, 1).
        expectNear(dvec3(copy->verts[6].pos), dvec3(1), 0, "unmoved");
        EXPECT_EQ(copy->check(), "");
    }
    EXPECT_EQ(sharpHalfEdges(*smooth), 0);
    EXPECT_EQ(sharpHalfEdges(*sharp), 24);
    EXPECT_EQ(sharpHalfEdges(*cube), 24) << "the source is left as it was";
}

TEST_F(MeshPrimitivesTest, SphereLevelsSubdivideOntoTheNormalisationSphereAndMayFreeTheSource)
{
    // Taken before the source is made. Two meshes are created and one freed, so the count may rise
    // by one.
    const int elements = Element::COUNT;
    // The icosahedron is not wrapped in owned(), since the last argument makes the call delete it;
    // a second owner would free it twice. Each level splits a triangle in four, 20 * 16 = 320
    // faces, and by Euler's formula 320 / 2 + 2 = 162 vertices.
    const auto sphere = owned(makeIcosahedronMesh()->subdivideToSphere(2, false, true, true));
    EXPECT_EQ(Element::COUNT, elements + 1) << "the source is gone";
    EXPECT_EQ(activeFaces(*sphere), 20u * 16u);
    EXPECT_EQ(sphere->verts.size(), 162u);
    // The radius of 2 is half the icosahedron's normalisation scale of 4.
    for (const MeshVertex& v : sphere->verts)
        EXPECT_NEAR(length(v.pos), 2.0f, 1e-5f);
    EXPECT_EQ(sharpHalfEdges(*sphere), 0);
    EXPECT_EQ(sphere->check(), "");
}

} // namespace
} // namespace tav::test
