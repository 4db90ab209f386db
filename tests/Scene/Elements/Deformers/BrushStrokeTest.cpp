#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/SceneFixtures.h"
#include "Support/ElementDoubles.h"

#include "Communicate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace tav::test {
namespace {

const vec3 STROKE_X(1, 0, 0), STROKE_UP(0, 0, 1);

// Vertices in a row, their working positions in the fourth scratch pad as a stroke handler leaves
// them; a vertex's smoothing target is the mean of its row neighbours (the ends keep their place).
class PadRow : public TestMesh {
public:
    explicit PadRow(std::vector<vec3> start) : start(std::move(start))
    {
        vec3* pad = ScratchPad3::instance().array<vec3>(this->start.size());
        std::copy(this->start.begin(), this->start.end(), pad);
    }
    int geometryCount() const override { return countOverride >= 0 ? countOverride : int(start.size()); }
    vec3 smoothedPosition(int i) const override
    {
        const vec3* pad = ScratchPad3::instance().array<vec3>(start.size());
        if (i == 0 || i + 1 == int(start.size()))
            return pad[i];
        return (pad[i - 1] + pad[i + 1]) / 2.0f;
    }
    std::vector<vec3> positions() const
    {
        const vec3* pad = ScratchPad3::instance().array<vec3>(start.size());
        return std::vector<vec3>(pad, pad + start.size());
    }
    float weight(size_t i) const { return ScratchPad2::instance().array<float>(start.size())[i]; }

    std::vector<vec3> start;
    int countOverride = -1;
};

PathPoint brushSample(const vec3& position, float radius = 1.0f, const vec3& normal = STROKE_UP)
{
    PathPoint p;
    p.position = position;
    p.normal = normal;
    p.radius = radius;
    return p;
}

Sculptor copyOf(int code, const std::vector<vec3>& path, int8_t sign = 1, float radius = 1.0f)
{
    Sculptor s;
    s.action = code;
    s.sign = sign;
    for (const vec3& p : path)
        s.points.push_back(brushSample(p, radius));
    return s;
}

// The step over every copy with the newest sample of the first.
bool stepAll(ElementVBO& element, std::vector<Sculptor>& copies, int phase)
{
    std::deque<Sculptor*> strokes;
    for (Sculptor& s : copies)
        strokes.push_back(&s);
    return element.brushStroke(strokes, int(copies.front().points.size()) - 1, phase);
}

bool stepOne(ElementVBO& element, Sculptor copy, int phase)
{
    std::vector<Sculptor> copies = {copy};
    return stepAll(element, copies, phase);
}

BrushProperties& settingsOf(int code) { return *brushPropertiesForAction(code).object; }

// Each test starts from plain brush settings (strength 1, no falloff, no elevation) and the axis
// state at its start values; the program's own are put back afterwards.
class BrushStrokeTest : public ElementCountFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        ElementCountFixture::SetUp();
        savedSettings.swap(brushPropertiesTable);
        savedAxis = gSculptAxis;
        savedPair = gSculptAxisPair;
        gSculptAxis = STROKE_X;
        gSculptAxisPair = 0;
    }
    void TearDown() override
    {
        brushPropertiesTable.swap(savedSettings);
        gSculptAxis = savedAxis;
        gSculptAxisPair = savedPair;
        ElementCountFixture::TearDown();
    }

    const std::vector<vec3> row = {vec3(0, 0, 0), vec3(0.5f, 0, 0), vec3(2, 0, 0)};

private:
    BrushPropertiesTable savedSettings;
    vec3 savedAxis;
    int32_t savedPair = 0;
};

struct RemapCase {
    int code;
    int phase;
    std::vector<vec3> path;
    float weightAtCentre;
    float weightAtHalf;
};

