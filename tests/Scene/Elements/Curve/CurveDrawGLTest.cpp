// Curves drawn on the real context: the line vertices and their buffer, the lines in the G-buffer
// with their ids and the curve's render flags, the instanced item pass, and the halved upload rate
// during a stroke. The frames go to curve-draw-*.png beside the executable.

#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/FlatBones.h"

#include <vector>

namespace tav::test {
namespace {

// Draws small curves into a G-buffer and reads back vertex buffers, pixels, uniforms and a
// primitive count. A drawing test enables the program for its pass, then calls beginRender, render
// or renderItems, and endRender before it looks at the target. The geometry tests call
// buildGeometry alone and inspect the uploaded line vertices. This constant is the flag word
// expected on a pixel that a curve's line wrote.
constexpr uint32_t CURVE_FLAGS = 0x24000000u;

class CurveDrawTest : public ElementDrawTest {
protected:
    CurveDrawTest() : ElementDrawTest("curve-draw-") {}

    // A Z of three segments: (-1, 0.5) to (1, 0.5), down to (-1, -0.5), across to (1, -0.5).
    static std::unique_ptr<Curve> zigzag()
    {
        // Segment 0 is the top line, 1 the diagonal and 2 the bottom line; the segment checks on
        // the pixels rely on this order.
        return std::make_unique<Curve>(
            std::vector<vec3>{vec3(-1, 0.5f, 0), vec3(1, 0.5f, 0), vec3(-1, -0.5f, 0), vec3(1, -0.5f, 0)}, false, 0);
    }

    // The uploaded line vertices.
    static std::vector<vec3> lineVertices(const Curve& curve)
    {
        GLint bytes = 0;
        // The line vertices are in the last buffer, so buildGeometry must have succeeded before
        // this is called. The size is asked from GL, so the result shows what was really uploaded.
        glBindBuffer(GL_ARRAY_BUFFER, curve.buffers.back()->id);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<vec3> v(size_t(bytes) / sizeof(vec3));
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return v;
    }

    // The first pixel of column x, from the bottom, that a line wrote.
    static int firstLitRow(const GBuffer& target, int x, int from = 0)
    {
        // A cleared pixel has flags of zero, so any other value means a line was drawn there. A
        // column without one gives -1.
        for (int y = from; y < GBuffer::SIZE; ++y)
            if (target.flags(x, y) != 0)
                return y;
        return -1;
    }
};

TEST_F(CurveDrawTest, ThreeSegmentsUploadSixVerticesOfTheirEnds)
{
    auto curve = zigzag();
    ASSERT_TRUE(curve->buildGeometry());
    EXPECT_FALSE(curve->buffersDirty());
    EXPECT_EQ(curve->drawVertexCount(), 6);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, curve->buffers.back()->id);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Three segments with two ends each make 6 vertices of 12 bytes.
    EXPECT_EQ(bytes, 72);
    const std::vector<vec3> v = lineVertices(*curve);
    ASSERT_EQ(v.size(), 6u);
    // Points shared by two segments are uploaded twice: for s = 1, vertices 2 and 3 are points 1
    // and 2, and point 1 is also vertex 1.
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(v[2 * s], curve->points[size_t(curve->segments[s].a)].position) << s;
        EXPECT_EQ(v[2 * s + 1], curve->points[size_t(curve->segments[s].b)].position) << s;
    }

    Curve empty;
    EXPECT_FALSE(empty.buildGeometry());
}

TEST_F(CurveDrawTest, LinesCarryTheirIdsSegmentsAndTheCurveFlags)
{
    GBuffer target;
    auto curve = zigzag();
    curve->normScale = 2.0f; // the normalisation halves the stored points before the transform
    // Doubling cancels the halving, 0.5 / 2 * 2 = 0.5, so the lines land where the unscaled curve
    // would. If either step were left out, the rows below would not match.
    const mat34 doubled = scaling(dvec3(2, 2, 2), dvec3());
    for (const int kind : {rtSIMPLE, rtOPAQUE}) {
        target.clear();
        const TRenderState pass(kind);
        ASSERT_TRUE(curve->shaderFor(pass)->enable());
        ASSERT_TRUE(curve->beginRender(pass, false));
        curve->render(pass, doubled, {3, 4, 5, -1}, redMaterial(), 0, 0.0f);
        curve->endRender(pass, false);
        save(target.normals(), kind == rtSIMPLE ? "simple" : "opaque");

        // The top line lies at y = 0.5 * 0.8 on screen: pixel row 44 or its neighbour.
        const int top = firstLitRow(target, 10, 40);
        // Column 10 also crosses the diagonal and the bottom line further down; starting at row 40
        // skips both.
        ASSERT_GE(top, 43) << kind;
        ASSERT_LE(top, 45) << kind;
        EXPECT_EQ(target.ints(0, 10, top), (std::array<int32_t, 4>{3, 4, 5, curve->id})) << "own id for -1";
        EXPECT_EQ(target.ints(1, 10, top)[2], 0) << "the first segment";
        EXPECT_EQ(target.flags(10, top), CURVE_FLAGS);
        const std::array<float, 4> n = target.floats(2, 10, top);
        EXPECT_EQ(n[0], 0.0f);
        EXPECT_EQ(n[2], 0.0f);
        // The bottom line is at -0.5 * 0.8 = -0.4 on screen, which is 0.3 of the height or 19.2 of
        // 64 rows. The diagonal crosses this column slightly higher, so the search from row 0
        // meets the bottom line first.
        const int bottom = firstLitRow(target, 10, 0);
        ASSERT_GE(bottom, 18);
        ASSERT_LE(bottom, 20);
        EXPECT_EQ(target.ints(1, 10, bottom)[2], 2) << "the third segment";
        EXPECT_EQ(target.flags(32, 2), 0u) << "off the lines";
    }
}

