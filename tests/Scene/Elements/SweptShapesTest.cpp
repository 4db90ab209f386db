// Tubes, solid tubes and revolutions swept from real curves: their meshes through check() with
// their counts, volumes and caps, the corner materials, the quad parameter search and the edit
// frame at a pick, copies with their own curves, and the vertex buffers read back on the context.

#include "Memory/ScratchpadMemory.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Curve/CurveCommands.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/PackedNormal.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/SweptMaterials.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/ParameterCommands.h"
#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

// Builds swept shapes from small hand-made curves whose results can be worked out on paper, and
// compares meshes, edit frames, undo steps and GL buffers with those numbers. Helpers at the top
// make the curves and count a mesh; most expected counts are products of axis segments or rings
// and section sides. Three fixtures divide the tests: one for pure geometry, one with a scene and
// its history for brush strokes, one with a GL context for reading buffers back. Shapes depend on
// frame stamps, so buffer tests move gFrameNumber on before they touch a curve or tube and build
// it again.
constexpr float TURN = 6.2831855f;

// One full turn gives a closed ring, so a tube over it gets `sides` vertices in each ring and
// `sides` quads for each axis segment.
Shared<Curve> polygonSection(int sides) { return Shared<Curve>(makeRegularPolygonCurve(sides, false, 0.0f, TURN)); }

// `scales` runs parallel to `points`, one entry a point; the end with scale 0.5 in the cap test
// rests on that.
Shared<Curve> orientedAxis(const std::vector<vec3>& points, const std::vector<float>& scales, bool closed = false)
{
    return Shared<Curve>(new Curve(points, scales, {}, closed));
}

// Two points and one segment from the origin along z. A tube on it has two rings, and its volume
// is simply section area times length.
Shared<Curve> straightAxis(float length) { return orientedAxis({vec3(0, 0, 0), vec3(0, 0, length)}, {1, 1}); }

struct MeshCounts {
    int vertices = 0, edges = 0, faces = 0, borderHalfEdges = 0;
    // Vertices minus edges plus faces: 2 for a closed surface like a sphere, 0 for a ring-shaped
    // one or for an open tube.
    int euler() const { return vertices - edges + faces; }
};

// Works on the raw arrays, which may hold inactive slots, so each count asks active() first
// instead of using size().
MeshCounts countsOf(const Mesh& mesh)
{
    MeshCounts c;
    int halfEdges = 0;
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        c.vertices += mesh.verts[i].active() ? 1 : 0;
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        if (!mesh.edges[i].active())
            continue;
        ++halfEdges;
        // A negative `h` means the half-edge has no partner on the other side, so the surface is
        // open there.
        c.borderHalfEdges += mesh.edges[i].h < 0 ? 1 : 0;
    }
    for (size_t i = 0; i < mesh.faces.size(); ++i)
        c.faces += mesh.faces[i].active() ? 1 : 0;
    // An inner edge is stored as two half-edges and a border edge as one, so adding the border
    // count makes each edge count twice before halving. The open 24-sided tube has 96 half-edges,
    // 48 of them on borders: (96 + 48) / 2 = 72 edges, 48 around the rings and 24 along the sides.
    c.edges = (halfEdges + c.borderHalfEdges) / 2;
    return c;
}

// Area of the swept section: the shoelace sum of its placed points about their centre (a flat
// ring in the section's xy plane).
double sectionArea(const AxisSection& shape)
{
    const Curve& s = *shape.section;
    // The sum needs neighbours along the curve, not in the array: a point made by a split stands
    // at the back of `points` but between two others on the ring.
    const std::vector<int> order = s.pointWalkOrder();
    double twice = 0.0;
    for (size_t k = 0; k < order.size(); ++k) {
        const vec3 a = shape.sectionPoint(s.points[size_t(order[k])].position);
        // The modulo joins the last point to the first and so closes the ring.
        const vec3 b = shape.sectionPoint(s.points[size_t(order[(k + 1) % order.size()])].position);
        twice += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    // The sum is negative when the walk runs clockwise; only the size matters here.
    return std::fabs(twice) / 2.0;
}

// Compares the global element count before and after each test. A curve, cap or copy that is kept
// too long or released wrongly shows up as a difference.
class SweptShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        elementsAtStart = Element::COUNT;
        // Gives each test a frame of its own, so stamps left by an earlier test are older than
        // those made here.
        ++gFrameNumber;
    }
    // Runs after the locals of the test body are destroyed, so shapes and curves held there are
    // already gone from the count.
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

    int elementsAtStart = 0;
};

TEST_F(SweptShapesTest, ATubeOfTwoAxisPointsHasTwoOpenRingsOfTheSection)
{
    Tube tube(straightAxis(2.0f), polygonSection(24), mat34());
    std::unique_ptr<Mesh> mesh(tube.toMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->check(), "");
    const MeshCounts c = countsOf(*mesh);
    // Two axis points times 24 section points; the single axis segment gives the 24 quads.
    EXPECT_EQ(c.vertices, 48);
    EXPECT_EQ(c.faces, 24);
    EXPECT_EQ(c.borderHalfEdges, 48);
    // Two borders of 24 edges, each running around one end ring.
    int ringBorder[2] = {0, 0};
    for (size_t i = 0; i < mesh->edges.size(); ++i) {
        const MeshEdge& e = mesh->edges[i];
        // Vertices are numbered ring by ring, so dividing by 24 yields the ring: 23 is in ring 0
        // and 24 in ring 1. The test for equal rings leaves out edges that run along the axis.
        if (e.active() && e.border() && e.v0 / 24 == e.v1 / 24)
            ++ringBorder[e.v0 / 24];
    }
    EXPECT_EQ(ringBorder[0], 24);
    EXPECT_EQ(ringBorder[1], 24);
    EXPECT_EQ(mesh->normScale, tube.normScale);

    // A curve without points gives a null mesh and a false build, not an empty mesh, so callers
    // must check for null.
    Tube empty(Shared<Curve>(new Curve()), polygonSection(24), mat34());
    EXPECT_EQ(empty.toMesh(), nullptr);
    EXPECT_FALSE(empty.buildGeometry());
}

