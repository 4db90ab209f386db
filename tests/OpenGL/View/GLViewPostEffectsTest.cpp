// The post effects on the real context over known images: the accumulation of four frames and
// its restart, the bloom's levels and blur rounds at 1920 x 1080, and the screen-space reflections
// of a mirror floor under a bright quad, with the uniforms the reflection program receives.

#include "OpenGL/View/GLViewFrame.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/View/FrameFixtures.h"
#include "Scene/Base/TRenderState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class GLViewPostEffectsTest : public ViewFrameTest {};

vec4 texelOf(const std::vector<float>& texels, int width, int x, int y)
{
    const float* t = &texels[4 * size_t(y * width + x)];
    return vec4(t[0], t[1], t[2], t[3]);
}

vec4 pixelOf(Texture2D* image, int x, int y) { return texelOf(readTexels(*image), image->width(), x, y); }

void expectEffectColour(const vec4& got, const vec4& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(got.x, expected.x, tolerance) << what << " red";
    EXPECT_NEAR(got.y, expected.y, tolerance) << what << " green";
    EXPECT_NEAR(got.z, expected.z, tolerance) << what << " blue";
    EXPECT_NEAR(got.w, expected.w, tolerance) << what << " alpha";
}

// The visual bound for drawing over its whole size, its current image filled with one colour,
// depth and stencil tests off as the post effects find them.
void fillCurrentImage(GLVisual& visual, const vec4& colour)
{
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
    ASSERT_TRUE(visual.enableDraw());
    glViewport(0, 0, visual.Width, visual.Height);
    selectDrawBuffer(visual.currentImage());
    glClearBufferfv(GL_COLOR, 0, &colour.x);
}

// Frame k shows red 0.1 k, green 0.25 and blue 1.5, which the accumulation clamps to 1 first.
TEST_F(GLViewPostEffectsTest, TheAccumulationHoldsTheSumAndTheImageTheMean)
{
    view->accumulatedFrames = 0;
    for (int k = 1; k <= 4; ++k) {
        fillCurrentImage(*view, vec4(0.1f * float(k), 0.25f, 1.5f, 1.0f));
        accumulateFrame(*view);
        EXPECT_EQ(view->accumulatedFrames, k);
    }
    Texture2D* sum = view->Accumulation->texture[0].object;
    expectEffectColour(pixelOf(sum, 5, 7), vec4(1.0f, 1.0f, 4.0f, 4.0f), 2e-3f, "the sum");
    expectEffectColour(pixelOf(view->currentImage(), 5, 7), vec4(0.25f, 0.25f, 1.0f, 1.0f), 1e-3f, "the mean");

    // A frame without accumulation ends the sum; the next accumulated frame starts a new one.
    view->accumulate = 0;
    renderFrame(*view);
    EXPECT_EQ(view->accumulatedFrames, 0);
    fillCurrentImage(*view, vec4(0.5f, 0.75f, 0.125f, 1.0f));
    accumulateFrame(*view);
    expectEffectColour(pixelOf(sum, 5, 7), vec4(0.5f, 0.75f, 0.125f, 1.0f), 1e-3f, "the sum after the restart");
    expectEffectColour(pixelOf(view->currentImage(), 5, 7), vec4(0.5f, 0.75f, 0.125f, 1.0f), 1e-3f,
                       "the image after the restart");
}

// One side of the bloom's levels, separably: the blur's nine taps (edges clamped) `rounds` times.
std::vector<double> blurred(std::vector<double> line, int rounds)
{
    const double weights[5] = {0.17, 0.155, 0.12, 0.09, 0.05};
    const int n = int(line.size());
    std::vector<double> next(line.size());
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < n; ++i) {
            double sum = weights[0] * line[size_t(i)];
            for (int k = 1; k < 5; ++k)
                sum += weights[k] * (line[size_t(std::max(i - k, 0))] + line[size_t(std::min(i + k, n - 1))]);
            next[size_t(i)] = sum;
        }
        std::swap(line, next);
    }
    return line;
}

