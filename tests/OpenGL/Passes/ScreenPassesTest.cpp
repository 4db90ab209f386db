/*
 * Runs the screen-space passes (ambient occlusion, subsurface scattering, normals from depth,
 * normalising and contours) on small synthetic images and compares the texels with values worked
 * out on the CPU. Helpers turn a surface given as a formula into depth and normal images under an
 * orthographic view in which one pixel is one unit, so distances can be counted in pixels. Most
 * passes work on their result texture and take a second one as scratch, and they read the
 * projection from the global viewMatrices, which the fixture saves and restores. After a pass the
 * tests also look at the GL state, both as OpenGLManager records it and as GL reports it, because
 * a difference between the two would mislead later drawing.
 */
#include "OpenGL/Passes/ScreenPasses.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tav {
namespace {

using test::floatImage;
using test::floatValues;
using test::intImage;
using test::PassTarget;
using test::pointTimesMatrix;
using test::readTexels;
using test::writeTexels;

void expectVec4Near(const dvec4& actual, const dvec4& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The view box of the scenes below: one unit a pixel, the eye looking down -z.
constexpr double NEAR_PLANE = 1.0, FAR_PLANE = 1001.0;

Matrix4 orthographic(int width, int height)
{
    Matrix4 p;
    p[0] = 2.0 / width;
    p[5] = 2.0 / height;
    p[10] = -2.0 / (FAR_PLANE - NEAR_PLANE);
    p[14] = -(FAR_PLANE + NEAR_PLANE) / (FAR_PLANE - NEAR_PLANE);
    return p;
}

// A surface as its view-space z over the view x, y of the pixel centres (the image's centre at 0).
using Surface = std::function<double(double x, double y)>;

// Goes through the rows from the bottom and through each row from the left, the order of texels in
// a GL image, so callers can simply append. The view coordinates are those of pixel centres: with
// a width of 64, column 31 has x = -0.5 and column 32 has x = 0.5, and none lies at 0.
template <class Value>
void forEachPixel(int width, int height, Value&& value)
{
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            value(i, j, i + 0.5 - width / 2.0, j + 0.5 - height / 2.0);
}

std::vector<float> depthImage(int width, int height, const Surface& z)
{
    std::vector<float> depths;
    forEachPixel(width, height, [&](int, int, double x, double y) {
        // Under an orthographic projection depth is linear in z, so it is just the share of the
        // way from the near to the far plane. A surface at z = -500 gets 499 / 1000 = 0.499.
        depths.push_back(float((-z(x, y) - NEAR_PLANE) / (FAR_PLANE - NEAR_PLANE)));
    });
    return depths;
}

std::vector<float> normalImage(int width, int height, const std::function<dvec3(double x, double y)>& normal)
{
    std::vector<float> texels;
    forEachPixel(width, height, [&](int, int, double x, double y) {
        const dvec3 n = normal(x, y);
        // Normals are stored as the caller gives them, without scaling them to unit length.
        texels.insert(texels.end(), {float(n.x), float(n.y), float(n.z), 0.0f});
    });
    return texels;
}

// The plane z = -500 + a x + b y and its normal (-a, -b, 1), facing the eye.
Surface plane(double a, double b)
{
    // The slopes are captured by value, since the returned function is used after this call has
    // ended.
    return [a, b](double x, double y) { return -500.0 + a * x + b * y; };
}

// Asks the program that is current at the moment, so it has to be called straight after the pass
// in question. The count must be at least the number of components of the uniform, because GL
// writes them all.
std::vector<float> uniformValues(const char* name, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    glGetUniformfv(Shader::CURRENT_ID, glGetUniformLocation(Shader::CURRENT_ID, name), values.data());
    return values;
}

// Asks GL itself and not OpenGLManager. There is room for one integer, so it suits only names that
// return a single value.
GLint stateInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST(ScreenPassValuesTest, ProjectionMatrixInvTakesScreenCoordinatesToViewSpaceInSideUnits)
{
    // With an identity projection two steps remain: 0 to 1 becomes -1 to 1, and dividing by the
    // side of 2 gives -0.5 to 0.5.
    const Matrix4f identity = spiralScreenToViewMatrix(Matrix4(), 2.0f);
    expectVec4Near(pointTimesMatrix(identity, 0, 0, 0), dvec4(-0.5, -0.5, -0.5, 1), 1e-7);
    expectVec4Near(pointTimesMatrix(identity, 1, 1, 1), dvec4(0.5, 0.5, 0.5, 1), 1e-7);

    // Screen coordinates first to -1..1, then the inverse projection, then the side units.
    const Matrix4f view = spiralScreenToViewMatrix(orthographic(64, 32).inverse(), 32.0f);
    // By hand: 0.75 becomes 0.5 and, times half the width of 64, 16. 0.25 becomes -0.5 and, times
    // half the height of 32, -8. The depth 0.5 lies midway between the planes, at z = -501. All
    // three are then divided by the side of 32.
    const dvec4 p = pointTimesMatrix(view, 0.75, 0.25, 0.5);
    // The inverse projection works on homogeneous coordinates, so the point is divided by its w
    // before it is compared.
    expectVec4Near(p / p.w, dvec4(16.0 / 32, -8.0 / 32, (-NEAR_PLANE - 500.0) / 32, 1), 1e-5);
}

// The result holds the sample count, the radius divided by the square of the count, and a strength
// that is divided by the count only when the last argument asks for it.
TEST(ScreenPassValuesTest, SpiralParametersSpreadTheRadiusOverTheSquaredSamples)
{
    struct Case {
        float radius;
        int samples;
        bool perSample;
        vec3 expected;
    };
    const float s = 0.75f;
    const Case cases[] = {{0.1f, 32, true, vec3(32, 0.1f / 1024, s / 32)},
                          {0.01f, 16, false, vec3(16, 0.01f / 256, s)}};
    for (const Case& c : cases) {
        const vec3 p = spiralParameters(c.radius, c.samples, s, c.perSample);
        EXPECT_EQ(p, c.expected) << c.samples << " samples";
        // Tap number n lies at n squared times the second value, so for n = 32 the product 32 * 32
        // * 0.1 / 1024 gives back the radius 0.1.
        EXPECT_FLOAT_EQ(p.x * p.x * p.y, c.radius) << "the last tap lies at the radius";
    }
}

class ScreenPassesTest : public test::GLTest {
protected:
    // Starting from texture unit 0 and a reset state manager is what gives the later checks their
    // meaning: a unit counter of 0 after a pass shows that it has released the units it took.
    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
        savedView = viewMatrices;
    }
    // useOrthographicView() overwrites the global matrices, which would otherwise stay in force
    // for whatever runs next.
    void TearDown() override { viewMatrices = savedView; }

    // Has to be called before a pass that reads the global view. The shorter side is the unit in
    // which the passes measure their radius, so a 48 x 32 image counts in units of 32 pixels.
    void useOrthographicView(int width, int height)
    {
        viewMatrices.inverseProjection = orthographic(width, height).inverse();
        viewMatrices.minViewportSide = float(std::min(width, height));
    }

    ViewMatrices savedView;
};

TEST_F(ScreenPassesTest, AmbientOcclusionDarkensTheInnerCornerOfTwoPlanes)
{
    const int size = 64;
    useOrthographicView(size, size);
    // A valley: two planes at 45 degrees meeting at x = 0, the crease farthest from the eye.
    const Surface valley = [](double x, double) { return -500.0 + std::fabs(x); };
    Shared<Texture2D> depth = floatValues(size, size, depthImage(size, size, valley));
    // To the left of the crease z falls towards x = 0, which gives the normal (1, 0, 1), and to
    // the right (-1, 0, 1). Both lean towards the crease, as the walls of a valley do.
    Shared<Texture2D> normal =
        floatImage(size, size, normalImage(size, size, [](double x, double) { return dvec3(x < 0 ? 1 : -1, 0, 1); }));
    PassTarget target(size, size, 2);
    target.fbo.enable();
    target.clear(0, 0.8f, 0.6f, 0.4f, 1.0f);
    // The image to be darkened is the texture the pass is called on, and the second colour texture
    // is its scratch. The radius of 0.1 is relative to the side of 64, so it reaches 6.4 pixels.
    target.colour(0)->ssaoPass(depth.object, normal.object, target.colour(1), 1.0f, 0.25f, 0.1f, 32);

    // Shows that the pass hands over its parameters in the form the spiral test checks, here with
    // the strength divided by the 32 samples.
    EXPECT_EQ(uniformValues("PARAMETERS", 3), (std::vector<float>{32.0f, 0.1f / 1024, 1.0f / 32}));
    const std::vector<float> texels = readTexels(*target.colour(0));
    const auto red = [&](int i, int j) { return texels[size_t((j * size + i) * 4)]; };
    // Columns 31 and 32 touch the crease. Columns 4 and 59 are 27.5 units away from it, far beyond
    // the radius, and must keep the cleared red of 0.8. Three rows are taken because the valley is
    // the same along y.
    for (int row : {8, 32, 56}) {
        SCOPED_TRACE(row);
        EXPECT_LT(red(31, row), 0.75f) << "taps across the crease occlude";
        EXPECT_LT(red(32, row), 0.75f);
        EXPECT_NEAR(red(4, row), 0.8f, 1e-4f) << "all taps on the pixel's own plane";
        EXPECT_NEAR(red(59, row), 0.8f, 1e-4f);
        EXPECT_EQ(texels[size_t((row * size + 31) * 4 + 3)], 1.0f) << "alpha kept";
    }
    EXPECT_EQ(gNextTextureUnit, 0);
    // The pass also draws or reads through its scratch, so it must leave both buffers selected on
    // the result for the drawing that follows.
    EXPECT_EQ(stateInteger(GL_DRAW_BUFFER), target.colour(0)->attachment);
    EXPECT_EQ(stateInteger(GL_READ_BUFFER), target.colour(0)->attachment);
}

TEST_F(ScreenPassesTest, AmbientOcclusionLeavesAnOpenPlaneUnoccluded)
{
    const int width = 48, height = 32;
    useOrthographicView(width, height);
    // A tilted plane in an image that is not square: if the two axes were scaled differently, or
    // depth and normal disagreed, the plane would shade itself. Each pixel is checked, including
    // those whose taps fall outside the image.
    Shared<Texture2D> depth = floatValues(width, height, depthImage(width, height, plane(0.5, 0.3)));
    Shared<Texture2D> normal =
        floatImage(width, height, normalImage(width, height, [](double, double) { return dvec3(-0.5, -0.3, 1); }));
    PassTarget target(width, height, 2);
    target.fbo.enable();
    target.clear(0, 0.8f, 0.6f, 0.4f, 1.0f);
    target.colour(0)->ssaoPass(depth.object, normal.object, target.colour(1), 1.0f, 0.0f, 0.1f, 32);
    const std::vector<float> texels = readTexels(*target.colour(0));
    for (size_t i = 0; i < texels.size(); i += 4)
        ASSERT_NEAR(texels[i], 0.8f, 0.01f) << "texel " << i / 4;
}

TEST_F(ScreenPassesTest, SubsurfaceScatteringKeepsAUniformImageUniform)
{
    const int size = 32;
    useOrthographicView(size, size);
    Shared<Texture2D> depth = floatValues(size, size, depthImage(size, size, plane(0.4, -0.2)));
    Shared<Texture2D> normal = floatImage(size, size, std::vector<float>(size * size * 4, 0.0f));
    PassTarget target(size, size, 2);
    target.fbo.enable();
    target.clear(0, 0.3f, 0.5f, 0.7f, 0.9f);
    // An average of equal colours is that colour whatever the weights are, as long as they are
    // normalised by their sum. Any darkening or brightening therefore points to a wrong weight
    // total. The alpha of 0.9 has to survive as well.
    target.colour(0)->ssssPass(depth.object, normal.object, target.colour(1), 1.0f, 0.5f, 0.2f, 16);
    // Unlike in the ambient occlusion pass, the strength arrives undivided: 1 and not 1 / 16.
    EXPECT_EQ(uniformValues("PARAMETERS", 3), (std::vector<float>{16.0f, 0.2f / 256, 1.0f}));
    const std::vector<float> texels = readTexels(*target.colour(0));
    const float expected[4] = {0.3f, 0.5f, 0.7f, 0.9f};
    for (size_t i = 0; i < texels.size(); ++i)
        ASSERT_NEAR(texels[i], expected[i % 4], 1e-5f) << "texel " << i / 4;
}

TEST_F(ScreenPassesTest, SubsurfaceScatteringSpreadsLightOverItsSurfaceOnly)
{
    const int size = 32;
    useOrthographicView(size, size);
    // Two facing planes with a step between them at x = 0 (column 16); a bright spot left of it.
    const Surface step = [](double x, double) { return x < 0 ? -300.0 : -700.0; };
    Shared<Texture2D> depth = floatValues(size, size, depthImage(size, size, step));
    Shared<Texture2D> normal = floatImage(size, size, std::vector<float>(size * size * 4, 0.0f));
    // The spot covers 3 x 3 pixels in columns 12 to 14. Column 15 remains free between it and the
    // step, which is where light has to arrive to prove that the spread goes right up to the edge.
    const auto inSpot = [](int i, int j) { return i >= 12 && i <= 14 && j >= 15 && j <= 17; };
    std::vector<float> colours;
    forEachPixel(size, size, [&](int i, int j, double, double) {
        colours.insert(colours.end(), {inSpot(i, j) ? 10.0f : 0.0f, 0.0f, 0.0f, 1.0f});
    });
    PassTarget target(size, size, 2);
    target.fbo.enable();
    writeTexels(*target.colour(0), colours);
    target.colour(0)->ssssPass(depth.object, normal.object, target.colour(1), 1.0f, 0.0f, 0.25f, 16);

    const std::vector<float> texels = readTexels(*target.colour(0));
    // The left side is summed, because the amount a single pixel receives depends on the tap
    // pattern. On the right the largest value counts, so that one leaking pixel is enough to fail.
    float spreadLeft = 0.0f, right = 0.0f;
    forEachPixel(size, size, [&](int i, int j, double, double) {
        const float red = texels[size_t((j * size + i) * 4)];
        if (i >= size / 2)
            right = std::max(right, red);
        else if (!inSpot(i, j))
            spreadLeft += red;
    });
    EXPECT_GT(spreadLeft, 1.0f) << "the spot lights its surroundings";
    EXPECT_GT(texels[size_t((16 * size + 15) * 4)], 0.0f) << "up to the step";
    EXPECT_LT(right, 1e-6f) << "no light across the depth step";
}

TEST_F(ScreenPassesTest, NormalsFromTheDepthOfATiltedPlane)
{
    const int width = 12, height = 10;
    useOrthographicView(width, height);
    std::vector<float> depths = depthImage(width, height, plane(0.5, -0.25));
    depths[0] = 1.0f; // one background pixel: it keeps its normal, its neighbours the plane's
    Shared<Texture2D> depth = floatValues(width, height, depths);
    PassTarget target(width, height, 2);
    target.fbo.enable();
    target.clear(0, 0.0f, 1.0f, 0.0f, 0.375f);
    // A side of 1 is good enough here: scaling the view space evenly changes the lengths of the
    // differences, but not the direction of the normal.
    const Matrix4f screenToView = spiralScreenToViewMatrix(orthographic(width, height).inverse(), 1.0f);
    target.colour(0)->normalsPass(target.colour(1), depth.object, screenToView);

    const std::vector<float> texels = readTexels(*target.colour(0));
    // The plane has the slopes 0.5 and -0.25, so its normal is (-0.5, 0.25, 1) before it is
    // brought to unit length.
    const dvec3 n = normalizedVec3d(dvec3(-0.5, 0.25, 1.0));
    EXPECT_EQ(std::vector<float>(texels.begin(), texels.begin() + 4), (std::vector<float>{0, 1, 0, 0.375f}));
    // Texel 1 is the demanding one, as its left neighbour is the background pixel. A difference
    // taken across that pixel would tilt the normal, so the pass has to use the other side. The
    // pixels at the border have a neighbour missing in the same way.
    for (size_t i = 4; i < texels.size(); i += 4) {
        SCOPED_TRACE(i / 4);
        EXPECT_NEAR(texels[i], n.x, 1e-4);
        EXPECT_NEAR(texels[i + 1], n.y, 1e-4);
        EXPECT_NEAR(texels[i + 2], n.z, 1e-4);
        EXPECT_EQ(texels[i + 3], 0.375f);
    }
    OpenGLManager& state = OpenGLManager::instance();
    // The stencil test must be off both in the record and in GL, while its function and operation
    // stay as the pass has set them.
    EXPECT_FALSE(state.isEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(stateInteger(GL_STENCIL_FUNC), GL_NOTEQUAL);
    EXPECT_EQ(stateInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_KEEP);
    EXPECT_EQ(gNextTextureUnit, 0);
}

// The passes run on a layer whose depth they read: with the depth test on, their quad at depth 0.5
// must not overwrite the farther depths.
TEST_F(ScreenPassesTest, PassesLeaveTheLayerDepthAloneAndTheDepthTestAsItWas)
{
    const int width = 4, height = 4;
    useOrthographicView(width, height);
    Shared<Texture2D> depth = floatValues(width, height, depthImage(width, height, plane(0.5, -0.25)));
    Shared<Texture2D> normal = floatImage(width, height, std::vector<float>(width * height * 4, 0.0f));
    const Matrix4f screenToView = spiralScreenToViewMatrix(orthographic(width, height).inverse(), 1.0f);
    // The functions capture the images and the matrix by reference, so the list must not outlive
    // the variables above it.
    const std::vector<std::pair<const char*, std::function<void(PassTarget&)>>> passes = {
        {"normals", [&](PassTarget& t) { t.colour(0)->normalsPass(t.colour(1), depth.object, screenToView); }},
        {"normalize", [&](PassTarget& t) { t.colour(0)->normalizePass(t.colour(1)); }},
        {"ssao",
         [&](PassTarget& t) { t.colour(0)->ssaoPass(depth.object, normal.object, t.colour(1), 1, 0, 0.1f, 16); }},
        {"ssss",
         [&](PassTarget& t) { t.colour(0)->ssssPass(depth.object, normal.object, t.colour(1), 1, 0, 0.1f, 16); }},
    };
    OpenGLManager& state = OpenGLManager::instance();
    for (const auto& [name, pass] : passes) {
        SCOPED_TRACE(name);
        // Each pass gets a fresh target with a depth and stencil buffer, so damage done by one
        // pass cannot show up under the name of another.
        PassTarget target(width, height, 2, FBO::dsDepthStencil);
        target.fbo.enable();
        // glClear writes depth only while the depth mask is on, so without this line the 0.75
        // might never arrive in the buffer.
        glDepthMask(GL_TRUE);
        glClearDepth(0.75);
        // The normalise pass draws only where the stencil is not 0. With 1 everywhere it touches
        // all the pixels, and so really puts the depth at risk.
        glClearStencil(1);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Switched on through the manager, so that its record and GL agree before the pass saves
        // and restores the switch.
        state.enable(GL_DEPTH_TEST);
        pass(target);
        EXPECT_TRUE(state.isEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        std::vector<float> depths(size_t(width * height));
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        for (float d : depths)
            ASSERT_FLOAT_EQ(d, 0.75f);
        state.disable(GL_DEPTH_TEST);
    }
    // The clear values are global GL state and not part of the target, so they go back to GL's
    // defaults for the tests that follow.
    glClearDepth(1.0);
    glClearStencil(0);
}

TEST_F(ScreenPassesTest, NormalizeRenormalisesWhereTheStencilIsSetAndPutsTheSwitchBack)
{
    OpenGLManager& state = OpenGLManager::instance();
    // Both starting states are needed: a pass that simply switched the stencil test off at its end
    // would pass with false and fail with true.
    for (bool stencilBefore : {false, true}) {
        SCOPED_TRACE(stencilBefore);
        const int width = 4, height = 2;
        PassTarget target(width, height, 2, FBO::dsDepthStencil);
        target.fbo.enable();
        state.disable(GL_DEPTH_TEST);
        // Stencil 1 on the left half, 0 on the right.
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        // glClear obeys the scissor rectangle, which allows the left half alone to be set to 1
        // without drawing anything.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width / 2, height);
        glClearStencil(1);
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // Each line is a row of four texels, the first two of them inside the stencilled half. (3,
        // 0, 4) has the length 5 and becomes (0.6, 0, 0.8), and (1, 1, 0) becomes (0.707, 0.707,
        // 0). The zero vector must stay zero instead of turning into NaN. The same kinds of vector
        // on the right stay unscaled, and the alpha is kept throughout.
        writeTexels(*target.colour(0), {3, 0, 4, 0.5f, 0, 0, 0, 0.25f, 0, 2, 0, 0.5f, 3, 0, 4, 0.5f,
                                        0, 0, 2, 0.5f, 1, 1, 0, 0.5f,  0, 0, 2, 0.5f, 1, 1, 0, 0.5f});
        if (stencilBefore)
            state.enable(GL_STENCIL_TEST);
        else
            state.disable(GL_STENCIL_TEST);
        target.colour(0)->normalizePass(target.colour(1));

        const float h = std::sqrt(0.5f);
        const std::vector<float> expected = {0.6f, 0, 0.8f, 0.5f, 0, 0, 0, 0.25f, 0, 2, 0, 0.5f, 3, 0, 4, 0.5f,
                                             0,    0, 1,    0.5f, h, h, 0, 0.5f,  0, 0, 2, 0.5f, 1, 1, 0, 0.5f};
        const std::vector<float> texels = readTexels(*target.colour(0));
        ASSERT_EQ(texels.size(), expected.size());
        for (size_t i = 0; i < texels.size(); ++i)
            EXPECT_NEAR(texels[i], expected[i], 1e-6f) << "texel " << i / 4 << " channel " << i % 4;
        EXPECT_EQ(state.isEnabled(GL_STENCIL_TEST), stencilBefore);
        EXPECT_EQ(bool(glIsEnabled(GL_STENCIL_TEST)), stencilBefore);
        // The restored switch does not extend to the rest of the stencil state: function,
        // reference, mask and operations stay as the pass has set them.
        EXPECT_EQ(stateInteger(GL_STENCIL_FUNC), GL_NOTEQUAL);
        EXPECT_EQ(stateInteger(GL_STENCIL_REF), 0);
        EXPECT_EQ(stateInteger(GL_STENCIL_VALUE_MASK), 0xFF);
        EXPECT_EQ(stateInteger(GL_STENCIL_FAIL), GL_KEEP);
        EXPECT_EQ(stateInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
        EXPECT_EQ(stateInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_KEEP);
        EXPECT_EQ(gNextTextureUnit, 0);
    }
}

// The pixels whose ids differ from one of their four neighbours, the edge counting as the same.
std::vector<bool> idChanges(int width, int height, const std::vector<int32_t>& ids)
{
    // Clamping turns a neighbour beyond the edge into the pixel itself, which can never differ, so
    // the border of the image gives no contour. All four ids of a texel are compared.
    const auto at = [&](int i, int j) {
        const size_t k = size_t((std::clamp(j, 0, height - 1) * width + std::clamp(i, 0, width - 1)) * 4);
        return std::vector<int32_t>(ids.begin() + long(k), ids.begin() + long(k) + 4);
    };
    std::vector<bool> changes;
    forEachPixel(width, height, [&](int i, int j, double, double) {
        changes.push_back(at(i, j) != at(i + 1, j) || at(i, j) != at(i - 1, j) || at(i, j) != at(i, j + 1)
                          || at(i, j) != at(i, j - 1));
    });
    return changes;
}

TEST_F(ScreenPassesTest, ContourBlendsOverThePixelsWhoseIdsChange)
{
    const int width = 6, height = 5;
    std::vector<int32_t> ids(width * height * 4, 0);
    // The block is three pixels wide and two high, so each of its pixels touches the outside.
    // Since both sides of a change count, the outline also covers the pixels just around the
    // block.
    forEachPixel(width, height, [&](int i, int j, double, double) {
        if (i >= 1 && i <= 3 && j >= 1 && j <= 2) {
            ids[size_t((j * width + i) * 4)] = 7;
            ids[size_t((j * width + i) * 4 + 1)] = 1;
        }
    });
    ids[size_t((4 * width + 5) * 4 + 3)] = 9; // differs in the last id only
    Shared<Texture2D> idTexture = intImage(width, height, ids);
    PassTarget target(width, height);
    target.clear(0, 0.2f, 0.4f, 0.6f, 1.0f);
    OpenGLManager& state = OpenGLManager::instance();
    // Both tests are switched on to show that the pass does not depend on the caller having turned
    // them off.
    state.enable(GL_DEPTH_TEST);
    state.enable(GL_STENCIL_TEST);
    target.colour()->simpleContourPass(idTexture.object, vec4(1.0f, 0.0f, 0.0f, 0.5f));

    const std::vector<bool> changes = idChanges(width, height, ids);
    const std::vector<float> texels = readTexels(*target.colour());
    for (size_t k = 0; k < changes.size(); ++k) {
        // Half of the red contour over the cleared colour: 0.5 * 1 + 0.5 * 0.2 = 0.6, then 0.2 and
        // 0.3. The alpha is blended with the same factors, 0.5 * 0.5 + 0.5 * 1 = 0.75.
        const std::vector<float> expected =
            changes[k] ? std::vector<float>{0.6f, 0.2f, 0.3f, 0.75f} : std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f};
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(texels[k * 4 + c], expected[c], 1e-6f) << "pixel " << k % width << ", " << k / width;
    }
    // This pass does not put the switches back as the others do. Depth and stencil test were on
    // before and are off now, so a caller that needs them has to enable them again.
    for (GLenum capability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND}) {
        EXPECT_FALSE(state.isEnabled(capability)) << capability;
        EXPECT_FALSE(glIsEnabled(capability)) << capability;
    }
    EXPECT_EQ(stateInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(stateInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gNextTextureUnit, 0);
}

// GL limits a framebuffer to the common area of its attachments, so with a 2 x 2 scratch beside a
// 4 x 4 result only the scratch texels whose source lies in that area are defined: texel (0, 0) of
// the scaled copy, which takes result texel (1, 1), and all four of the cut copy.
TEST_F(ScreenPassesTest, ASmallerScratchReceivesAScaledOrACutCopy)
{
    struct Case {
        const char* name;
        std::vector<float> expected; // first channel of the defined scratch texels
        std::function<void(Texture2D*, Texture2D*, Texture*)> run;
    };
    useOrthographicView(4, 4);
    // A depth of 1 everywhere, used for the normal input as well. What the passes compute from it
    // does not matter here, since the scratch copy is all that is checked.
    Shared<Texture2D> background = floatValues(4, 4, std::vector<float>(16, 1.0f));
    // Red holds the index of the texel, row * 4 + column. The scaled copy reads (1, 1), which is
    // 5, while the cut copy takes the lower left quarter with 0, 1, 4 and 5. The normals pass is
    // the one that cuts.
    const Case cases[] = {
        {"normalize", {5}, [](Texture2D* result, Texture2D* scratch, Texture*) { result->normalizePass(scratch); }},
        {"ssao",
         {5},
         [](Texture2D* result, Texture2D* scratch, Texture* depth) {
             result->ssaoPass(depth, depth, scratch, 1.0f, 0.0f, 0.1f, 32);
         }},
        {"ssss",
         {5},
         [](Texture2D* result, Texture2D* scratch, Texture* depth) {
             result->ssssPass(depth, depth, scratch, 1.0f, 0.0f, 0.01f, 16);
         }},
        {"normals",
         {0, 1, 4, 5},
         [](Texture2D* result, Texture2D* scratch, Texture* depth) {
             result->normalsPass(scratch, depth, toFloatMatrix4(Matrix4()));
         }},
    };
    std::vector<float> texels;
    for (int k = 0; k < 16; ++k)
        texels.insert(texels.end(), {float(k), 0.0f, 0.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBO fbo(FBO::dsNone, 4, 4);
        Texture2D* result = fbo.addTexture(floatImage(4, 4, texels)).object;
        // The scratch starts at -1, a value that does not occur in the result, so a texel the copy
        // has missed cannot be mistaken for a correct one.
        Texture2D* scratch = fbo.addTexture(floatImage(2, 2, std::vector<float>(16, -1.0f))).object;
        ASSERT_TRUE(fbo.enable());
        // The viewport follows the result and not the smaller scratch, so the pass has to cope
        // with the difference in size itself.
        glViewport(0, 0, 4, 4);
        c.run(result, scratch, background.object);
        const std::vector<float> copy = readTexels(*scratch);
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(copy[k * 4], c.expected[k]) << "scratch texel " << k;
        FBO::unbind(2);
    }
}

} // namespace
} // namespace tav