// The caps join the end rings without a vertex of their own and face out at both ends, also when
// the section carries a point the cap's triangulation leaves out.
TEST_F(SweptShapesTest, ASolidTubeIsClosedByItsWeldedCaps)
{
    struct Case {
        const char* name;
        bool nearDuplicate;
    };
    // The second case puts a point 2e-5 beside point 5, close enough for the cap's triangulation
    // to leave it out while the tube's rings still have it.
    for (const Case& c : {Case{"24-gon", false}, Case{"24-gon with a point doubled", true}}) {
        Shared<Curve> section = polygonSection(24);
        if (c.nearDuplicate) {
            const vec3 at = section->points[5].position + vec3(2e-5f, 0, 0);
            // The split appends its new point at the back of `points`, which is why the next lines
            // can reach it with back() and move it next to point 5.
            section->splitSegment(section->segmentBetween(5, 6), -1, false);
            section->points.back().position = at;
            // The position was written directly into the array, so the curve must be told of the
            // change before a shape is built on it.
            section->changed(0);
        }
        // Taken after the split, so S is 24 in the first case and 25 in the second.
        const int S = int(section->points.size());
        // Opened before the solid is made, so a warning given while the cap is built is caught as
        // well as one from toMesh().
        LogLines log;
        SolidTube solid(straightAxis(3.0f), section, diagonalTransform(1.5, dvec3()), Shared<Mesh>());
        std::unique_ptr<Mesh> mesh(solid.toMesh());
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_EQ(mesh->check(), "") << c.name;
        const MeshCounts n = countsOf(*mesh);
        EXPECT_EQ(n.borderHalfEdges, 0) << c.name;
        EXPECT_EQ(n.euler(), 2) << c.name;
        // Uses the array size and not the active count, so even a cap vertex that was added and
        // then removed again would be noticed.
        EXPECT_EQ(int(mesh->verts.size()), 2 * S) << c.name << ": no vertex beyond the rings";
        // On a straight axis the solid is a prism: section area times the length of 3, times 6 to
        // match signedVolumeTimes6().
        const double expected = 6.0 * sectionArea(solid) * 3.0;
        // The sign tells the facing: outward faces give a positive volume, and a solid turned
        // inside out a negative one.
        EXPECT_GT(mesh->signedVolumeTimes6(), 0.0) << c.name;
        EXPECT_NEAR(mesh->signedVolumeTimes6(), expected, expected * 1e-6) << c.name;
        EXPECT_TRUE(log.texts().empty()) << c.name << ": " << (log.texts().empty() ? "" : log.texts().front());
        // The rim count below takes ring neighbours to differ by one in index, which holds for the
        // plain polygon but is not relied on once a point has been inserted.
        if (c.nearDuplicate)
            continue;
        // Both half-edges of every side where a cap meets its ring are sharp: caps shade flat.
        int sharpRimHalfEdges = 0;
        for (size_t i = 0; i < mesh->edges.size(); ++i) {
            const MeshEdge& e = mesh->edges[i];
            // Index distance around the ring, wrapped to stay in 0 to S - 1. From vertex 23 to
            // vertex 0 with S = 24 it is (0 - 23 + 24) % 24 = 1. Rim edges give 1 or S - 1; the
            // diagonals inside a cap give other steps and are not counted.
            const int step = (e.v1 % S - e.v0 % S + S) % S;
            if (e.active() && e.v0 / S == e.v1 / S && (step == 1 || step == S - 1))
                sharpRimHalfEdges += e.sharp() ? 1 : 0;
        }
        // Two ends, S sides at each and two half-edges a side: 96 for the 24-gon.
        EXPECT_EQ(sharpRimHalfEdges, 2 * 2 * S) << c.name;
    }
}

// The arc of the rotation handles and the creation modes' helix are solid tubes made meshes.
TEST_F(SweptShapesTest, TheArcMeshAndTheHelixTubeAreClosed)
{
    LogLines log;
    std::unique_ptr<Mesh> helix(makeHelixTubeMesh(2, 64, 16));
    // The MeshArc is a temporary; the shared handle keeps its mesh alive for the loop.
    const Shared<Mesh> arc = MeshArc().mesh;
    for (const Mesh* mesh : {helix.get(), arc.object}) {
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->check(), "");
        const MeshCounts n = countsOf(*mesh);
        EXPECT_EQ(n.borderHalfEdges, 0);
        EXPECT_EQ(n.euler(), 2);
        EXPECT_GT(mesh->signedVolumeTimes6(), 0.0);
    }
    // 64 segments along the axis have 65 rings, the last one not joined to the first, with 16
    // vertices each: 1040. The caps add none.
    EXPECT_EQ(countsOf(*helix).vertices, 65 * 16);
    const vec3 p = helix->verts[0].pos;
    // The first ring lies around (0, 1, 0) at a distance of 0.3, which fixes both the start of the
    // helix and the thickness of its tube.
    EXPECT_NEAR(length(p - vec3(0, 1, 0)), 0.3f, 1e-5f);
    EXPECT_TRUE(log.texts().empty());
}

// A new cap is filled even in the frame its section was stamped in (the first frame included).
TEST_F(SweptShapesTest, ASolidTubeMadeInItsSectionsFrameHasItsCap)
{
    // The frame number is global, so the loop's values are replaced by the saved one at the end.
    const int64_t savedFrame = gFrameNumber;
    for (int64_t frame : {int64_t(0), savedFrame}) {
        gFrameNumber = frame;
        Shared<Curve> section = polygonSection(12);
        // Stamps the section with the very frame in which the solid is made. A cap refilled only
        // for a section newer than the current frame would stay empty here.
        section->touch();
        SolidTube solid(straightAxis(1.0f), section, mat34(), Shared<Mesh>());
        ASSERT_TRUE(solid.capMesh) << frame;
        EXPECT_FALSE(solid.capMesh->isEmpty()) << frame;
    }
    gFrameNumber = savedFrame;
}

// Each cap is the shared cap mesh placed by its own transform, so the scale of an axis end has to
// show up in that transform.
TEST_F(SweptShapesTest, AnEndOfScaleOneHalfHalvesItsCap)
{
    SolidTube solid(orientedAxis({vec3(0, 0, 0), vec3(0, 0, 1)}, {1.0f, 0.5f}), polygonSection(24), mat34(),
                    Shared<Mesh>());
    std::vector<ElementInstance> pieces;
    solid.capInstances(pieces, false);
    ASSERT_EQ(pieces.size(), 2u);
    for (const ElementInstance& cap : pieces) {
        // The pieces come in the order of the axis's endPoints, and the address difference gives
        // the index. An entry is a signed point number counted from one: both 2 and -2 mean point
        // 1.
        const int point = std::abs(solid.axis->endPoints[size_t(&cap - pieces.data())]) - 1;
        const double scale = matrixUniformScale(cap.transform.linear());
        // Point 1 was given scale 0.5 and point 0 scale 1.
        EXPECT_NEAR(scale, point == 1 ? 0.5 : 1.0, 1e-3) << point;
    }
}