// The linear blit onto half the size: each texel the mean of two.
std::vector<double> halved(const std::vector<double>& line)
{
    std::vector<double> half(line.size() / 2);
    for (size_t j = 0; j < half.size(); ++j)
        half[j] = 0.5 * (line[2 * j] + line[2 * j + 1]);
    return half;
}

// The four levels of one side for an impulse at `at`: level i blurred i + 1 rounds after the blit
// of level i - 1.
std::array<std::vector<double>, 4> bloomLevels(int size, int at)
{
    std::vector<double> impulse(size_t(size), 0.0);
    impulse[size_t(at)] = 1.0;
    std::array<std::vector<double>, 4> levels;
    levels[0] = blurred(impulse, 1);
    for (size_t i = 1; i < levels.size(); ++i)
        levels[i] = blurred(halved(levels[i - 1]), int(i) + 1);
    return levels;
}

// A single bright texel at the centre of a 1920 x 1080 image: its bright part is 1 in red, green
// and blue (10 × the bloom value 0.1), so each level holds the impulse response of its blits and
// blurs, which is separable; every texel of the row and the column through the level's peak is
// compared with it.
TEST_F(GLViewPostEffectsTest, BloomBlursFourHalvingLevelsOneToFourRounds)
{
    constexpr int WIDTH = 1920, HEIGHT = 1080, CX = 960, CY = 540;
    GLVisual visual(WIDTH, HEIGHT, true);
    rendering.BloomValue = 0.1f;
    fillCurrentImage(visual, vec4(0, 0, 0, 1));
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_SCISSOR_TEST);
    glScissor(CX, CY, 1, 1);
    const vec4 bright(10, 10, 10, 1);
    glClearBufferfv(GL_COLOR, 0, &bright.x);
    state.disable(GL_SCISSOR_TEST);

    renderBloom(visual);

    const std::array<std::vector<double>, 4> across = bloomLevels(WIDTH, CX), down = bloomLevels(HEIGHT, CY);
    const std::array<std::array<int, 2>, 4> sizes = {{{1920, 1080}, {960, 540}, {480, 270}, {240, 135}}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Texture2D* level = visual.blurLevels[i]->texture[0].object;
        ASSERT_EQ(level->width(), sizes[i][0]);
        ASSERT_EQ(level->height(), sizes[i][1]);
        const std::vector<float> texels = readTexels(*level);
        const int px = int(std::max_element(across[i].begin(), across[i].end()) - across[i].begin());
        const int py = int(std::max_element(down[i].begin(), down[i].end()) - down[i].begin());
        const double peak = across[i][size_t(px)] * down[i][size_t(py)];
        double worst = 0.0;
        for (int x = 0; x < sizes[i][0]; ++x)
            worst = std::max(
                worst, std::fabs(texelOf(texels, sizes[i][0], x, py).x - across[i][size_t(x)] * down[i][size_t(py)]));
        for (int y = 0; y < sizes[i][1]; ++y)
            worst = std::max(
                worst, std::fabs(texelOf(texels, sizes[i][0], px, y).y - across[i][size_t(px)] * down[i][size_t(y)]));
        EXPECT_LT(worst, 1e-3 * peak) << "the peak is " << peak;
        EXPECT_EQ(texelOf(texels, sizes[i][0], px, py).w, 0.0f) << "the bright part adds no alpha";
    }
    const std::vector<float> image = readTexels(*visual.currentImage());
    EXPECT_GT(texelOf(image, WIDTH, CX, CY).x, 10.0f) << "the levels are added onto the image";
    EXPECT_EQ(texelOf(image, WIDTH, 0, 0), vec4(0, 0, 0, 1)) << "far from the bright texel nothing is added";
}

// Screen space taken as the view space of the reflection test: view = 2 screen - 1, looking along
// +z (row-vector matrices as the frame uniforms store them).
constexpr Matrix4f SCREEN_TO_NDC = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, -1, -1, 1};
constexpr Matrix4f NDC_TO_SCREEN = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