// The erase and SmoothMaterial brushes take the strength (and SmoothMaterial also the falloff) of
// their column's paint brush; the falloff of the others is their own.
TEST_F(BrushStrokeTest, SettingsRemapPicksStrengthAndFalloff)
{
    settingsOf(ActionPaint) = {1, 0, 0, 0.5f, 0.9f, 0};
    settingsOf(ActionPaintErase) = {1, 0, 0, 1.0f, 0.0f, 0};
    settingsOf(ActionSmoothMaterial) = {1, 0, 0, 1.0f, 0.0f, 0};
    settingsOf(ActionGradient) = {1, 0, 0, 0.25f, 0, 0};
    settingsOf(ActionGradientErase) = {1, 0, 0, 1.0f, 0, 0};
    const std::vector<vec3> still = {vec3(), vec3()};
    const std::vector<RemapCase> cases = {
        {ActionPaint, 1, still, 0.5f, 0.5f},
        {ActionPaintErase, 1, still, 0.5f, 0.25f},
        {ActionPaintErase, 0, still, 0.25f, 0.125f},
        {ActionSmoothMaterial, 1, still, 0.5f, 0.5f},
        {ActionGradientErase, 1, {vec3(), STROKE_X, STROKE_X}, 0.25f, 0.125f},
    };
    for (const RemapCase& c : cases) {
        PadRow element(row);
        EXPECT_TRUE(stepOne(element, copyOf(c.code, c.path), c.phase));
        EXPECT_FLOAT_EQ(element.weight(0), c.weightAtCentre) << c.code << " phase " << c.phase;
        EXPECT_FLOAT_EQ(element.weight(1), c.weightAtHalf) << c.code << " phase " << c.phase;
        EXPECT_EQ(element.weight(2), 0.0f) << c.code;
        EXPECT_EQ(element.positions(), row) << "weights move nothing";
    }
}

TEST_F(BrushStrokeTest, BrushesFromTheStrokeStartRefuseTheFinalStepAndRestartTheOthers)
{
    const int codes[] = {ActionMove,        ActionRotate,         ActionScale,          ActionScaleDirection,
                         ActionStretch,     ActionSkew,           ActionBend,           ActionTaper,
                         ActionSwirl,       ActionAddStampCenter, ActionSubStampCenter, ActionAddStampEnds,
                         ActionSubStampEnds};
    const std::vector<vec3> path = {vec3(), vec3(0.2f, 0.3f, 0), vec3(0.4f, 0.5f, 0)};
    for (int code : codes) {
        PadRow ending(row);
        EXPECT_FALSE(stepOne(ending, copyOf(code, path), 2)) << code;
        EXPECT_EQ(ending.positions(), row) << code;
        EXPECT_FALSE(ending.restartPositions) << code;

        PadRow running(row);
        stepOne(running, copyOf(code, path), 1);
        EXPECT_TRUE(running.restartPositions) << code;
    }
    PadRow accumulating(row);
    EXPECT_TRUE(stepOne(accumulating, copyOf(ActionAdd, path), 2));
    EXPECT_FALSE(accumulating.restartPositions) << "Add keeps deforming from the last step";
}

TEST_F(BrushStrokeTest, CodesWithoutABrushAnswerTrueAndMoveNothing)
{
    const int codes[] = {ActionMirror, ActionCopyMove,  ActionCopyMirror,   10, 14, ActionRelax, 33, 39,
                         ActionFill,   ActionFillErase, ActionFillEraseAll, 49, 80, 100,         -1};
    const std::vector<vec3> path = {vec3(), STROKE_X, STROKE_X};
    for (int code : codes)
        for (int phase : {0, 1, 2}) {
            PadRow element(row);
            EXPECT_TRUE(stepOne(element, copyOf(code, path), phase)) << code;
            EXPECT_EQ(element.positions(), row) << code;
            EXPECT_FALSE(element.restartPositions) << code;
        }
}