TEST_F(SweptShapesTest, AClosedAxisAndSectionMakeAClosedTubeWithoutCaps)
{
    Shared<Curve> ring(makeRegularPolygonCurve(12, false, 0.0f, TURN));
    ring->setOriented(true);
    // Follows the change of orientation so that the curve's derived data fits it before the tube
    // is made.
    ring->changed(0);
    SolidTube solid(ring, polygonSection(8), diagonalTransform(0.3, dvec3()), Shared<Mesh>());
    std::vector<ElementInstance> pieces;
    solid.renderList(pieces);
    // The tube itself is the one piece; an axis without ends contributes no caps.
    EXPECT_EQ(pieces.size(), 1u);
    std::unique_ptr<Mesh> mesh(solid.toMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->check(), "");
    const MeshCounts n = countsOf(*mesh);
    EXPECT_EQ(n.borderHalfEdges, 0);
    // A ring surface: 12 rings of 8 make 96 vertices, 192 edges and 96 quads, and 96 - 192 + 96 =
    // 0.
    EXPECT_EQ(n.euler(), 0);
}

// The cap is built from the section alone. A copy that gets its own section therefore needs its
// own cap, while one that gets only its own axis can go on sharing the old one.
TEST_F(SweptShapesTest, AUniqueSectionRebuildsTheOwnCapAndAUniqueAxisSharesIt)
{
    SolidTube solid(straightAxis(1.0f), polygonSection(6), mat34(), Shared<Mesh>());
    ASSERT_TRUE(solid.capMesh);
    // True gives the copy its own section and leaves the axis shared; false does the reverse.
    std::unique_ptr<AxisSection> ownSection(solid.copyWithOwnCurve(true));
    std::unique_ptr<AxisSection> ownAxis(solid.copyWithOwnCurve(false));
    std::unique_ptr<Element> clone(solid.clone());
    auto& bySection = static_cast<SolidTube&>(*ownSection);
    auto& byAxis = static_cast<SolidTube&>(*ownAxis);
    auto& cloned = static_cast<SolidTube&>(*clone);
    EXPECT_NE(bySection.section.object, solid.section.object);
    EXPECT_EQ(bySection.axis.object, solid.axis.object);
    ASSERT_TRUE(bySection.capMesh);
    EXPECT_NE(bySection.capMesh.object, solid.capMesh.object);
    EXPECT_FALSE(bySection.capMesh->isEmpty());
    EXPECT_EQ(byAxis.capMesh.object, solid.capMesh.object);
    EXPECT_NE(byAxis.axis.object, solid.axis.object);
    ASSERT_TRUE(cloned.capMesh);
    // A full clone shares neither the section nor the cap, unlike the two partial copies above.
    EXPECT_NE(cloned.capMesh.object, solid.capMesh.object);
    EXPECT_NE(cloned.section.object, solid.section.object);
}

TEST_F(SweptShapesTest, ARevolutionOfAnUprightProfileIsACylinderCentredOnZ)
{
    Shared<Curve> profile(new Curve({vec3(1, 0, 0), vec3(1, 0, 1)}, false, 1));
    Revoluton revolution(profile, polygonSection(24), diagonalTransform(2.0, dvec3()));
    // The offset may shift the shape along z only. Any x or y part would move the surface off its
    // axis of revolution.
    EXPECT_EQ(revolution.normOffset.x, 0.0f);
    EXPECT_EQ(revolution.normOffset.y, 0.0f);
    std::unique_ptr<Mesh> mesh(revolution.toMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->check(), "");
    // One profile segment times 24 section sides.
    EXPECT_EQ(countsOf(*mesh).faces, 24);
    for (size_t i = 0; i < mesh->verts.size(); ++i) {
        const vec3 p = mesh->verts[i].pos;
        // The profile stands at x = 1, so each vertex must keep distance 1 from the z axis,
        // whatever its angle.
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 1e-5f) << i;
    }
}

TEST_F(SweptShapesTest, APoleCollapsesItsRingToOneVertexWithAFan)
{
    Shared<Curve> profile(new Curve({vec3(0, 0, 0.5f), vec3(1, 0, 0.5f), vec3(1, 0, 1.5f)}, false, 1));
    Revoluton revolution(profile, polygonSection(24), diagonalTransform(2.0, dvec3()));
    std::unique_ptr<Mesh> mesh(revolution.toMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->check(), "");
    const MeshCounts n = countsOf(*mesh);
    // The profile point on the axis gives one vertex, the other two a ring of 24 each: 49 in all.
    EXPECT_EQ(n.vertices, 1 + 2 * 24);
    // 24 triangles in the fan around the pole and 24 quads on the upright part.
    EXPECT_EQ(n.faces, 48);
    int onPole = 0;
    // Inactive vertices are skipped, since the merged ring may have left slots behind whose
    // positions also lie on the axis.
    for (size_t i = 0; i < mesh->verts.size(); ++i)
        onPole += mesh->verts[i].active() && std::fabs(mesh->verts[i].pos.x) < 1e-6f
            && std::fabs(mesh->verts[i].pos.y) < 1e-6f;
    EXPECT_EQ(onPole, 1);

    // A half circle from pole to pole closes the surface.
    std::vector<vec3> half;
    // The angle runs from 0 to half a turn in eight steps, which makes nine points. At k = 8 the
    // float sine is about -9e-8 and not zero, so the pole has to be recognised within a tolerance.
    for (int k = 0; k <= 8; ++k)
        half.push_back(vec3(std::sin(float(k) * TURN / 16.0f), 0, std::cos(float(k) * TURN / 16.0f)));
    Revoluton sphere(Shared<Curve>(new Curve(half, false, 1)), polygonSection(24), diagonalTransform(2.0, dvec3()));
    std::unique_ptr<Mesh> closed(sphere.toMesh());
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->check(), "");
    EXPECT_EQ(countsOf(*closed).borderHalfEdges, 0);
    // Two poles and seven rings of 24 make 170 vertices, with 360 edges and 192 faces: 170 - 360 +
    // 192 = 2.
    EXPECT_EQ(countsOf(*closed).euler(), 2);
}