// The mirror floor: rows 5 to 23, tilted by 30 degrees, so that the view ray reflects to
// (0, sin 60, cos 60): up the screen and away. Its depth at view height y is that of
// z = sqrt(3) y + 0.6.
constexpr int FLOOR_ROWS[2] = {5, 24};
const vec3 FLOOR_NORMAL(0.0f, 0.8660254f, -0.5f);
const vec4 FLOOR_COLOUR(0.1f, 0.1f, 0.1f, 1.0f);
// The bright quad facing the camera above it, nearer than the floor's far part: columns 13 to 50,
// rows 29 to 45, at z = 0.311, where the mirror ray from floor row 11 meets it in the middle.
constexpr int QUAD[4] = {13, 29, 51, 46};
constexpr float QUAD_DEPTH = 0.6555f;
const vec4 QUAD_COLOUR(0.9f, 0.5f, 0.2f, 1.0f);
// A floor pixel whose reflection rays all meet the quad, and a quad pixel whose rays leave the
// screen toward the eye.
constexpr int FLOOR_PIXEL[2] = {32, 11};
constexpr int QUAD_PIXEL[2] = {32, 37};

float floorDepth(int row)
{
    const float y = 2.0f * (float(row) + 0.5f) / float(VIEW_HEIGHT) - 1.0f;
    return 0.5f * (1.7320508f * y + 0.6f) + 0.5f;
}

// Depth, normal and roughness of a rectangle of the view's layers, and its colour in the image.
void fillRect(GLView& view, const std::array<int, 4>& rect, float depth, const vec3& normal, float roughness,
              const vec4& colour)
{
    glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    ASSERT_TRUE(view.Layers->enableDraw());
    view.Layers->setDrawBuffers(TRenderState(rtOPAQUE));
    const float n[4] = {normal.x, normal.y, normal.z, 0.0f};
    const float roughMetal[4] = {roughness, 0.0f, 0.0f, 0.0f};
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, 1);
    glClearBufferfv(GL_COLOR, 2, n);
    glClearBufferfv(GL_COLOR, 3, roughMetal);
    ASSERT_TRUE(view.enableDraw());
    selectDrawBuffer(view.currentImage());
    glClearBufferfv(GL_COLOR, 0, &colour.x);
}

// The floor, and the quad unless `withQuad` is false, over the background of depth 1.
void fillMirrorScene(GLView& view, bool withQuad, float roughness)
{
    OpenGLManager& state = OpenGLManager::instance();
    state.setDepthMask(true);
    view.Layers->clear(TRenderState(rtOPAQUE));
    fillCurrentImage(view, vec4(0, 0, 0, 1));
    state.enable(GL_SCISSOR_TEST);
    for (int row = FLOOR_ROWS[0]; row < FLOOR_ROWS[1]; ++row)
        fillRect(view, {0, row, VIEW_WIDTH, row + 1}, floorDepth(row), FLOOR_NORMAL, roughness, FLOOR_COLOUR);
    if (withQuad)
        fillRect(view, {QUAD[0], QUAD[1], QUAD[2], QUAD[3]}, QUAD_DEPTH, vec3(0, 0, -1), roughness, QUAD_COLOUR);
    state.disable(GL_SCISSOR_TEST);
    state.disable(GL_DEPTH_TEST);
    ASSERT_TRUE(view.enableDraw());
    glViewport(0, 0, view.Width, view.Height);
}

// About two steps of the images' half floats at 1: the add-back rewrites every pixel, rounding.
constexpr float HALF_FLOAT_STEPS = 2e-3f;