TEST_F(BrushStrokeTest, EdgeBrushesNeedAPreviousSample)
{
    for (int code : {ActionChisel, ActionCarve, ActionCrease, ActionRidge}) {
        settingsOf(code).elevation = 0.5f;
        PadRow early(row);
        EXPECT_FALSE(stepOne(early, copyOf(code, {vec3(), STROKE_X}), 1)) << code << ": sample 0 is the previous one";
        EXPECT_EQ(early.positions(), row) << code;

        PadRow later(row);
        EXPECT_TRUE(stepOne(later, copyOf(code, {vec3(), vec3(), STROKE_X}), 1)) << code;
        EXPECT_NE(later.positions()[0].z, 0.0f) << code << " works at the previous sample";
    }
}

TEST_F(BrushStrokeTest, SymmetricAddCopiesSumTheirDisplacements)
{
    // At the origin each copy, a quarter away, lifts by smooth(0.75) = 0.84375.
    const std::vector<vec3> middle = {vec3(), vec3(-0.5f, 0, 0), vec3(0.5f, 0, 0)};
    std::vector<Sculptor> one = {copyOf(ActionAdd, {vec3(-0.25f, 0, 0), vec3(-0.25f, 0, 0)})};
    PadRow single(middle);
    EXPECT_TRUE(stepAll(single, one, 1));
    EXPECT_FLOAT_EQ(single.positions()[0].z, 0.84375f);

    std::vector<Sculptor> both = {one[0], copyOf(ActionAdd, {vec3(0.25f, 0, 0), vec3(0.25f, 0, 0)}, -1)};
    PadRow symmetric(middle);
    EXPECT_TRUE(stepAll(symmetric, both, 1));
    EXPECT_FLOAT_EQ(symmetric.positions()[0].z, 2 * 0.84375f) << "both copies reach the middle vertex";
    EXPECT_FLOAT_EQ(symmetric.positions()[1].z, symmetric.positions()[2].z) << "the two sides alike";
}

// An image dark in its first two rows and full in the last two: a stamp along x raises only the +y side of its stroke.
class MirroredStampTest : public BrushStrokeTest {
protected:
    void SetUp() override
    {
        BrushStrokeTest::SetUp();
        alpha.data = {0, 0, 255, 255};
        savedAlpha = Rendering::instance().Alpha;
        Rendering::instance().Alpha = &alpha;
    }
    void TearDown() override
    {
        Rendering::instance().Alpha = savedAlpha;
        BrushStrokeTest::TearDown();
    }

    Texture2D alpha{1, 4, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR};
    Texture2D* savedAlpha = nullptr;
};

TEST_F(MirroredStampTest, AMirroredCopyStampsTheMirrorImage)
{
    // The second copy is the first mirrored in the plane x = 5: its stroke runs towards -x.
    std::vector<Sculptor> copies = {copyOf(ActionAddStampCenter, {vec3(), STROKE_X}),
                                    copyOf(ActionAddStampCenter, {vec3(10, 0, 0), vec3(9, 0, 0)}, -1)};
    PadRow element({vec3(0, 0.5f, 0), vec3(0, -0.5f, 0), vec3(10, 0.5f, 0), vec3(10, -0.5f, 0)});
    EXPECT_TRUE(stepAll(element, copies, 1));
    const std::vector<vec3> p = element.positions();
    EXPECT_FLOAT_EQ(p[0].z, 1.0f) << "the full rows, by the vector's length";
    EXPECT_EQ(p[1].z, 0.0f);
    EXPECT_FLOAT_EQ(p[2].z, 1.0f) << "the mirror image keeps the raised side at +y";
    EXPECT_EQ(p[3].z, 0.0f);
}

TEST_F(BrushStrokeTest, AStampWithoutAnAlphaImageIsRefused)
{
    Texture2D* saved = Rendering::instance().Alpha;
    Rendering::instance().Alpha = nullptr;
    PadRow element(row);
    EXPECT_FALSE(stepOne(element, copyOf(ActionAddStampEnds, {vec3(), STROKE_X}), 1));
    EXPECT_EQ(element.positions(), row);
    EXPECT_FALSE(stepOne(element, copyOf(ActionAddStampCenter, {vec3(), vec3()}), 1)) << "nor one without a vector";
    Rendering::instance().Alpha = saved;
}