// The two functions must be inverses, because a profile stroke edits the meridian and its result
// is carried back to the profile.
TEST_F(SweptShapesTest, UnrevolvingAMeridianPointGivesTheProfilePointBack)
{
    // The section points differ in distance from the z axis, 1 and about 2.02, and in height, so
    // the way back must undo more than a plain rotation.
    for (const vec3& at : {vec3(1, 0, 0), vec3(0.6f, 0.8f, 0.1f), vec3(-0.3f, 2.0f, -0.4f)}) {
        vec3 p(0.7f, -0.2f, 1.3f);
        const vec3 original = p;
        p = Revoluton::meridianPoint(p, at);
        Revoluton::unrevolvePoint(p, at);
        EXPECT_NEAR(p.x, original.x, 1e-5f);
        EXPECT_NEAR(p.y, original.y, 1e-5f);
        EXPECT_NEAR(p.z, original.z, 1e-5f);
    }
    // A section point on the section's axis has no direction: the point stays, finite.
    vec3 p(1, 2, 3);
    // x and y are both zero here, so dividing by the distance from the axis would give NaN.
    Revoluton::unrevolvePoint(p, vec3(0, 0, 1));
    EXPECT_EQ(p, vec3(1, 2, 3));
}

// The upper 13 bits of a word are multiplied as fractions of 0x1FFF. Roughness and metalness are
// added as offsets from 2048, so the middle value changes nothing.
TEST_F(SweptShapesTest, CornerMaterialsMultiplyChannelsAndAddRoughnessAboutTheMiddle)
{
    const MaterialWords middle = Material::DEFAULT_WORDS;
    Material mixed;
    mixed.words = multiplySweptMaterials(middle, middle);
    EXPECT_EQ(mixed.roughness(), 2048);
    EXPECT_EQ(mixed.metalness(), 2048);
    // The shift by 13 divides by 8192 and not by 8191, so full times full gives 8190, one step
    // below full.
    EXPECT_EQ(mixed.words[0] >> 19, (0x1FFFu * 0x1FFFu) >> 13);
    Material rough;
    rough.words = {0xFFF8003Fu, 0xFFF8003Fu, 0xFFF8003Fu, 0xFFF8003Fu};
    Material both;
    both.words = multiplySweptMaterials(rough.words, rough.words);
    // Two high values add up past the top of the range; the sum has to stop at 4095 and not wrap
    // or spill into neighbouring bits.
    EXPECT_EQ(both.roughness(), 4095);
    EXPECT_EQ(both.metalness(), 4095);
    Material half;
    half.words = {0x7FF80020u, 0xFFF80020u, 0xFFF80000u, 0xFFF80000u};
    // The upper bits of half.words[0] are 0xFFF, and 4095 * 8191 >> 13 gives 4094.
    EXPECT_EQ(multiplySweptMaterials(half.words, middle)[0] >> 19, (0xFFFu * 0x1FFFu) >> 13);

    const SweptMaterialSources axisOnly{true, false}, sectionOnly{false, true};
    CurveSegmentMaterials axisPair, sectionPair;
    axisPair.b = half.words;
    sectionPair.a = rough.words;
    // The last two arguments choose the ends, 1 for the axis's b and 0 for the section's a. With a
    // single source the words pass through unchanged; multiplying by the default would already
    // turn 4095 into 4094.
    EXPECT_EQ(sweptCornerMaterial(axisOnly, axisPair, sectionPair, 1, 0), half.words);
    EXPECT_EQ(sweptCornerMaterial(sectionOnly, axisPair, sectionPair, 1, 0), rough.words);
}

// The search halves the quad until the cell is 1/1024 wide and returns the middle of that cell, so
// a result lies within 1/2048 of the point on this unit square.
TEST_F(SweptShapesTest, TheQuadSearchEndsInTheCellOfThePoint)
{
    const dvec3 A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);
    const auto corner = AxisSection::findQuadParameters(A, A, B, C, D);
    // Corner A lies in the first cell, whose middle is 1/2048 in both directions, not 0.
    EXPECT_NEAR(corner.first, 1.0 / 2048.0, 1e-12);
    EXPECT_NEAR(corner.second, 1.0 / 2048.0, 1e-12);
    const auto centre = AxisSection::findQuadParameters(dvec3(0.5, 0.5, 0), A, B, C, D);
    EXPECT_NEAR(centre.first, 0.5, 1.0 / 1024.0);
    EXPECT_NEAR(centre.second, 0.5, 1.0 / 1024.0);
    // Unequal coordinates show which parameter is which: the first runs from A to B, the second
    // from A to D.
    const auto inside = AxisSection::findQuadParameters(dvec3(0.3, 0.8, 0), A, B, C, D);
    EXPECT_NEAR(inside.first, 0.3, 1.0 / 1024.0);
    EXPECT_NEAR(inside.second, 0.8, 1.0 / 1024.0);
}

TEST_F(SweptShapesTest, APickSetsTheEditFrameOnlyOutsideAStrokeAndForSegmentsThatExist)
{
    Tube tube(straightAxis(2.0f), polygonSection(24), mat34());
    // Directs picks at the section; the frame and editCurve checked below belong to it.
    tube.editSection = true;
    const mat34 before = tube.editFrame;
    dvec3 point(0, 0, 1);
    // The indices are the axis segment and then the section segment. The axis has just segment 0
    // and the section 0 to 23, so 5 and 24 do not exist and the old frame comes back unchanged.
    EXPECT_EQ(tube.inverseScaleMatrix(point, 5, 0), before);
    EXPECT_EQ(tube.inverseScaleMatrix(point, 0, 24), before);
    EXPECT_FALSE(tube.hasAxisCurve());

    const CurveSegment& h = tube.section->segments[3];
    // A point of the section as the tube places it, raised to z = 1, halfway along the axis.
    point = dvec3(tube.sectionPoint(tube.section->points[size_t(h.a)].position)) + dvec3(0, 0, 1);
    const mat34 frame = tube.inverseScaleMatrix(point, 0, 3);
    EXPECT_NE(frame, before);
    EXPECT_EQ(tube.editCurve, tube.section.object);
    EXPECT_NEAR(tube.pickFrame.translation().z, 1.0, 1e-3);

    tube.strokeActive = true;
    dvec3 elsewhere(0, 0, 0);
    // Segment 10 exists, so it is the running stroke that keeps the frame from following this
    // pick.
    EXPECT_EQ(tube.inverseScaleMatrix(elsewhere, 0, 10), frame);
}

TEST_F(SweptShapesTest, ACopyOfARevolutionWithAMeridianOwnsNone)
{
    Shared<Curve> profile(new Curve({vec3(1, 0, 0), vec3(1, 0, 1)}, false, 1));
    auto revolution = std::make_unique<Revoluton>(profile, polygonSection(24), diagonalTransform(2.0, dvec3()));
    dvec3 point(1, 0, 0.5);
    // The pick makes the revolution create its meridian, a turned copy of the profile at the
    // picked angle, and that copy becomes the edit curve.
    revolution->inverseScaleMatrix(point, 0, 0);
    ASSERT_TRUE(revolution->hasAxisCurve());
    EXPECT_NE(revolution->editCurve, profile.object);
    // The revolution owns its meridian. If a copy took over the pointer, both destructors would
    // release the same curve.
    std::unique_ptr<Element> copy(new Revoluton(*revolution));
    EXPECT_FALSE(copy->hasAxisCurve());
    // The original goes first, so the copy is destroyed when the meridian no longer exists; the
    // element count in TearDown then confirms that nothing is left.
    revolution.reset();
    copy.reset();
}

