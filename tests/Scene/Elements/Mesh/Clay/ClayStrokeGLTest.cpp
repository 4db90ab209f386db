// Clay strokes through `stroke` on the real context: the events' passes, the snapshot and the undo
// steps they leave, texel for texel.

#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayCommands.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

PathPoint clayPathPoint(const vec3& position, float radius, float pixelX = 0.0f)
{
    PathPoint p;
    p.position = position;
    p.normal = vec3(0, 0, 1);
    p.radius = radius;
    p.pixel = vec2(pixelX, 0.0f);
    return p;
}

// An empty history that records.
void clayRecordingHistory()
{
    History& history = History::instance();
    history.notify = false;
    history.clearCommands();
    history.notify = true;
    history.enabled = true;
    history.recording = true;
}

class ClayStrokeGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        clayRecordingHistory();
        clay = std::make_unique<Clay>(*buildMesh(grid(4)));
        ASSERT_TRUE(clay->buildGeometry());
        brushPropertiesForAction(ActionAdd)->force = 0.5f;
        brushPropertiesForAction(ActionAdd)->falloff = 0.5f;
    }
    void TearDown() override { clayRecordingHistory(); }

    // Copies of one stroke: copy k centred at offsets[k] from each sample.
    void setCopies(int code, const std::vector<vec3>& offsets, uint8_t mirroredMask = 0)
    {
        sculptors.assign(offsets.size(), Sculptor());
        for (size_t k = 0; k < offsets.size(); ++k) {
            sculptors[k].action = code;
            sculptors[k].sign = (mirroredMask >> k & 1) ? int8_t(-1) : int8_t(1);
        }
        this->offsets = offsets;
    }
    void event(int phase, const vec3& at, float radius, float pixelX = 0.0f)
    {
        std::deque<Sculptor*> list;
        for (size_t k = 0; k < sculptors.size(); ++k) {
            sculptors[k].phase = phase;
            sculptors[k].points.push_back(clayPathPoint(at + offsets[k], radius, pixelX));
            list.push_back(&sculptors[k]);
        }
        clay->stroke(list);
    }

    template <class T>
    std::vector<T> texels(Texture2D* t, size_t channels) const
    {
        std::vector<T> out(size_t(t->width() * t->height()) * channels);
        readWholeTexture(t, out.data());
        return out;
    }
    std::vector<float> positions(int index) const { return texels<float>(clay->positions[size_t(index)], 3); }
    std::vector<float> current() const { return positions(clay->positionsIndex.current); }
    std::vector<uint16_t> normals() const { return texels<uint16_t>(clay->edgesNormal, 4); }
    std::vector<uint32_t> materials() const
    {
        return texels<uint32_t>(clay->materials[size_t(clay->materialsIndex.current)], 4);
    }

    std::unique_ptr<Clay> clay;
    std::vector<Sculptor> sculptors;
    std::vector<vec3> offsets;
};

TEST_F(ClayStrokeGLTest, AClickWithoutDragRecordsAnEmptyCommand)
{
    const std::vector<float> before = current();
    setCopies(ActionChisel, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::END, vec3(2, 2, 0), 1.5f);
    ASSERT_EQ(History::instance().count(), 1);
    auto* command = dynamic_cast<CommandSculptClay*>(History::instance().last());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name(), "Sculpt Clay");
    EXPECT_TRUE(command->entries.empty());
    History::instance().undoLast();
    EXPECT_EQ(current(), before);
}

TEST_F(ClayStrokeGLTest, UndoAndRedoRestorePositionsAndNormalsTexelForTexel)
{
    const std::vector<float> before = current();
    const std::vector<uint16_t> normalsBefore = normals();
    setCopies(ActionAdd, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.2f, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.4f, 2, 0), 1.5f);
    event(Gesture::END, vec3(2.6f, 2, 0), 1.5f);
    const std::vector<float> after = current();
    const std::vector<uint16_t> normalsAfter = normals();
    ASSERT_NE(after, before);
    ASSERT_NE(normalsAfter, normalsBefore) << "the stroke end refreshes the normals";
    ASSERT_EQ(History::instance().count(), 1);
    History::instance().undoLast();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(normals(), normalsBefore);
    History::instance().moveTo(0);
    EXPECT_EQ(current(), after);
    EXPECT_EQ(normals(), normalsAfter);
}

