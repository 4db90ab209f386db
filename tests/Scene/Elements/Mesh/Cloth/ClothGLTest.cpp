// The GPU cloth on the real context: the relaxation against a CPU Jacobi reference, pairs at and
// beyond rest, coincident ends, when strokes run the step, undo across steps, and the record of a
// sculpted cloth.

#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/RecordFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

// Compares the texels left by the GPU step with values worked out on the CPU or with texels read
// earlier. A test builds a cloth with make(), may change the current position texture through
// setCurrent(), then runs clothStep() directly or through strokeOf(), and reads the result with
// current(). Geometry has to be built before the textures are touched, and the rest lengths come
// from the shape at that build, so later changes to the texture count as strain. The command
// history is shared by the whole process, so it is reset before and after each test. The last
// tests carry a cloth through its saved record and back.
constexpr float CLOTH_GL_TOLERANCE = 1e-5f;

// Counts the steps the stroke hooks ask for.
class CountingCloth : public Cloth {
public:
    using Cloth::Cloth;
    // The count rises before the base step decides whether to do anything, so steps that idle are
    // counted too. The Move stroke test depends on this.
    void clothStep() override
    {
        ++steps;
        Cloth::clothStep();
    }
    int steps = 0;
};

void clothRecordingHistory()
{
    // The history is a singleton, so commands left by one test would show up in the next one's
    // count. Notify is off only around the clearing; recording has to be on for a stroke to leave
    // a command.
    History& history = History::instance();
    history.notify = false;
    history.clearCommands();
    history.notify = true;
    history.enabled = true;
    history.recording = true;
}

class ClothGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        clothRecordingHistory();
    }
    void TearDown() override { clothRecordingHistory(); }

    // Replaces any earlier cloth, so the step count starts again at 0. The temporary mesh lives
    // only until the end of the constructor's statement. A failed assertion here returns from this
    // helper, not from the calling test.
    void make(const PolygonSoup& soup)
    {
        cloth = std::make_unique<CountingCloth>(*buildMesh(soup));
        ASSERT_TRUE(cloth->buildGeometry());
    }
    std::vector<vec3> current() const
    {
        // Sized by the texture, not by the vertex count, so padding texels may follow the
        // vertices. Tests that compare with vertices stop at 16, the vertex count of grid(3).
        std::vector<vec3> texels(cloth->layout.vertices.texels());
        // The index is looked up at each call, so the read follows whichever position texture is
        // current after a step or stroke.
        readWholeTexture(cloth->positions[size_t(cloth->positionsIndex.current)], texels.data());
        return texels;
    }
    void setCurrent(const std::vector<vec3>& texels)
    {
        // The vector must hold a value for each texel of the layout; callers start from the result
        // of current() and alter it.
        writeWholeTexture(cloth->positions[size_t(cloth->positionsIndex.current)], texels.data());
    }
    void strokeOf(int code)
    {
        Sculptor s;
        s.action = code;
        s.sign = 1;
        // The list holds a pointer to the local sculptor, which therefore has to outlive all four
        // events. Its points accumulate: the first event sees one point, the last sees four.
        std::deque<Sculptor*> list{&s};
        const float xs[] = {1.4f, 1.6f, 1.8f, 2.0f};
        for (int i = 0; i < 4; ++i) {
            // Gives BEGIN at x = 1.4, MOVE at 1.6 and 1.8, and END at 2.0.
            s.phase = i == 0 ? Gesture::BEGIN : i == 3 ? Gesture::END : Gesture::MOVE;
            PathPoint p;
            p.position = vec3(xs[i], 1.5f, 0);
            p.normal = vec3(0, 0, 1);
            p.radius = 1.0f;
            p.pressure = 1.0f;
            s.points.push_back(p);
            cloth->stroke(list);
        }
    }

    std::unique_ptr<CountingCloth> cloth;
};

// Ten Jacobi iterations: every pair's correction d (1 - rest / |d|) / 10 from the positions at the
// iteration's start, summed per vertex.
std::vector<vec3> jacobiReference(std::vector<vec3> p, const ClothPairs& pairs, const std::deque<float>& rest)
{
    for (int iteration = 0; iteration < 10; ++iteration) {
        // Corrections collect here and are added only after all pairs are done. Adding them at
        // once would let later pairs see moved ends, and the result would depend on pair order.
        std::vector<vec3> sum(p.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            const size_t a = size_t(pairs[k].first), b = size_t(pairs[k].second);
            const vec3 d = p[b] - p[a];
            // Positive when stretched, negative when compressed. With rest 0.5 and length 1 the
            // factor is (1 - 0.5) * 0.1 = 0.05, so each end moves 0.05 and the gap becomes 0.9.
            // The two ends must not coincide, since the length is a divisor.
            const vec3 e = d * ((1.0f - rest[k] / length(d)) * 0.1f);
            sum[a] = sum[a] + e;
            sum[b] = sum[b] - e;
        }
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = p[i] + sum[i];
    }
    return p;
}