// A revolution record of an old file stores its section as a side count, which must make a ring.
TEST_F(SweptShapesTest, AnOldRevolutionWithADamagedSideCountIsNotLoaded)
{
    // The first three cannot form a ring. 65537 is more than the low 16 bits of a quad id can
    // number, and the last would ask for an enormous curve.
    for (int32_t sides : {0, 1, -3, 65537, 2000000000}) {
        SceneVersion version(0, true);
        LogLines log;
        const std::string curve = framed(ElementTagCurve, ByteWriter().vec(vec3()).f32(1.0f).i32(0).i32(0).bytes());
        // The nested curve record is the same in each round and the side count is the only thing
        // that varies, so the warning below must come from the count.
        const std::string body = ByteWriter().vec(vec3()).f32(1.0f).i32(sides).raw(curve).bytes();
        RecordFile file(framed(ElementTagRevolutonOlder, body));
        std::unique_ptr<Element> read(readElement(file.input()));
        EXPECT_FALSE(read) << sides;
        // One damaged record gives one message, not a chain of them from the parts around it.
        ASSERT_EQ(log.texts().size(), 1u) << sides;
        EXPECT_NE(log.texts().front().find("damaged revolution"), std::string::npos);
    }
}

// Strokes on the swept shapes' curves through the real Move brush, each one undo step that
// restores the curve the stroke reached.
class SweptStrokeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The sculpt axis is global, so it is saved here and put back before the base fixture
        // closes the scene.
        savedAxis = gSculptAxis;
        gSculptAxis = vec3(1, 1, 1);
    }
    void TearDown() override
    {
        gSculptAxis = savedAxis;
        SceneTest::TearDown();
    }

    // Begin, three moves along z and the end, as the curve stroke tests drive the Move brush.
    static void moveStroke(Element& element, const vec3& from, float radius)
    {
        StrokeDriver stroke(element, ActionMove);
        stroke.begin(sampleAt(from, radius));
        // The brush travels 4 along z in all, but the tests expect the points it carries to end up
        // 2 further: profile point 0 goes from z = 0 to z = 2.
        for (int k = 1; k <= 3; ++k)
            stroke.move(sampleAt(from + vec3(0, 0, float(k)), radius));
        stroke.end(sampleAt(from + vec3(0, 0, 4), radius));
    }

    vec3 savedAxis;
};

TEST_F(SweptStrokeTest, AProfileStrokeRunsOnTheMeridianAndUndoRestoresTheProfile)
{
    Shared<Curve> profile(new Curve(std::vector<vec3>{vec3(1, 0, 0), vec3(1, 0, 1), vec3(1, 0, 2)},
                                    std::vector<float>(3, 1.0f), std::vector<bool>(), false));
    Revoluton revolution(profile, polygonSection(24), diagonalTransform(2.0, dvec3()));
    const CurveState before = stateOf(*profile);
    // The meridian at the section point (0, 1, 0) lies in the yz plane: (x, y, z) -> (y, x, z).
    revolution.pickSection = vec3(0, 1, 0);
    // Builds the meridian from pickSection, so the pick has to be set first.
    revolution.prepareEditCurve();
    ASSERT_TRUE(revolution.hasAxisCurve());
    EXPECT_EQ(static_cast<Curve*>(revolution.editCurve)->points[0].position, vec3(0, 1, 0));
    // Starts at the meridian's middle point; a radius of 5 reaches all three points.
    moveStroke(revolution, vec3(0, 1, 1), 5.0f);
    EXPECT_FALSE(revolution.hasAxisCurve()) << "the meridian goes with the stroke's end";
    EXPECT_FALSE(revolution.strokeActive);
    for (const CurvePoint& p : profile->points) {
        // The stroke moved points of the yz meridian. Once turned back they must lie in the
        // profile's own plane again, with x = 1 and y = 0.
        EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
        EXPECT_NEAR(p.position.y, 0.0f, 1e-5f);
    }
    EXPECT_NEAR(profile->points[0].position.z, 2.0f, 1e-5f);
    ASSERT_EQ(history.count(), 1);
    history.undoLast();
    EXPECT_EQ(stateOf(*profile), before);
    // Steps are numbered from 0, so this applies the undone step again.
    history.moveTo(0);
    EXPECT_NEAR(profile->points[0].position.z, 2.0f, 1e-5f);
}

// A meridian picked in the middle of a stroke gets only the stroke's end, which pushes nothing: the
// newest step, a sculpt of another curve, keeps its curve and its positions.
TEST_F(SweptStrokeTest, AProfileStrokeThatPushedNothingLeavesTheNewestStepAlone)
{
    Tube tube(orientedAxis({vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0)}, {1, 1, 1}), polygonSection(8),
              diagonalTransform(0.2, dvec3()));
    const CurveState axisBefore = stateOf(*tube.axis);
    moveStroke(tube, vec3(1, 0, 0), 5.0f);
    // This step belongs to the tube's axis and is the one the revolution's stroke must not alter.
    ASSERT_EQ(history.count(), 1);

    Shared<Curve> profile(new Curve(std::vector<vec3>{vec3(1, 0, 0), vec3(1, 0, 1), vec3(1, 0, 2)},
                                    std::vector<float>(3, 1.0f), std::vector<bool>(), false));
    Revoluton revolution(profile, polygonSection(24), diagonalTransform(2.0, dvec3()));
    const CurveState profileBefore = stateOf(*profile);
    StrokeDriver stroke(revolution, ActionMove);
    // The stroke begins before the revolution has a meridian. The pick that follows creates one,
    // and with no move in between it receives just the end.
    stroke.begin(sampleAt(vec3(0, 1, 1), 5.0f));
    revolution.pickSection = vec3(0, 1, 0);
    revolution.prepareEditCurve();
    stroke.end(sampleAt(vec3(0, 1, 2), 5.0f));
    EXPECT_FALSE(revolution.hasAxisCurve());
    EXPECT_EQ(stateOf(*profile), profileBefore);
    ASSERT_EQ(history.count(), 1);
    history.undoLast();
    // Had the empty stroke written its curve or positions into the newest step, this undo would
    // not bring the axis back.
    EXPECT_EQ(stateOf(*tube.axis), axisBefore);
    EXPECT_EQ(stateOf(*profile), profileBefore);
}