// The reflection adds the quad's colour times the strength onto the floor; nothing where no ray
// meets anything: without the quad the floor's rays leave the screen at its top, and the quad's
// own rays leave it toward the eye.
TEST_F(GLViewPostEffectsTest, AMirrorFloorGainsTheColourOfTheQuadAboveItTimesTheStrength)
{
    struct Case {
        const char* what;
        int32_t style;
        float roughness, strength;
        bool withQuad;
        float gain; // of the quad's colour on the floor
        float tolerance;
    };
    const Case cases[] = {
        {"a narrow cone of rays", Rendering::SHADED, 1.0f, 0.5f, true, 0.5f, 5e-3f},
        {"a mirror of roughness 0", Rendering::PBR, 0.0f, 1.0f, true, 1.0f, 2e-3f},
        {"strength 0", Rendering::SHADED, 1.0f, 0.0f, true, 0.0f, HALF_FLOAT_STEPS},
        {"rays leaving the screen", Rendering::SHADED, 1.0f, 1.0f, false, 0.0f, HALF_FLOAT_STEPS},
    };
    rendering.frameUniforms.iScreenToView = SCREEN_TO_NDC;
    rendering.frameUniforms.iViewToScreen = NDC_TO_SCREEN;
    rendering.SSRRays = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rendering.RenderStyle = c.style;
        rendering.SSRStrength = c.strength;
        fillMirrorScene(*view, c.withQuad, c.roughness);
        const vec4 floorBefore = pixelOf(view->currentImage(), FLOOR_PIXEL[0], FLOOR_PIXEL[1]);
        const vec4 quadBefore = pixelOf(view->currentImage(), QUAD_PIXEL[0], QUAD_PIXEL[1]);
        const int32_t before = view->current;
        renderReflections(*view);
        EXPECT_NE(view->current, before) << "the images swapped";
        const vec4 floorAfter = pixelOf(view->currentImage(), FLOOR_PIXEL[0], FLOOR_PIXEL[1]);
        EXPECT_NEAR(floorAfter.x, floorBefore.x + c.gain * QUAD_COLOUR.x, c.tolerance);
        EXPECT_NEAR(floorAfter.y, floorBefore.y + c.gain * QUAD_COLOUR.y, c.tolerance);
        EXPECT_NEAR(floorAfter.z, floorBefore.z + c.gain * QUAD_COLOUR.z, c.tolerance);
        const vec4 quadAfter = pixelOf(view->currentImage(), QUAD_PIXEL[0], QUAD_PIXEL[1]);
        expectEffectColour(quadAfter, quadBefore, HALF_FLOAT_STEPS, "the quad reflects nothing");
    }
}

// The uniforms are read back from the program after the pass.
TEST_F(GLViewPostEffectsTest, TheReflectionProgramTakesItsConeByStyleAndItsFrameFromTheCounter)
{
    struct Case {
        int32_t style;
        float roughness;
    };
    const Case cases[] = {{Rendering::PBR, -1.0f},
                          {Rendering::COLOR, 0.99691733f},
                          {Rendering::SHADED, 0.99691733f},
                          {Rendering::FLAT, 0.99691733f}};
    view->frameCounter = 10.0;
    rendering.SSRRays = 5;
    fillMirrorScene(*view, true, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        rendering.RenderStyle = c.style;
        renderReflections(*view);
        const GLuint program = ShaderManager::instance().ShaderSSR->ID;
        GLfloat roughness = 0.0f;
        glGetUniformfv(program, glGetUniformLocation(program, "iRoughness"), &roughness);
        EXPECT_EQ(roughness, c.roughness);
        GLint frame[2] = {};
        glGetUniformiv(program, glGetUniformLocation(program, "iFrame"), frame);
        EXPECT_EQ(frame[0], 2);
        EXPECT_EQ(frame[1], 2);
        GLint rays = 0;
        glGetUniformiv(program, glGetUniformLocation(program, "iRAYS"), &rays);
        EXPECT_EQ(rays, 5);
        GLfloat resolution[2] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "iResolution"), resolution);
        EXPECT_EQ(resolution[0], float(VIEW_WIDTH / 2)) << "the reflection target is half the view";
        EXPECT_EQ(resolution[1], float(VIEW_HEIGHT / 2));
    }
}

} // namespace
} // namespace tav::test