TEST_F(ClothGLTest, TenIterationsOnAPerturbedPatchMatchTheJacobiReference)
{
    make(grid(3));
    std::vector<vec3> texels = current();
    for (size_t i = 0; i < 16; ++i)
        texels[i] = texels[i]
            + vec3(0.1f * std::sin(float(i)), 0.1f * std::cos(1.3f * float(i)), 0.2f * std::sin(0.7f * float(i)));
    setCurrent(texels);
    cloth->clothStep();
    // The pairs and rest lengths are those of the unperturbed grid, built by make() before the
    // texels were moved.
    const std::vector<vec3> expected = jacobiReference(std::vector<vec3>(texels.begin(), texels.begin() + 16),
                                                       cloth->constraintPairs, cloth->restLengths);
    const std::vector<vec3> after = current();
    for (size_t i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(after[i][k], expected[i][k], CLOTH_GL_TOLERANCE) << "vertex " << i << "[" << k << "]";
}

// One pair of rest 0.5 stretched to 1, the third vertex without constraints: each iteration moves
// each end a tenth of the excess, so the excess shrinks by 0.8 per iteration; the third stays.
TEST_F(ClothGLTest, AnIsolatedStretchedPairClosesATenthOfTheExcessAtEachEnd)
{
    // make() is not used because the constraints must be in place before buildGeometry(), which
    // would otherwise build the triangle's own set.
    cloth = std::make_unique<CountingCloth>(*buildMesh(singleTriangle()));
    cloth->constraintPairs = {{0, 1}};
    cloth->restLengths = {0.5f};
    ASSERT_TRUE(cloth->buildGeometry());
    ASSERT_EQ(cloth->constraintPairs.size(), 1u) << "kept by the upload";
    cloth->clothStep();
    const std::vector<vec3> after = current();
    // 0.8 to the tenth is about 0.107, so about 0.446 of the 0.5 excess is gone. Half of that at
    // each end puts the vertices near x = 0.223 and x = 0.777.
    const float shrink = 0.5f * (1.0f - std::pow(0.8f, 10.0f));
    EXPECT_NEAR(after[0].x, shrink / 2.0f, CLOTH_GL_TOLERANCE);
    EXPECT_NEAR(after[1].x, 1.0f - shrink / 2.0f, CLOTH_GL_TOLERANCE);
    EXPECT_EQ(after[2], vec3(0, 1, 0)) << "no constraint, no correction";
}

TEST_F(ClothGLTest, AtRestNothingMovesAndCoincidentEndsStayFinite)
{
    PolygonSoup soup = grid(3);
    // The waves go into the soup before the build, so the rest lengths are measured on the wavy
    // shape and the step has nothing to correct.
    for (size_t i = 0; i < soup.points.size(); ++i)
        soup.points[i].z = 0.2f * std::sin(float(i));
    make(soup);
    const std::vector<vec3> before = current();
    cloth->clothStep();
    const std::vector<vec3> atRest = current();
    for (size_t i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(atRest[i][k], before[i][k], 1e-6f) << "vertex " << i;

    std::vector<vec3> texels = before;
    // Vertices 0 and 1 share a grid edge, so this pair has length zero and no direction while its
    // rest length is above 1.
    texels[1] = texels[0];
    setCurrent(texels);
    cloth->clothStep();
    for (const vec3& p : current())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(ClothGLTest, AStrokeFromTheStartLeavesTheStepIdle)
{
    make(grid(3));
    std::vector<vec3> texels = current();
    // The displaced vertex gives the step something to correct; on a cloth at rest an idle step
    // and a working one would look alike.
    texels[5] = texels[5] + vec3(0.3f, 0, 0);
    setCurrent(texels);
    cloth->restartPositions = true;
    cloth->clothStep();
    EXPECT_EQ(current(), texels);
    cloth->restartPositions = false;
    cloth->clothStep();
    EXPECT_NE(current(), texels);
}

TEST_F(ClothGLTest, BrushEventsStepOnlyWhileSimulatingAndNotPainting)
{
    brushPropertiesForAction(ActionAdd)->force = 0.5f;
    struct Case {
        int code;
        bool simulate;
        bool steps;
    };
    // The third case keeps simulate on, so only the paint action can be what holds the step back.
    // make() runs per case, which keeps the counts apart.
    for (const Case& c : {Case{ActionAdd, true, true}, Case{ActionAdd, false, false}, Case{ActionPaint, true, false}}) {
        make(grid(3));
        cloth->simulate = c.simulate;
        strokeOf(c.code);
        EXPECT_EQ(cloth->steps > 0, c.steps) << "action " << c.code << ", simulate " << c.simulate;
        EXPECT_EQ(cloth->sculptingActive, 0) << "the stroke's end clears it";
    }
}

// A Move stroke writes its positions from the stroke's start at every event, so the cloth step
// idles through it: the stroke ends where it ends with simulate off.
TEST_F(ClothGLTest, AMoveStrokeEndsAsItDoesWithoutSimulation)
{
    brushPropertiesForAction(ActionMove)->force = 0.5f;
    std::vector<vec3> start, ends[2];
    for (int simulated = 0; simulated < 2; ++simulated) {
        make(grid(3));
        start = current();
        cloth->simulate = simulated != 0;
        strokeOf(ActionMove);
        ends[simulated] = current();
    }
    // Without this check two strokes that did nothing would also compare equal below.
    ASSERT_NE(ends[0], start) << "the stroke moves the cloth";
    // The loop runs the simulated cloth last, so this count belongs to it and not to the plain
    // one.
    EXPECT_GT(cloth->steps, 0) << "each event asks for a step";
    EXPECT_EQ(ends[1], ends[0]);
}

TEST_F(ClothGLTest, AStrokeWithStepsUndoesToExactTexels)
{
    brushPropertiesForAction(ActionAdd)->force = 0.5f;
    make(grid(3));
    const std::vector<vec3> before = current();
    strokeOf(ActionAdd);
    ASSERT_GT(cloth->steps, 0);
    const std::vector<vec3> after = current();
    ASSERT_NE(after, before);
    // Four stroke events and their steps together leave a single command, so one undo has to take
    // back both the brush and the relaxation.
    ASSERT_EQ(History::instance().count(), 1);
    History::instance().undoLast();
    EXPECT_EQ(current(), before);
    // Moving to command 0, the only one, applies the stroke again.
    History::instance().moveTo(0);
    EXPECT_EQ(current(), after);
}

std::unique_ptr<Cloth> readCloth(const std::string& record)
{
    RecordFile file(record);
    Element* element = readElement(file.input());
    // The reader must consume the record to its last byte; a value skipped or read twice would
    // leave the position elsewhere.
    EXPECT_TRUE(file.input().atEnd());
    EXPECT_TRUE(element && element->Type() == ElementKindCloth);
    return std::unique_ptr<Cloth>(static_cast<Cloth*>(element));
}

TEST_F(ClothGLTest, ASculptedClothRoundTripsByteForByte)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    brushPropertiesForAction(ActionAdd)->force = 0.5f;
    make(grid(3));
    strokeOf(ActionAdd);
    // Brings the stroke's result from the textures into the mesh's vertices, which the read cloth
    // is compared with below.
    cloth->downloadFromGpu();
    const std::vector<vec3> sculpted = current();
    const std::string record = savedRecord(*cloth);
    EXPECT_EQ(record.size(), size_t(cloth->recordSize()));
    const auto read = readCloth(record);
    ASSERT_TRUE(read);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(read->verts[i].pos, sculpted[i]) << "vertex " << i;
    EXPECT_EQ(read->constraintPairs, cloth->constraintPairs);
    EXPECT_EQ(read->restLengths, cloth->restLengths);
    // Saving the read cloth again also covers stored values that are not compared one by one
    // above.
    EXPECT_EQ(savedRecord(*read), record);
}

// An old record skips its table; the first upload builds what a new cloth of the shape builds.
TEST_F(ClothGLTest, AnOldClothBuildsTheConstraintsOfANewOne)
{
    const auto mesh = buildMesh(grid(2));
    // Drops the mesh record's eight header bytes, since framed() puts a new header with the
    // cloth's tag in front.
    const std::string meshPart = savedRecord(*mesh).substr(8);
    SceneVersion version(20240808);
    const auto read = readCloth(framed(ElementTagCloth, meshPart + ByteWriter().u8(1).i32(2).zeros(8).bytes()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->constraintPairs.empty());
    ASSERT_TRUE(read->buildGeometry());
    Cloth fresh(*mesh);
    ASSERT_TRUE(fresh.buildGeometry());
    // Two empty sets would pass the comparisons below, so the new cloth must have constraints.
    EXPECT_FALSE(fresh.constraintPairs.empty());
    EXPECT_EQ(read->constraintPairs, fresh.constraintPairs);
    EXPECT_EQ(read->restLengths, fresh.restLengths);
}

} // namespace
} // namespace tav::test