TEST_F(SweptStrokeTest, ASectionStrokeWorksInTheSectionsOwnScale)
{
    Tube tube(straightAxis(2.0f), polygonSection(8), mat34());
    const CurveState before = stateOf(*tube.section);
    tube.editSection = true;
    dvec3 point(0, 0, 1);
    // The pick makes the section the edit curve; without it the stroke would have no section frame
    // to work in.
    tube.inverseScaleMatrix(point, 0, 0);
    ASSERT_EQ(tube.editCurve, tube.section.object);
    // Samples arrive in the section's normalised coordinates, here at its point 0.
    const vec3 at = tube.section->normalizePoint(tube.section->points[0].position);
    ASSERT_FLOAT_EQ(tube.section->normScale, 2.0f);
    StrokeDriver stroke(tube, ActionMove);
    stroke.begin(sampleAt(at, 0.2f));
    // The radius arrives in normalised units as well: 0.2 times the normScale of 2 is 0.4.
    EXPECT_FLOAT_EQ(stroke.sculptor.points.back().radius, 0.4f);
    EXPECT_TRUE(tube.strokeActive);
    const mat34 frozen = tube.editFrame;
    dvec3 elsewhere(0.5, 0, 1.5);
    EXPECT_EQ(tube.inverseScaleMatrix(elsewhere, 0, 4), frozen) << "a stroke freezes the frame";
    for (int k = 1; k <= 3; ++k)
        stroke.move(sampleAt(at + vec3(0, 0, 0.1f * float(k)), 0.2f));
    stroke.end(sampleAt(at + vec3(0, 0, 0.4f), 0.2f));
    EXPECT_FALSE(tube.strokeActive);
    ASSERT_EQ(history.count(), 1);
    const CurveState after = stateOf(*tube.section);
    // Makes sure the stroke did something, since undoing a stroke without effect would prove
    // nothing.
    EXPECT_FALSE(after == before);
    history.undoLast();
    EXPECT_EQ(stateOf(*tube.section), before);
    history.moveTo(0);
    EXPECT_EQ(stateOf(*tube.section), after);
}

TEST_F(SweptStrokeTest, AnAxisStrokeOnATubeIsUndoneOnTheAxis)
{
    Tube tube(orientedAxis({vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0)}, {1, 1, 1}), polygonSection(8),
              diagonalTransform(0.2, dvec3()));
    const CurveState before = stateOf(*tube.axis);
    moveStroke(tube, vec3(1, 0, 0), 5.0f);
    EXPECT_EQ(tube.axis->points[1].position.z, 2.0f);
    ASSERT_EQ(history.count(), 1);
    const CurveState after = stateOf(*tube.axis);
    history.undoLast();
    EXPECT_EQ(stateOf(*tube.axis), before);
    history.moveTo(0);
    EXPECT_EQ(stateOf(*tube.axis), after);
}

// The unique actions give one object a copy with its own section (its own cap rebuilt from it) or
// its own axis (the cap still shared), one step that undoes to the shared element.
TEST_F(SweptStrokeTest, AUniqueCurveIsOneStepThatUndoesToTheSharedSolid)
{
    // The plain pointer stays usable because the handle given to the root keeps the solid alive.
    auto* solid = new SolidTube(straightAxis(1.0f), polygonSection(6), mat34(), Shared<Mesh>());
    Tool* object = addToRoot(Shared<Element>(solid));
    // A second object with the same element, which must still show the shared solid after the
    // first one gets its own copy.
    Tool* sharer = addToRoot(object->elementHandle);
    for (bool ofSection : {true, false}) {
        // The count before the push is the index of the step about to be added, used with moveTo()
        // below to redo it.
        const int32_t steps = history.count();
        const Shared<Element> copy(solid->copyWithOwnCurve(ofSection));
        auto* command = new CommandUniqueElement(object, copy);
        command->apply();
        history.pushCommand(command);
        ASSERT_EQ(object->element(), copy.object) << ofSection;
        EXPECT_EQ(sharer->element(), solid) << ofSection;
        const auto& own = static_cast<const SolidTube&>(*copy);
        // Both rounds share these checks. With ofSection true the section and cap differ and the
        // axis is shared; with false the axis alone differs.
        EXPECT_EQ(own.section.object == solid->section.object, !ofSection);
        EXPECT_EQ(own.axis.object == solid->axis.object, ofSection);
        ASSERT_TRUE(own.capMesh) << ofSection;
        EXPECT_EQ(own.capMesh.object == solid->capMesh.object, !ofSection);
        EXPECT_FALSE(own.capMesh->isEmpty()) << ofSection;
        std::unique_ptr<Mesh> mesh(copy->toMesh());
        ASSERT_TRUE(mesh) << ofSection;
        EXPECT_EQ(mesh->check(), "") << ofSection;
        EXPECT_EQ(countsOf(*mesh).borderHalfEdges, 0) << ofSection;

        history.undoLast();
        EXPECT_EQ(object->element(), solid) << ofSection;
        history.moveTo(steps);
        EXPECT_EQ(object->element(), copy.object) << ofSection;
        // Leaves the object on the shared solid again, so the second round starts from the same
        // state as the first.
        history.undoLast();
    }
}

// Files without header stored profiles with y and z exchanged; a profile two revolutions share
// is turned back once.
TEST_F(SweptShapesTest, ASharedProfileOfAnOldFileIsTurnedOnce)
{
    SceneVersion version(0, false);
    // The list is global and remembers which profiles were turned. It is emptied before and after,
    // so entries from one load cannot affect another.
    convertedProfileCurves.clear();
    std::vector<Shared<Element>> elements;
    elements.emplace_back(new Curve(std::vector<vec3>{vec3(1, 2, 3), vec3(1, 5, 6)}, false, 0));
    elements.emplace_back(makeRegularPolygonCurve(24, false, 0.0f, TURN));
    Revoluton first, second;
    for (Revoluton* r : {&first, &second}) {
        // Old records refer to their curves by index; updateSubElements() looks them up in
        // `elements`, and both revolutions find the same profile there.
        r->axisIndex = 0;
        r->sectionIndex = 1;
        r->updateSubElements(elements);
    }
    ASSERT_EQ(first.axis.object, second.axis.object);
    // y and z change places once: (1, 2, 3) becomes (1, 3, 2). A second turn for the second
    // revolution would bring (1, 2, 3) back.
    EXPECT_EQ(first.axis->points[0].position, vec3(1, 3, 2));
    EXPECT_EQ(first.axis->points[1].position, vec3(1, 6, 5));
    convertedProfileCurves.clear();
}