TEST_F(BrushStrokeTest, MoveFollowsTheCirculatedAxis)
{
    circulateSculptAxis();
    PadRow element(row);
    // Sample 1 is the previous one: the move is its offset from sample 0, (1, 2, 3), along y only.
    EXPECT_TRUE(stepOne(element, copyOf(ActionMove, {vec3(), vec3(1, 2, 3), vec3(4, 4, 4)}), 1));
    EXPECT_EQ(element.positions(), (std::vector<vec3>{vec3(0, 2, 0), vec3(0.5f, 2, 0), vec3(2, 2, 0)}));
}

TEST_F(BrushStrokeTest, SmoothMovesWeightedVerticesTowardsTheirNeighbours)
{
    // Radius 0.5 about (2, 0, 0), moved 0.1: amount min(0.5, 0.1 · 4 / 0.5); the bump a quarter above
    // the centre weighs 0.5 · 0.5 · smooth(0.5) and moves that part of the way to z = 0.
    const std::vector<vec3> bump = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0.25f), vec3(3, 0, 0), vec3(4, 0, 0)};
    PadRow element(bump);
    EXPECT_TRUE(stepOne(element, copyOf(ActionSmooth, {vec3(2, 0, 0), vec3(2.1f, 0, 0)}, 1, 0.5f), 1));
    std::vector<vec3> expected = bump;
    expected[2].z = 0.25f * (1 - 0.125f);
    const std::vector<vec3> p = element.positions();
    for (size_t i = 0; i < bump.size(); ++i)
        EXPECT_NEAR(p[i].z, expected[i].z, 1e-6f) << i;
}

TEST_F(BrushStrokeTest, MoreVerticesThanThePadsHoldAreRefused)
{
    PadRow element(row);
    element.countOverride = int(ScratchPad3::capacity<vec3>()) + 1;
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    EXPECT_FALSE(stepOne(element, copyOf(ActionAdd, {vec3(), vec3()}), 1));
    EXPECT_EQ(element.positions(), row);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "The element is too large to sculpt.");
}

// Through the mesh's own stroke handler: three steps of Add at a corner of a grid, the first at half
// strength, each from where the last left the vertex (F = 1 - z / r, falloff term smooth(1 - z / r)),
// committed as one undoable change.
class MeshBrushStrokeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        savedSettings.swap(brushPropertiesTable);
    }
    void TearDown() override
    {
        brushPropertiesTable.swap(savedSettings);
        SceneTest::TearDown();
    }

    static std::vector<vec3> positionsOf(const Mesh& mesh)
    {
        std::vector<vec3> positions;
        for (const MeshVertex& v : mesh.verts)
            positions.push_back(v.pos);
        return positions;
    }

    BrushPropertiesTable savedSettings;
};

TEST_F(MeshBrushStrokeTest, AnAddStrokeLiftsTheCornerStepByStepAndUndoes)
{
    auto mesh = buildMesh(grid(3));
    const std::vector<vec3> start = positionsOf(*mesh);
    const PathPoint corner = brushSample(vec3(), 1.1f);
    StrokeDriver stroke(*mesh, ActionAdd);
    stroke.begin(corner);
    stroke.move(corner);
    stroke.end(corner);
    const float afterFirst = 0.5f * 1.1f;                          // 0.55
    const float afterSecond = afterFirst + 1.1f * 0.5f * 0.5f;     // 0.825: F and the falloff term 0.5
    const float afterLast = afterSecond + 1.1f * 0.15625f * 0.25f; // both at 0.25, smooth(0.25)
    EXPECT_NEAR(mesh->verts[0].pos.z, afterLast, 1e-5f);
    EXPECT_EQ(mesh->verts.back().pos, start.back()) << "outside the radius";
    History::instance().undoLast();
    EXPECT_EQ(positionsOf(*mesh), start);
}

} // namespace
} // namespace tav::test
