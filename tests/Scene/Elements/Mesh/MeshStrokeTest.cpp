/*
 * Drives brush strokes through a mesh one step at a time and checks the working copies during the
 * stroke, the mesh after it and the undo history. A stroke begins, moves and ends; sculpting and
 * painting gather their results in working pads, and the last step commits them to the mesh as one
 * history step. A mesh that changes in mid-stroke, or whose pads another mesh takes over, must end
 * its stroke without a commit. The paint settings are globals shared by the tests, so the fixture
 * saves them and puts them back.
 */
#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Elements/Mesh/CommandMeshDataType.h"
#include "Scene/Elements/Mesh/MeshCommands.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/SceneFixtures.h"

#include <algorithm>

namespace tav::test {
namespace {

// Strokes on a 3 x 3 grid of unit quads; a brush at the origin of radius 1.1 reaches the vertices
// 0, 1 and 4 (0,0), (1,0) and (0,1).
class MeshStrokeTest : public SceneTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the mesh lives entirely inside
        // it.
        SceneTest::SetUp();
        savedPaint = paintMaterial;
        savedChannels = paintChannels;
        savedColourMask = paintColorMask;
        paintMaterial = Material(vec4(8191, 0, 0, 8191), vec4(100, 200, 300, 0), 4000, 100, false);
        // Only colour is written by default. The roughness of 4000 set above therefore reaches a
        // mesh only in the fill test, which adds MaskRough.
        paintChannels = Material::MaskColor;
        paintColorMask = 7;
        mesh = buildMeshOf<BrushedMesh>(grid(3));
    }
    void TearDown() override
    {
        mesh.reset();
        paintMaterial = savedPaint;
        paintChannels = savedChannels;
        paintColorMask = savedColourMask;
        SceneTest::TearDown();
    }

    // grid(3) has four vertices to a row, so 1 is (1,0) and 4 is (0,1). Vertex 5 at (1,1) is about
    // 1.41 from the origin and stays outside the radius of 1.1.
    static bool reached(int vertex) { return vertex == 0 || vertex == 1 || vertex == 4; }

    // Begin, move, end: three steps over one sample point.
    void threeSteps(int code, const PathPoint& sample = sampleAt(vec3(), 1.1f))
    {
        // With the same sample given three times the brush runs three times in place, so its
        // effects add up at the same vertices.
        StrokeDriver stroke(*mesh, code);
        stroke.begin(sample);
        stroke.move(sample);
        stroke.end(sample);
    }

    std::unique_ptr<BrushedMesh> mesh;
    Material savedPaint;
    int32_t savedChannels = 0, savedColourMask = 0;
};

constexpr int SCULPT = 24; // "Add": any code outside the paint codes sculpts