class SweptBuffersTest : public GLTest {
protected:
    // A GL error raised anywhere in the test and not yet fetched makes it fail here.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // Empty for a buffer never made: no buffer is bound to ask then.
    template <class T>
    static std::vector<T> bufferContents(const VertexBuffer& buffer)
    {
        if (buffer.id == 0)
            return {};
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
        // The size is asked of GL, so the length of the result shows what was really uploaded and
        // not what the tube believes.
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<T> v(size_t(bytes) / sizeof(T));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return v;
    }
};

TEST_F(SweptBuffersTest, SixVerticesPerQuadCarryTheQuadsIdsAndSmoothNormalsAcrossTheSeam)
{
    ++gFrameNumber;
    Shared<Curve> axis =
        orientedAxis({vec3(0, 0, 0), vec3(0, 0, 1), vec3(0, 0, 2), vec3(0, 0, 3), vec3(0, 0, 4)}, {1, 1, 1, 1, 1});
    Tube tube(axis, polygonSection(8), mat34());
    ASSERT_TRUE(tube.buildGeometry());
    EXPECT_FALSE(tube.buffersDirty());
    // Four axis segments times 8 sides times 6 vertices: 192.
    EXPECT_EQ(tube.drawVertexCount(), 4 * 8 * 6);
    // Buffer 0 holds positions, 1 packed normals, 2 three integers a vertex and 3 materials.
    const std::vector<vec3> positions = bufferContents<vec3>(*tube.buffers[0]);
    const std::vector<uint32_t> normals = bufferContents<uint32_t>(*tube.buffers[1]);
    const std::vector<std::array<int32_t, 3>> ids = bufferContents<std::array<int32_t, 3>>(*tube.buffers[2]);
    ASSERT_EQ(positions.size(), 192u);
    ASSERT_EQ(ids.size(), 192u);
    // Quads are stored axis segment by axis segment: segment 3 and side 5 give quad 29, whose
    // first vertex is 174.
    const size_t quad35 = (3 * 8 + 5) * 6;
    for (size_t v = 0; v < 6; ++v)
        EXPECT_EQ(ids[quad35 + v][2], (3 << 16) | 5);
    // The seam of the closed section: the last quad's c1 and the first quad's c0 share a point.
    const CurveSegment& last = tube.section->segments[7];
    const CurveSegment& first = tube.section->segments[0];
    ASSERT_EQ(last.b, first.a);
    // Equal packed words mean that both corners averaged the same quads, so no shading line shows
    // along the seam.
    EXPECT_EQ(normals[(7) * 6 + 2], normals[0]);
    for (uint32_t n : normals)
        EXPECT_NEAR(length(unpackNormal(n)), 1.0f, 0.01f);
    EXPECT_TRUE(bufferContents<uint32_t>(*tube.buffers[3]).empty()) << "no materials without a type-1 curve";

    // Sharp section corners stop the averaging: neighbouring quads keep their own normals there.
    ++gFrameNumber;
    Tube sharp(straightAxis(1.0f), polygonSection(8), mat34());
    sharp.section->setAllCorners(true);
    sharp.section->touch();
    ASSERT_TRUE(sharp.buildGeometry());
    const std::vector<uint32_t> sharpNormals = bufferContents<uint32_t>(*sharp.buffers[1]);
    const CurveSegment& s0 = sharp.section->segments[0];
    // The neighbour is found through `next`, since segments need not stand in the array in the
    // order they are walked.
    const CurveSegment& s1 = sharp.section->segments[size_t(s0.next)];
    ASSERT_EQ(s0.b, s1.a);
    EXPECT_NE(sharpNormals[2], sharpNormals[size_t(s0.next) * 6]) << "c1 of quad 0, c0 of its neighbour";

    // Materials of the section alone: each corner takes its section end's material.
    Material red;
    red.words = {0xFFF80020u, 0x00000020u, 0x00000000u, 0xFFF80000u};
    tube.section->setDataType(1);
    // Only end a of segment 0 is changed; the other ends keep the default, so a corner that read
    // the wrong end would show it.
    tube.section->segmentMaterials[0].a = red.words;
    // A new frame makes the section's stamp newer than the last build, so the buffers count as out
    // of date.
    ++gFrameNumber;
    tube.section->touch();
    ASSERT_TRUE(tube.isDataType1());
    ASSERT_TRUE(tube.buildGeometry());
    using Words = std::array<uint32_t, 4>;
    const std::vector<Words> materials = bufferContents<Words>(*tube.buffers[3]);
    ASSERT_EQ(materials.size(), 192u);
    EXPECT_EQ(materials[0], red.words) << "c0: section end a";
    EXPECT_EQ(materials[1], red.words) << "c2: section end a";
    EXPECT_EQ(materials[2], Material::DEFAULT_WORDS) << "c1: section end b";

    // Only the dirty stream is rebuilt.
    const GLuint idsName = tube.buffers[2]->id;
    // Marks the positions alone. The marker values written into the id buffer below survive only
    // if the next build leaves that buffer untouched.
    tube.buffers[0]->dirty = true;
    glBindBuffer(GL_ARRAY_BUFFER, idsName);
    const int32_t poison[3] = {-7, -7, -7};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof poison, poison);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ASSERT_TRUE(tube.buildGeometry());
    using IdWords = std::array<int32_t, 3>;
    EXPECT_EQ(bufferContents<IdWords>(*tube.buffers[2])[0][0], -7);
}

// A quad's normal from its six buffer positions (c0, c2, c1, c3, c1, c2).
vec3 quadNormalAt(const std::vector<vec3>& positions, size_t quad)
{
    const vec3 c0 = positions[quad * 6], c2 = positions[quad * 6 + 1], c1 = positions[quad * 6 + 2],
               c3 = positions[quad * 6 + 3];
    // Adds the normals of the two triangles, both taken in the same turning sense so that they do
    // not cancel. The lengths of the cross products weight them by area, which matters when the
    // quad is not flat.
    return normalizedVec3f(cross(c2 - c0, c1 - c0) + cross(c1 - c3, c2 - c3));
}