TEST_F(CurveDrawTest, TheItemPassDrawsEveryInstanceWithItsItemMatrix)
{
    GBuffer target;
    auto curve = zigzag();
    const TRenderState pass(rtSIMPLE);
    Shader* program = curve->passShader(pass);
    ASSERT_TRUE(program && program->enable());
    const mat34 itemA = scaling(dvec3(0.25, 0.25, 0.25), dvec3(-0.5, 0, 0));
    // The second copy takes itemB on top of itemA: its centre moves from -0.5 to 0.5 and it stays
    // a quarter of the size.
    const mat34 itemB = translation(dvec3(1, 0, 0));

    GLuint query = 0;
    glGenQueries(1, &query);
    ASSERT_TRUE(curve->beginRender(pass, false));
    FlatBones bones;
    bones.bind();
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    curve->renderItems(pass, mat34(), itemA, false, itemB, {7, 1, 2, -1}, Material(), 0, 0.0f, 7);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // Asking for the result waits until the count is complete.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    EXPECT_EQ(primitives, 21u) << "three lines, seven times";
    float items[24];
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "ItemMatrix[0]"), items);
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "ItemMatrix[1]"), items + 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(items[i], items[12 + i]) << "one item matrix twice without a second item";

    // The seven instances above may have left pixels in the target; clearing them leaves just the
    // two copies to be checked.
    target.clear();
    curve->renderItems(pass, mat34(), itemA, true, itemB, {7, 1, 2, -1}, Material(), 0, 0.0f, 2);
    curve->endRender(pass, false);
    glDeleteQueries(1, &query);
    save(target.normals(), "items");
    // The copies span x in -0.75 .. -0.25 and 0.25 .. 0.75 (times 0.8 on screen); the top lines lie
    // at y = 0.125.
    EXPECT_NE(firstLitRow(target, 16, 30), -1) << "the first copy";
    EXPECT_NE(firstLitRow(target, 48, 30), -1) << "the second copy";
    // On screen the copies cover about columns 13 to 25 and 38 to 51, so 16 and 48 fall inside
    // them and 32 in the gap.
    EXPECT_EQ(firstLitRow(target, 32, 0), -1) << "nothing between them";
    EXPECT_EQ(target.ints(0, 16, firstLitRow(target, 16, 30))[3], curve->id);
}

TEST_F(CurveDrawTest, DuringAStrokeEverySecondBuildUploadsTheWorkingPositions)
{
    auto curve = zigzag();
    ASSERT_TRUE(curve->buildGeometry());
    const std::vector<vec3> stored = lineVertices(*curve);
    // While deforming is set, buildGeometry takes its positions from this shared scratch array and
    // not from the points, so it must be filled before the first build.
    vec3* working = ScratchPad3::instance().array<vec3>(curve->points.size());
    for (size_t i = 0; i < curve->points.size(); ++i)
        working[i] = curve->points[i].position + vec3(0, 0, 1);
    curve->deforming = true;
    // The count decides which builds upload, so starting at zero makes the first and third skip
    // and the second and fourth upload.
    curve->strokeDraws = 0;

    std::vector<bool> uploads;
    for (int call = 0; call < 4; ++call) {
        curve->setBuffersDirty(true);
        // A new height for each call keeps an earlier upload from passing as the current one.
        for (size_t i = 0; i < curve->points.size(); ++i)
            working[i].z = float(call + 1);
        // A skipped build still returns true but leaves the buffers dirty, which is how the test
        // tells it from an upload.
        ASSERT_TRUE(curve->buildGeometry());
        uploads.push_back(!curve->buffersDirty());
        const std::vector<vec3> v = lineVertices(*curve);
        if (uploads.back())
            EXPECT_EQ(v[0].z, float(call + 1)) << call;
    }
    EXPECT_EQ(uploads, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(curve->strokeDraws, 4);

    curve->deforming = false;
    // The fourth build uploaded and cleared the flag, so it is set again to have the stored
    // positions replace the working ones.
    curve->setBuffersDirty(true);
    ASSERT_TRUE(curve->buildGeometry());
    EXPECT_EQ(lineVertices(*curve), stored) << "the stored positions again after the stroke";
}

} // namespace
} // namespace tav::test