// Each brush step lifts the reached vertices by 0.5. The first step shows 0.5 in the working
// positions while the mesh still reads 0, and after three steps the commit writes 1.5 into the
// mesh.
TEST_F(MeshStrokeTest, SculptPositionsHoldsOnlyTheMovedVertices)
{
    StrokeDriver stroke(*mesh, SCULPT);
    stroke.begin(sampleAt(vec3(), 1.1f));
    EXPECT_TRUE(mesh->deforming);
    EXPECT_EQ(mesh->verts[0].pos.z, 0.0f) << "the mesh stays as it was during the stroke";
    ASSERT_NE(mesh->workingPositions(), nullptr);
    EXPECT_EQ(mesh->workingPositions()[0].z, 0.5f);
    EXPECT_TRUE(mesh->buffers[0]->dirty);
    stroke.move(sampleAt(vec3(), 1.1f));
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(mesh->phases, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(mesh->deforming);
    EXPECT_EQ(mesh->workingPositions(), nullptr);

    // The count is asserted first because history.last() is dereferenced next and needs a step to
    // exist.
    ASSERT_EQ(history.count(), 1);
    auto* sculpt = static_cast<CommandSculptPositions<Mesh>*>(history.last());
    EXPECT_EQ(sculpt->name(), "Sculpt Positions");
    EXPECT_EQ(sculpt->kind, CommandSculptPositions<Mesh>::Kind);
    ASSERT_EQ(sculpt->entries.size(), 3u);
    // Once committed, the step holds the positions from before the stroke: z is 0 here while the
    // mesh itself reads 1.5.
    for (const auto& entry : sculpt->entries) {
        EXPECT_TRUE(reached(entry.index));
        EXPECT_EQ(entry.value.z, 0.0f);
    }
    for (size_t v = 0; v < mesh->verts.size(); ++v)
        EXPECT_EQ(mesh->verts[v].pos.z, reached(int(v)) ? 1.5f : 0.0f);

    history.undoLast();
    for (const MeshVertex& v : mesh->verts)
        EXPECT_EQ(v.pos.z, 0.0f);
    EXPECT_TRUE(mesh->buffers[1]->dirty);
    // moveTo(0) makes the step at index 0 the current one again, which redoes it after the undo.
    history.moveTo(0);
    EXPECT_EQ(mesh->verts[4].pos.z, 1.5f);
}

// A stroke that ends on its second sample runs the brush only in the first step, so phases holds
// just 0 and the height stays at 0.5 instead of reaching 1. The commit must not depend on the
// brush having run in the last step.
TEST_F(MeshStrokeTest, ALastStepOfTwoSamplesSkipsTheBrushAndStillCommits)
{
    StrokeDriver stroke(*mesh, SCULPT);
    stroke.begin(sampleAt(vec3(), 1.1f));
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(mesh->phases, std::vector<int>{0});
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(static_cast<CommandSculptPositions<Mesh>*>(history.last())->entries.size(), 3u);
    EXPECT_EQ(mesh->verts[1].pos.z, 0.5f);
}

// The sample lies far outside the grid, so no vertex differs at the end and no empty step may
// enter the history.
TEST_F(MeshStrokeTest, AStrokeThatMovesNothingLeavesNoStep)
{
    threeSteps(SCULPT, sampleAt(vec3(50, 50, 0), 1.0f));
    EXPECT_EQ(history.count(), 0);
}

// A plain mesh has no per-corner materials, so the stroke first switches it to data type 1. The
// switch and the paint form one super step, and a single undo takes back both.
TEST_F(MeshStrokeTest, PaintingAPlainMeshIsOneStepWithItsTypeChange)
{
    threeSteps(ActionPaint);
    EXPECT_EQ(mesh->getDataType(), 1);
    ASSERT_EQ(mesh->edgeAttributes.size(), mesh->edges.size());
    // The expected words start from the default material and take only the colour from the brush,
    // because MaskColor is the only channel painted.
    Material painted;
    Material::copyMasked(painted, paintMaterial.words, Material::MaskColor);
    const MaterialWords red = painted.words;
    // A half-edge's material belongs to the corner at its v1, so v1 alone decides whether it was
    // painted.
    for (size_t i = 0; i < mesh->edges.size(); ++i)
        EXPECT_EQ(mesh->edgeAttributes[i], reached(mesh->edges[i].v1) ? red : Material::DEFAULT_WORDS) << i;

    ASSERT_EQ(history.count(), 1);
    ASSERT_TRUE(history.last()->isSuper());
    EXPECT_EQ(history.last()->name(), "Paint Mesh");
    // The type change comes before the paint in the group, since the per-corner list has to exist
    // before colours can go into it.
    EXPECT_EQ(member(0, 0)->kind, CommandMeshDataType::Kind);
    EXPECT_EQ(member(0, 0)->name(), "Mesh Type");
    EXPECT_EQ(member(0, 1)->name(), "Paint Vertices");
    // Vertex 0 lies in one quad, and 1 and 4 lie in two each: 1 + 2 + 2 = 5 corners.
    EXPECT_EQ(static_cast<CommandPaintVerts<Mesh>*>(member(0, 1))->entries.size(), 5u); // the corners at 0, 1 and 4

    history.undoLast();
    EXPECT_EQ(mesh->getDataType(), 0);
    EXPECT_TRUE(mesh->edgeAttributes.empty());
    history.moveTo(0);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_EQ(mesh->edgeAttributes[size_t(mesh->verts[4].e)], red);
}

TEST_F(MeshStrokeTest, PaintingKeepsTheWordsOfADataTypeTwoMesh)
{
    mesh->setDataType(2);
    // Each half-edge gets a different word, so the check after undo also catches words restored in
    // the wrong order.
    for (size_t i = 0; i < mesh->edgeWords.size(); ++i)
        mesh->edgeWords[i] = uint32_t(i) * 7u;
    threeSteps(ActionPaint);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_TRUE(mesh->edgeWords.empty());
    history.undoLast();
    EXPECT_EQ(mesh->getDataType(), 2);
    ASSERT_EQ(mesh->edgeWords.size(), mesh->edges.size());
    for (size_t i = 0; i < mesh->edgeWords.size(); ++i)
        EXPECT_EQ(mesh->edgeWords[i], uint32_t(i) * 7u);
}

// The sample is out of reach of every vertex, yet all corners must change: a fill ignores where
// the brush is. The brush colour is red, so painting only its green sets green to 0 and leaves
// blue at the default 8191, while the light keeps its default because its channel is not selected.
TEST_F(MeshStrokeTest, FillPaintsEveryCornerThroughTheMasks)
{
    paintChannels = Material::MaskColor | Material::MaskRough;
    paintColorMask = 2; // green only
    threeSteps(ActionFill, sampleAt(vec3(50, 50, 0), 1.0f));
    Material expected;
    expected.applyPaint(paintMaterial.words, paintChannels, paintColorMask, paintLightMask);
    EXPECT_EQ(expected.colorBits(1), 0);
    EXPECT_EQ(expected.colorBits(2), 8191);
    EXPECT_EQ(expected.roughness(), 4000);
    EXPECT_EQ(expected.lightBits(0), 0);
    for (const MaterialWords& attribute : mesh->edgeAttributes)
        EXPECT_EQ(attribute, expected.words);
}

// Each gradient step is worked out from the materials at the start of the stroke, not from the
// previous step. When the second move leaves the corner without weight, it must return to exactly
// its starting words.
TEST_F(MeshStrokeTest, GradientFromTheStartReturnsCornersThatLoseTheirWeight)
{
    StrokeDriver stroke(*mesh, ActionGradient);
    stroke.begin(sampleAt(vec3(), 1.1f));
    mesh->weight = 0.5f;
    stroke.move(sampleAt(vec3(), 1.1f));
    // The pointer is kept across the next move, so the pad must stay in the same memory for the
    // whole stroke.
    const MaterialWords* working = mesh->workingMaterials();
    ASSERT_NE(working, nullptr);
    const size_t corner = size_t(mesh->verts[0].e);
    EXPECT_NE(working[corner], Material::DEFAULT_WORDS);
    stroke.move(sampleAt(vec3(50, 50, 0), 1.0f));
    EXPECT_EQ(working[corner], Material::DEFAULT_WORDS);
    stroke.end(sampleAt(vec3(50, 50, 0), 1.0f));
    EXPECT_EQ(mesh->edgeAttributes[corner], Material::DEFAULT_WORDS);
}

// Vertex 5 starts red, with green at 0, among neighbours of the default colour, whose green is
// 8191. Smoothing must leave green strictly between the two.
TEST_F(MeshStrokeTest, SmoothingPaintMovesCornersTowardTheirNeighbours)
{
    mesh->setDataType(1);
    const MaterialWords red = Material(vec4(8191, 0, 0, 8191), vec4(), 0, 0, true).words;
    for (size_t i = 0; i < mesh->edges.size(); ++i)
        if (mesh->edges[i].v1 == 5)
            mesh->edgeAttributes[i] = red;
    threeSteps(ActionSmoothMaterial, sampleAt(vec3(1, 1, 0), 0.1f)); // weight 1 at vertex 5 only
    Material corner;
    corner.words = mesh->edgeAttributes[size_t(mesh->verts[5].e)];
    EXPECT_GT(corner.colorBits(1), 0);
    EXPECT_LT(corner.colorBits(1), 8191);
    // Vertex 5 is shared by four quads, and its corners must stay equal so that smoothing opens no
    // colour seam there.
    for (int k : mesh->vertexEdges(mesh->verts[5]))
        EXPECT_EQ(mesh->edgeAttributes[size_t(k)], corner.words);
}

// ---- interrupted strokes -------------------------------------------------------------------------

TEST_F(MeshStrokeTest, AStepOfAStrokeThatNeverBeganHereChangesNothing)
{
    StrokeDriver stroke(*mesh, SCULPT);
    // The earlier samples are put in by hand, so the driver looks as if it were mid-stroke
    // although this mesh never saw the first step.
    stroke.sculptor.points = {sampleAt(vec3(), 1.1f), sampleAt(vec3(), 1.1f)};
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(mesh->phases.empty());
    for (const MeshVertex& v : mesh->verts)
        EXPECT_EQ(v.pos.z, 0.0f);
}

TEST_F(MeshStrokeTest, AStrokeWithoutSamplesRunsNoBrush)
{
    StrokeDriver stroke(*mesh, SCULPT);
    stroke.sculptor.begin();
    stroke.step();
    stroke.sculptor.end();
    stroke.step();
    EXPECT_TRUE(mesh->phases.empty());
    EXPECT_EQ(history.count(), 0);
}

// Painting has already switched the mesh to type 1 when updateGeometry changes its records. The
// pads no longer match the mesh, so the stroke must drop them, return the type to 0 and leave no
// history step.
TEST_F(MeshStrokeTest, AMeshChangedMidStrokeEndsTheStrokeWithoutACommit)
{
    StrokeDriver stroke(*mesh, ActionPaint);
    stroke.begin(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(mesh->getDataType(), 1);
    mesh->updateGeometry(0);
    stroke.move(sampleAt(vec3(), 1.1f));
    stroke.end(sampleAt(vec3(), 1.1f));
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(mesh->paintSteps, 0);
    EXPECT_FALSE(mesh->paintSwitchedType);
    EXPECT_EQ(mesh->getDataType(), 0);
    EXPECT_TRUE(mesh->edgeAttributes.empty());
    EXPECT_EQ(mesh->workingMaterials(), nullptr);
    EXPECT_EQ(mesh->check(), "");
}

// The pads serve one stroke at a time. When the second mesh begins, the first loses its working
// positions, and its end may only clear its own state. The second stroke still commits its three
// vertices around (3,3): that corner and its two neighbours along the border.
TEST_F(MeshStrokeTest, AStrokeOnAnotherMeshTakesThePads)
{
    auto other = buildMeshOf<BrushedMesh>(grid(3));
    StrokeDriver first(*mesh, SCULPT), second(*other, SCULPT);
    first.begin(sampleAt(vec3(), 1.1f));
    second.begin(sampleAt(vec3(3, 3, 0), 1.1f));
    EXPECT_EQ(mesh->workingPositions(), nullptr);
    first.end(sampleAt(vec3(), 1.1f));
    EXPECT_FALSE(mesh->deforming);
    EXPECT_EQ(history.count(), 0);
    second.end(sampleAt(vec3(3, 3, 0), 1.1f));
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(static_cast<CommandSculptPositions<Mesh>*>(history.last())->entries.size(), 3u);
    for (const MeshVertex& v : mesh->verts)
        EXPECT_EQ(v.pos.z, 0.0f);
}

} // namespace
} // namespace tav::test