// Along a bent axis each corner averages the quads that meet there: past the open end there are
// none, so the end rings take the normals of their own segment alone.
TEST_F(SweptBuffersTest, CornerNormalsAverageOnlyTheQuadsThatMeetThere)
{
    ++gFrameNumber;
    Tube tube(orientedAxis({vec3(0, 0, 0), vec3(0, 0, 1), vec3(1, 0, 2)}, {1, 1, 1}), polygonSection(8),
              diagonalTransform(0.3, dvec3()));
    ASSERT_TRUE(tube.buildGeometry());
    const std::vector<vec3> positions = bufferContents<vec3>(*tube.buffers[0]);
    const std::vector<uint32_t> normals = bufferContents<uint32_t>(*tube.buffers[1]);
    const size_t H = tube.section->segments.size();
    ASSERT_EQ(tube.axis->segments.size(), 2u);
    // The indices below take H + h to be the quad beyond the bend, which holds only if axis
    // segment 1 begins where segment 0 ends.
    ASSERT_EQ(tube.axis->segments[0].b, tube.axis->segments[1].a);
    float turned = 0.0f;
    for (size_t h = 0; h < H; ++h) {
        const size_t hP = size_t(tube.section->segments[h].prev);
        // At the first axis point two quads meet, side h and the side before it.
        const vec3 atOpenEnd = normalizedVec3f(quadNormalAt(positions, h) + quadNormalAt(positions, hP));
        // At the bend four quads meet, two from each axis segment.
        const vec3 atBend = normalizedVec3f(quadNormalAt(positions, h) + quadNormalAt(positions, H + h)
                                            + quadNormalAt(positions, H + hP) + quadNormalAt(positions, hP));
        // The tolerance of 0.01 allows for the rounding of the packed normals.
        EXPECT_LT(length(unpackNormal(normals[h * 6]) - atOpenEnd), 0.01f) << "c0 of quad " << h;
        EXPECT_LT(length(unpackNormal(normals[h * 6 + 1]) - atBend), 0.01f) << "c2 of quad " << h;
        turned = std::max(turned, length(atOpenEnd - atBend));
    }
    // Without a visible difference between the two averages, the checks above would also pass for
    // a tube that treats open ends like bends.
    EXPECT_GT(turned, 0.05f) << "the bend turns the normals of the sides across it";
}

// While a paint stroke holds the section's working pairs in the second pad, the buffers show them
// instead of the stored materials, which change only when the stroke ends.
TEST_F(SweptBuffersTest, MidPaintTheMaterialsComeFromTheStrokesWorkingPairs)
{
    ++gFrameNumber;
    Tube tube(straightAxis(1.0f), polygonSection(8), mat34());
    tube.section->setDataType(1);
    const size_t H = tube.section->segments.size();
    Material painted;
    painted.words = {0x00080020u, 0xFFF80020u, 0x00000000u, 0x00000000u};
    // The pairs go into the pad before the first build, which reads them from there.
    CurveSegmentMaterials* working = ScratchPad1::instance().array<CurveSegmentMaterials>(H);
    for (size_t s = 0; s < H; ++s)
        working[s].a = working[s].b = painted.words;
    using Words = std::array<uint32_t, 4>;
    // The pad keeps the painted pairs in the second round too, so finding the defaults then shows
    // that the pad is ignored once paintSteps is 0.
    for (int steps : {1, 0}) {
        tube.section->paintSteps = steps;
        ++gFrameNumber;
        tube.touch();
        ASSERT_TRUE(tube.buildGeometry());
        const std::vector<Words> materials = bufferContents<Words>(*tube.buffers[3]);
        ASSERT_EQ(materials.size(), H * 6);
        for (const Words& m : materials)
            ASSERT_EQ(m, steps ? painted.words : Material::DEFAULT_WORDS) << "paint steps " << steps;
    }
}

// The largest surface the staging pads hold (44 bytes a vertex, every stream dirty) is drawn whole,
// its last quad where it belongs; one axis segment more and the tube is not drawn, with one warning
// however often it is asked.
TEST_F(SweptBuffersTest, TheLargestSurfaceThePadsHoldIsDrawnAndOneLargerIsNotWithOneWarning)
{
    ++gFrameNumber;
    constexpr size_t SIDES = 24;
    // The division rounds down, so this is the longest axis that still fits; one more segment adds
    // 24 quads and always goes over the limit.
    const size_t axisSegments = AxisSection::MAX_SWEPT_FACES / SIDES;
    std::vector<vec3> points;
    for (size_t i = 0; i <= axisSegments; ++i)
        points.push_back(vec3(0, 0, 0.01f * float(i)));
    Tube tube(orientedAxis(points, std::vector<float>(points.size(), 1.0f)), polygonSection(int(SIDES)), mat34());
    // Turns on the material stream, which completes the 44 bytes: 12 for the position, 4 for the
    // normal, 12 for the ids and 16 for the material.
    tube.section->setDataType(1);
    tube.touch();
    ASSERT_TRUE(tube.buildGeometry());
    const size_t quads = size_t(tube.drawVertexCount()) / 6;
    ASSERT_EQ(quads, axisSegments * SIDES);
    using IdWords = std::array<int32_t, 3>;
    // The middle and the last quad would be the first to show a stream that was cut short or
    // overlapped another in the pads.
    for (size_t quad : {quads / 2, quads - 1}) {
        IdWords ids{};
        glBindBuffer(GL_ARRAY_BUFFER, tube.buffers[2]->id);
        glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(quad * 6 * sizeof(IdWords)), sizeof ids, ids.data());
        vec3 corners[2];
        glBindBuffer(GL_ARRAY_BUFFER, tube.buffers[0]->id);
        // Reads just the first two vertices, c0 and c2, which lie at the two ends of the axis
        // segment.
        glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(quad * 6 * sizeof(vec3)), sizeof corners, corners);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const size_t e = quad / SIDES, h = quad % SIDES;
        EXPECT_EQ(ids[2], int32_t(e << 16 | h)) << quad;
        const CurveSegment& segment = tube.axis->segments[e];
        EXPECT_FLOAT_EQ(corners[0].z, points[size_t(segment.a)].z) << "c0 of quad " << quad;
        EXPECT_FLOAT_EQ(corners[1].z, points[size_t(segment.b)].z) << "c2 of quad " << quad;
    }

    // size() is read before the point is added, so it is the new point's index and the spacing of
    // 0.01 continues.
    points.push_back(vec3(0, 0, 0.01f * float(points.size())));
    Tube larger(orientedAxis(points, std::vector<float>(points.size(), 1.0f)), polygonSection(int(SIDES)), mat34());
    LogLines log;
    // Two rounds, each asking for a drawing and a mesh, make four refusals in all, yet the log may
    // hold one line.
    for (int frame = 0; frame < 2; ++frame) {
        larger.touch();
        EXPECT_FALSE(larger.buildGeometry());
        EXPECT_FALSE(std::unique_ptr<Mesh>(larger.toMesh()));
    }
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("too large to draw or convert"), std::string::npos) << log.texts()[0];
}

} // namespace
} // namespace tav::test
