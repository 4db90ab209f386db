// The hint targets of a real view: a prepared target is cleared for a batch, and the overlay's drawn
// pixels replace HintsLayer's with dark contours along the borders of their ids, while its cleared
// pixels (depth 1.0) leave HintsLayer as it was.

#include "OpenGL/View/HintTargets.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "Support/GLViewSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tav::test {
namespace {

constexpr int HINT_VIEW_WIDTH = 32, HINT_VIEW_HEIGHT = 24;

// A hint target's contents read back: colour (RGBA8 as floats), ids and depth.
struct HintContents {
    std::vector<float> colour;
    std::vector<GLint> ids;
    std::vector<float> depth;

    explicit HintContents(FBO& hints)
    {
        colour = readTexels(*hints.texture[1]);
        ids.resize(size_t(HINT_VIEW_WIDTH * HINT_VIEW_HEIGHT * 4));
        depth.resize(size_t(HINT_VIEW_WIDTH * HINT_VIEW_HEIGHT));
        hints.texture[2]->enable();
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_INT, ids.data());
        hints.texture[2]->disable();
        hints.texture[0]->enable();
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        hints.texture[0]->disable();
    }
    static size_t at(int x, int y) { return size_t(y * HINT_VIEW_WIDTH + x); }
    vec4 colourAt(int x, int y) const
    {
        const float* c = &colour[4 * at(x, y)];
        return vec4(c[0], c[1], c[2], c[3]);
    }
    GLint idAt(int x, int y) const { return ids[4 * at(x, y)]; }
    float depthAt(int x, int y) const { return depth[at(x, y)]; }
};

// Writes one colour, id quadruple and depth into a rectangle of a hint target.
void fillHintRectangle(FBO& hints, int x, int y, int width, int height, const vec4& colour, GLint id, float depth)
{
    ASSERT_TRUE(hints.enableDraw());
    OpenGLManager& state = OpenGLManager::instance();
    state.setDepthMask(true);
    state.setEnabled(GL_SCISSOR_TEST, true);
    glScissor(x, y, width, height);
    const GLenum buffers[2] = {GLenum(hints.texture[1]->attachment), GLenum(hints.texture[2]->attachment)};
    glDrawBuffers(2, buffers);
    const GLfloat c[4] = {colour.x, colour.y, colour.z, colour.w};
    const GLint ids[4] = {id, 0, 0, id};
    glClearBufferfv(GL_COLOR, 0, c);
    glClearBufferiv(GL_COLOR, 1, ids);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, 0);
    state.setEnabled(GL_SCISSOR_TEST, false);
}

void expectColourNear(const vec4& got, const vec4& expected, const char* what)
{
    constexpr float BYTE = 1.5f / 255.0f;
    EXPECT_NEAR(got.x, expected.x, BYTE) << what;
    EXPECT_NEAR(got.y, expected.y, BYTE) << what;
    EXPECT_NEAR(got.z, expected.z, BYTE) << what;
    EXPECT_NEAR(got.w, expected.w, BYTE) << what;
}

class HintTargetsTest : public GLViewSuite<HINT_VIEW_WIDTH, HINT_VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        view->hintsActive = 1;
    }
    void TearDown() override { view->hintsActive = 0; }

    // HintsLayer holds an older hint everywhere, nearer than anything the overlay holds.
    void fillHintsLayer()
    {
        fillHintRectangle(*view->HintsLayer, 0, 0, HINT_VIEW_WIDTH, HINT_VIEW_HEIGHT, OLD_COLOUR, OLD_ID, 0.25f);
    }

    const vec4 OLD_COLOUR = vec4(0.2f, 0.4f, 0.6f, 1.0f);
    const vec4 HANDLE_COLOUR = vec4(1.0f, 1.0f, 0.0f, 1.0f);
    static constexpr GLint OLD_ID = 77;
};

TEST_F(HintTargetsTest, APreparedTargetIsClearedWithTheDepthTestOn)
{
    FBO& overlay = *view->HintsOverlayLayer;
    fillHintRectangle(overlay, 0, 0, HINT_VIEW_WIDTH, HINT_VIEW_HEIGHT, HANDLE_COLOUR, 5, 0.5f);
    OpenGLManager::instance().enable(GL_STENCIL_TEST);
    prepareHintTarget(overlay);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    const HintContents cleared(overlay);
    for (int y = 0; y < HINT_VIEW_HEIGHT; ++y)
        for (int x = 0; x < HINT_VIEW_WIDTH; ++x) {
            ASSERT_EQ(cleared.idAt(x, y), 0);
            ASSERT_EQ(cleared.depthAt(x, y), 1.0f);
            ASSERT_EQ(cleared.colourAt(x, y).w, 0.0f);
        }
}

// Two touching handles (ids 5 and 6, columns 8..13 and 14..19 of rows 6..15) drawn behind what
// HintsLayer held: they replace it whatever its depth, with a contour where they meet and along
// their outline; the cleared overlay around them leaves HintsLayer as it was, contour or not.
TEST_F(HintTargetsTest, DrawnOverlayPixelsReplaceTheHintsWithContoursAndClearedOnesLeaveThem)
{
    fillHintsLayer();
    FBO& overlay = *view->HintsOverlayLayer;
    prepareHintTarget(overlay);
    fillHintRectangle(overlay, 8, 6, 6, 10, HANDLE_COLOUR, 5, 0.75f);
    fillHintRectangle(overlay, 14, 6, 6, 10, HANDLE_COLOUR, 6, 0.5f);
    compositeHintsOverlay(*view);
    const HintContents hints(*view->HintsLayer);

    // The contour (0, 0, 0, 0.7) blended over the handle's colour.
    const vec4 contoured(0.3f * HANDLE_COLOUR.x, 0.3f * HANDLE_COLOUR.y, 0.0f, 0.7f * 0.7f + 0.3f);
    for (int y = 0; y < HINT_VIEW_HEIGHT; ++y)
        for (int x = 0; x < HINT_VIEW_WIDTH; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
            const bool drawn = x >= 8 && x < 20 && y >= 6 && y < 16;
            if (!drawn) {
                ASSERT_EQ(hints.idAt(x, y), OLD_ID);
                ASSERT_EQ(hints.depthAt(x, y), 0.25f);
                expectColourNear(hints.colourAt(x, y), OLD_COLOUR, "left as it was");
                continue;
            }
            ASSERT_EQ(hints.idAt(x, y), x < 14 ? 5 : 6);
            ASSERT_NEAR(hints.depthAt(x, y), x < 14 ? 0.75f : 0.5f, 1e-6f);
            const bool border = x == 8 || x == 13 || x == 14 || x == 19 || y == 6 || y == 15;
            expectColourNear(hints.colourAt(x, y), border ? contoured : HANDLE_COLOUR,
                             border ? "contoured" : "the handle");
        }
}

TEST_F(HintTargetsTest, WithoutHintsThisFrameTheOverlayIsNotCarriedOver)
{
    fillHintsLayer();
    FBO& overlay = *view->HintsOverlayLayer;
    prepareHintTarget(overlay);
    fillHintRectangle(overlay, 8, 6, 6, 10, HANDLE_COLOUR, 5, 0.75f);
    view->hintsActive = 0;
    compositeHintsOverlay(*view);
    const HintContents hints(*view->HintsLayer);
    EXPECT_EQ(hints.idAt(10, 10), OLD_ID);
    expectColourNear(hints.colourAt(10, 10), OLD_COLOUR, "untouched");
}

} // namespace
} // namespace tav::test