TEST_F(ClayStrokeGLTest, TheFirstSculptEventHalvesTheStrengthAndEveryCopyBrushes)
{
    const float r = 1.5f;
    setCopies(ActionAdd, {vec3(), vec3(-2, -2, 0), vec3(2, 2, 0)}, 0b100);
    event(Gesture::BEGIN, vec3(2, 2, 0), r);
    std::vector<float> p = current();
    // Vertex 12 sits at the centre of copy 0, vertex 0 and 24 at the other two: a full plateau of
    // r * strength, halved on the first event.
    for (size_t v : {0u, 12u, 24u})
        EXPECT_NEAR(p[3 * v + 2], r * 0.25f, 1e-5f) << v;
    event(Gesture::MOVE, vec3(2, 2, 0), r);
    p = current();
    EXPECT_NEAR(p[3 * 12 + 2], r * 0.25f + r * 0.5f * (1.0f - 0.25f), 1e-4f) << "the plateau at height r";
}

TEST_F(ClayStrokeGLTest, MoveFollowsTheFirstCopyAlongTheSculptAxisAndDrawsThePreview)
{
    gSculptAxis = vec3(1, 0, 0);
    const std::vector<float> before = current();
    setCopies(ActionMove, {vec3(), vec3(1, 1, 0)});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.0f);
    event(Gesture::MOVE, vec3(2.5f, 2.7f, 0), 1.0f);
    event(Gesture::MOVE, vec3(2.9f, 3.1f, 0), 1.0f);
    EXPECT_EQ(current(), before) << "the current texture keeps the stroke's start";
    clay->bindTextures(TRenderState(rtSIMPLE));
    EXPECT_EQ(clay->renderedPositions, clay->positionsIndex.previous) << "the preview is drawn";
    clay->glObjects.clear();
    const std::vector<float> preview = positions(clay->positionsIndex.previous);
    for (size_t v = 0; v < 25; ++v) {
        EXPECT_NEAR(preview[3 * v], before[3 * v] + 0.5f, 1e-5f) << "moved by S(prev) - S0 along x, " << v;
        EXPECT_EQ(preview[3 * v + 1], before[3 * v + 1]) << v;
    }
    event(Gesture::END, vec3(3.0f, 3.2f, 0), 1.0f);
    const std::vector<float> after = current();
    for (size_t v = 0; v < 25; ++v)
        EXPECT_NEAR(after[3 * v], before[3 * v] + 0.9f, 1e-5f) << v;
}

TEST_F(ClayStrokeGLTest, TheFirstPaintOfAPlainClayIsOneStepWithItsTypeChange)
{
    ASSERT_EQ(clay->getDataType(), 0);
    const std::vector<uint32_t> before = materials();
    brushPropertiesForAction(ActionPaint)->force = 1.0f;
    const Material painting = paintMaterial;
    paintMaterial.setColorBits(8191, 0, 0, 8191);
    setCopies(ActionPaint, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.1f, 2, 0), 1.5f);
    event(Gesture::END, vec3(2.2f, 2, 0), 1.5f);
    paintMaterial = painting;
    EXPECT_EQ(clay->getDataType(), 1);
    EXPECT_NE(materials(), before);
    History& history = History::instance();
    ASSERT_EQ(history.count(), 1);
    auto* group = dynamic_cast<SuperCommand*>(history.last());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "Paint Clay");
    ASSERT_EQ(group->commands.size(), 2u);
    EXPECT_EQ(group->commands[0]->name(), "Mesh Type");
    EXPECT_EQ(group->commands[1]->name(), "Paint Clay");
    history.undoLast();
    EXPECT_EQ(clay->getDataType(), 0);
    EXPECT_EQ(materials(), before);
}

TEST_F(ClayStrokeGLTest, AStampWithoutAlphaImageRunsNoPassAndNoCommit)
{
    Rendering::instance().Alpha = nullptr;
    setCopies(ActionAddStampCenter, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.0f);
    const std::vector<float> before = current();
    ASSERT_TRUE(clay->vertexTargets->enableDraw());
    clay->fillDeformations(vec3(0.5f, 0.5f, 0.5f));
    event(Gesture::MOVE, vec3(2.5f, 2, 0), 1.0f);
    event(Gesture::END, vec3(3, 2, 0), 1.0f);
    EXPECT_EQ(current(), before) << "no stale deformations added again";
}

} // namespace
} // namespace tav::test
