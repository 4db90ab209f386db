/*
 * Runs the image filter passes on small float images and compares the texels read back with values
 * worked out on the CPU. A test builds source textures, draws through a pass into a PassTarget and
 * reads the attachment back; blur and tone mapping have their reference here in blurAlong and
 * filmic. Many tests also check the state a pass leaves behind, such as the texture unit counter,
 * blending and the draw buffer, because the next pass starts from it.
 */
#include "OpenGL/Passes/ImageFilters.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "PassFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace tav {
namespace {

using test::floatImage;
using test::floatValues;
using test::PassTarget;
using test::readTexels;

// Gives count texels of four channels each, in [0, 1). The fixed seed makes a failure repeatable.
std::vector<float> randomTexels(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> texels(size_t(count) * 4);
    for (float& v : texels)
        v = value(random);
    return texels;
}

// The sizes are asserted first because the loop indexes both vectors. A failed ASSERT leaves this
// helper alone, and the calling test goes on.
void expectTexelsNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "texel " << i / 4 << " channel " << i % 4;
}

// Meant for names with a single value, since GL writes as many integers as the name has.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class ImageFiltersTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
    }
};

TEST_F(ImageFiltersTest, CopyReproducesTheImageAndGivesItsUnitBack)
{
    // The copy is compared for exact equality, so it may not blend or round; random texels also
    // reveal a flipped or shifted image.
    const std::vector<float> texels = randomTexels(3 * 2, 1);
    Shared<Texture2D> image = floatImage(3, 2, texels);
    PassTarget target(3, 2);
    copyPass(image.object, target.colour());
    EXPECT_EQ(readTexels(*target.colour()), texels);
    EXPECT_EQ(gNextTextureUnit, 0);
    EXPECT_FALSE(image->enabled);
    EXPECT_EQ(glInteger(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0);
    EXPECT_FALSE(OpenGLManager::instance().isEnabled(GL_CULL_FACE));
}

TEST_F(ImageFiltersTest, ANullTargetSelectsTheFirstAttachment)
{
    Shared<Texture2D> image = floatImage(1, 1, {0.5f, 0.25f, 0.125f, 1.0f});
    PassTarget target(1, 1, 2);
    // Both attachments start at zero, so the second one shows whether anything was drawn to it.
    target.clear(0, 0, 0, 0, 0);
    target.clear(1, 0, 0, 0, 0);
    copyPass(image.object, nullptr);
    EXPECT_EQ(readTexels(*target.colour(0)), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(readTexels(*target.colour(1)), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ImageFiltersTest, OneImageIsAddedOntoTheTargetAndBlendingEndsOff)
{
    OpenGLManager& state = OpenGLManager::instance();
    Shared<Texture2D> image = floatImage(1, 1, {0.5f, 1.0f, 2.0f, 0.0f});
    PassTarget target(1, 1, 2);
    target.clear(1, 0.25f, 0.25f, 0.25f, 1.0f);
    // Blending is on beforehand, so the checks below show that the pass switches it off rather
    // than leaving it as found.
    state.enable(GL_BLEND);
    // A single image is added even though the flag is false: red becomes 0.25 + 0.5 = 0.75, and
    // alpha stays at 1 + 0.
    addImagesPass({image.object}, target.colour(1), false);
    EXPECT_EQ(readTexels(*target.colour(1)), (std::vector<float>{0.75f, 1.25f, 2.25f, 1.0f}));
    // Asked of the manager and of GL itself, so that the two cannot disagree unseen.
    EXPECT_FALSE(state.isEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(gNextTextureUnit, 0);
}

TEST_F(ImageFiltersTest, SeveralImagesOverwriteTheTargetUnlessAdditive)
{
    std::vector<Shared<Texture2D>> images;
    std::vector<Texture*> inputs;
    for (int i = 0; i < 5; ++i) {
        // Powers of two give each subset of the images a sum of its own, so a missing input cannot
        // hide.
        const float v = float(1 << i);
        images.push_back(floatImage(1, 1, {v, v, v, v}));
        inputs.push_back(images.back().object);
    }
    PassTarget target(1, 1);
    for (size_t n = 2; n <= 5; ++n) {
        const float sum = float((1 << n) - 1);
        // The 100 must vanish in the first pass, while the second pass adds to what the first one
        // left. For n = 3 the inputs 1, 2 and 4 give 7 and then 14.
        target.clear(0, 100, 100, 100, 100);
        addImagesPass(std::vector<Texture*>(inputs.begin(), inputs.begin() + long(n)), target.colour(), false);
        EXPECT_EQ(readTexels(*target.colour()), (std::vector<float>{sum, sum, sum, sum})) << n << " images";
        addImagesPass(std::vector<Texture*>(inputs.begin(), inputs.begin() + long(n)), target.colour(), true);
        EXPECT_EQ(readTexels(*target.colour()), (std::vector<float>{2 * sum, 2 * sum, 2 * sum, 2 * sum}))
            << n << " images added";
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(gNextTextureUnit, 0);
    }
}

// The blur on the CPU: taps at whole steps along one axis, clamped to the edges.
std::vector<float> blurAlong(const std::vector<float>& in, int width, int height, int dx, int dy,
                             const std::vector<float>& weights)
{
    std::vector<float> out(in.size(), 0.0f);
    // The first weight is the centre and the others serve both sides: five weights reach 4 texels
    // out, nine taps in all.
    const int reach = int(weights.size()) - 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = -reach; k <= reach; ++k) {
                // Clamping repeats the edge texel, so near a border that texel gains weight
                // instead of the sum falling short.
                const int sx = std::clamp(x + k * dx, 0, width - 1), sy = std::clamp(y + k * dy, 0, height - 1);
                for (int c = 0; c < 4; ++c)
                    out[size_t((y * width + x) * 4 + c)] +=
                        weights[size_t(std::abs(k))] * in[size_t((sy * width + sx) * 4 + c)];
            }
    return out;
}

TEST_F(ImageFiltersTest, BlurMatchesTheReferenceOnTheCPU)
{
    struct Case {
        bool simple;
        std::vector<float> weights; // centre first
    };
    // Each set sums to 1 over all its taps, 0.17 + 2 * 0.415 and 0.7 + 2 * 0.15, so a blur keeps
    // the brightness.
    const Case cases[] = {{false, {0.17f, 0.155f, 0.12f, 0.09f, 0.05f}}, {true, {0.7f, 0.15f}}};
    // With a reach of 4 and only 7 rows, the vertical taps of every row cross an edge, which puts
    // the clamping to the test.
    const int width = 11, height = 7;
    for (const Case& c : cases) {
        const std::vector<float> texels = randomTexels(width * height, 7);
        PassTarget target(width, height, 2);
        Texture2D* image = target.colour(0);
        test::writeTexels(*image, texels);
        blurPass(image, target.colour(1), 2, c.simple);

        // One iteration blurs along x and then along y, and the second iteration starts from the
        // result of the first.
        std::vector<float> expected = texels;
        for (int i = 0; i < 2; ++i)
            expected = blurAlong(blurAlong(expected, width, height, 1, 0, c.weights), width, height, 0, 1, c.weights);
        expectTexelsNear(readTexels(*image), expected, 1e-5f);
        EXPECT_EQ(glInteger(GL_DRAW_BUFFER), image->attachment) << "the result ends in the image";
        EXPECT_EQ(gNextTextureUnit, 0);
    }
}

TEST_F(ImageFiltersTest, BlurWithoutIterationsDrawsNothing)
{
    PassTarget target(2, 2, 2);
    target.clear(0, 1, 0, 0, 1);
    target.clear(1, 0, 0, 1, 1);
    // Attachment 1 is the blur's second image, so its blue must survive here. The blur shader is
    // current afterwards all the same: a count of 0 skips the drawing but not the change of
    // shader.
    blurPass(target.colour(0), target.colour(1), 0, false);
    EXPECT_EQ(readTexels(*target.colour(1)), (std::vector<float>{0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Shader::CURRENT, ShaderManager::instance().ShaderFilterBlur);
}

float filmic(float x)
{
    const float A = 0.15f, B = 0.50f, C = 0.10f, D = 0.20f, E = 0.02f, F = 0.30f;
    // Subtracting E / F keeps black at 0: for x = 0 the fraction is D * E / (D * F), which is E /
    // F.
    return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}

TEST_F(ImageFiltersTest, TonemapAppliesExposureCurveAndGamma)
{
    const float exposure = 1.5f, gamma = 2.2f;
    Shared<Texture2D> image = floatImage(1, 1, {0.25f, 1.0f, 4.0f, 0.5f});
    PassTarget target(1, 1);
    for (int curve : {0, 3}) {
        tonemapPass(image.object, target.colour(), exposure, gamma, curve);
        std::vector<float> expected;
        for (float v : {0.25f, 1.0f, 4.0f}) {
            const float exposed = v * exposure;
            // Dividing by filmic(11.2) makes that exposed value the white point, mapped to 1. With
            // curve 0 nothing is cut off at 1: 4 * 1.5 = 6 comes out near 2.26.
            expected.push_back(std::pow(curve ? filmic(exposed) / filmic(11.2f) : exposed, 1.0f / gamma));
        }
        // Alpha passes through without exposure, curve or gamma.
        expected.push_back(0.5f);
        expectTexelsNear(readTexels(*target.colour()), expected, 1e-5f);
    }
}

TEST_F(ImageFiltersTest, OnePixelFilters)
{
    using Inputs = std::vector<Shared<Texture2D>>;
    struct Case {
        const char* name;
        // The shared handles keep the textures alive until the loop at the end has run, as the
        // passes are given plain pointers.
        Inputs inputs;
        std::function<void(const Inputs&, Texture2D*)> run;
        std::vector<float> expected;
    };
    auto pixel = [](float r, float g, float b, float a) { return floatImage(1, 1, {r, g, b, a}); };
    auto depth = [](float d) { return floatValues(1, 1, {d}); };
    // Fog of weight f turns the red pixel into 1 - f red and f blue. Depths 0, 0.4 and 0.5 stand
    // for 0.5, 0.9 and 1 of the range, so f is 0.95 times 0.0625, 0.6561 and 1.
    const vec4 blueFog(0, 0, 1, 1);
    // In the lens case the order takes two bits for each output channel, lowest first: 2, 1, 0
    // reads blue, green, red, so 0.1, 0.2, 0.3 comes out reversed. The threshold cases have
    // channel sums of 3 and 1.5, on either side of the threshold 2, and alpha ends at 0 in both.
    const Case cases[] = {
        {"clamp",
         {pixel(-0.5f, 0.5f, 1.5f, 2.0f)},
         [](const Inputs& i, Texture2D* t) { clampPass(i[0].object, t); },
         {0, 0.5f, 1, 1}},
        {"grey max",
         {pixel(0.2f, 0.7f, 0.4f, 0.3f)},
         [](const Inputs& i, Texture2D* t) { copyGreyMaxPass(i[0].object, t); },
         {0.7f, 0.7f, 0.7f, 0.3f}},
        {"mix alpha",
         {pixel(1, 0, 0, 0.8f), pixel(0, 0, 1, 0.25f)},
         [](const Inputs& i, Texture2D* t) { mixAlphaPass(i[0].object, i[1].object, t); },
         {0.75f, 0, 0.25f, 0.8f}},
        {"mix depth in front",
         {pixel(1, 0, 0, 1), depth(0.3f), pixel(0, 1, 0, 0.5f), depth(0.6f)},
         [](const Inputs& i, Texture2D* t) {
             // The first image is nearer, so the second one's alpha is scaled by the factor: 0.5 *
             // 0.2 = 0.1 green over 0.9 red. Alpha comes from the first image.
             mixDepthPass(i[0].object, i[1].object, i[2].object, i[3].object, 0.2f, t);
         },
         {0.9f, 0.1f, 0, 1}},
        {"mix depth behind",
         {pixel(1, 0, 0, 1), depth(0.6f), pixel(0, 1, 0, 0.5f), depth(0.3f)},
         [](const Inputs& i, Texture2D* t) {
             // Now the second image is nearer and its alpha of 0.5 counts in full; the factor 0.2
             // plays no part.
             mixDepthPass(i[0].object, i[1].object, i[2].object, i[3].object, 0.2f, t);
         },
         {0.5f, 0.5f, 0, 1}},
        {"multiply",
         {pixel(1, 2, 3, 4)},
         [](const Inputs& i, Texture2D* t) { multiplyPass(i[0].object, vec4(0.5f, 0.25f, 2, 1), t); },
         {0.5f, 0.5f, 6, 4}},
        {"add factor",
         {pixel(1, 1, 1, 1), pixel(2, 4, 6, 8)},
         [](const Inputs& i, Texture2D* t) { addImageFactorPass(i[0].object, i[1].object, 0.5f, t); },
         {2, 3, 4, 5}},
        {"fog far",
         {pixel(1, 0, 0, 1), depth(0.5f)},
         [&](const Inputs& i, Texture2D* t) { fogPass(i[0].object, i[1].object, 0.5f, 1.0f, blueFog, t); },
         {0.05f, 0, 0.95f, 1}},
        {"fog at 0.9 of the range: 0.95 times its fourth power",
         {pixel(1, 0, 0, 1), depth(0.4f)},
         [&](const Inputs& i, Texture2D* t) { fogPass(i[0].object, i[1].object, 0.5f, 1.0f, blueFog, t); },
         {1.0f - 0.623295f, 0, 0.623295f, 1}},
        {"fog at half the range",
         {pixel(1, 0, 0, 1), depth(0.0f)},
         [&](const Inputs& i, Texture2D* t) { fogPass(i[0].object, i[1].object, 0.5f, 1.0f, blueFog, t); },
         {1.0f - 0.059375f, 0, 0.059375f, 1}},
        {"threshold bright",
         {pixel(1, 1, 1, 1)},
         [](const Inputs& i, Texture2D* t) { thresholdMultiplyPass(i[0].object, 2.0f, 3.0f, t); },
         {3, 3, 3, 0}},
        {"threshold dark",
         {pixel(0.5f, 0.5f, 0.5f, 1)},
         [](const Inputs& i, Texture2D* t) { thresholdMultiplyPass(i[0].object, 2.0f, 3.0f, t); },
         {0, 0, 0, 0}},
        {"lens chroma order",
         {pixel(0.1f, 0.2f, 0.3f, 0.4f)},
         [](const Inputs& i, Texture2D* t) { lensChromaPass(i[0].object, t, 0.0f, 16, 2 | 1 << 2 | 0 << 4); },
         {0.3f, 0.2f, 0.1f, 0.4f}},
    };
    // One target serves all cases and is not cleared between them, so each pass has to overwrite
    // what the last one left.
    PassTarget target(1, 1);
    for (const Case& c : cases) {
        c.run(c.inputs, target.colour());
        SCOPED_TRACE(c.name);
        expectTexelsNear(readTexels(*target.colour()), c.expected, 1e-5f);
        EXPECT_EQ(gNextTextureUnit, 0);
    }
}

TEST_F(ImageFiltersTest, NoiseAddsOneChannelToColourOnly)
{
    Shared<Texture2D> image = floatImage(2, 1, {0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.25f});
    PassTarget target(2, 1);
    noisePass(image.object, target.colour(), 7, 1.0f);
    const std::vector<float> texels = readTexels(*target.colour());
    for (size_t i = 0; i < texels.size(); i += 4) {
        // The colour is 0.5 throughout, so subtracting it leaves the noise, one value shared by
        // red, green and blue.
        const float n = texels[i] - 0.5f;
        EXPECT_GE(n, -1.0f);
        EXPECT_LT(n, 1.0f);
        EXPECT_FLOAT_EQ(texels[i + 1] - 0.5f, n);
        EXPECT_FLOAT_EQ(texels[i + 2] - 0.5f, n);
        EXPECT_EQ(texels[i + 3], 0.25f);
    }
    EXPECT_NE(texels[0], texels[4]) << "the noise differs from texel to texel";
}

TEST_F(ImageFiltersTest, ComputedUniformValues)
{
    // The values fit a quotient and remainder by 4: 7 = 1 * 4 + 3. Integer division truncates
    // towards zero, so -1 gives 0 and -1, not a wrapped remainder of 3.
    EXPECT_EQ(noiseFrameCoord(7), ivec2(1, 3));
    EXPECT_EQ(noiseFrameCoord(-1), ivec2(0, -1));
    // The shift is 25 pixels on both axes, as a share of the image: 25 / 1000 = 0.025 and 25 / 500
    // = 0.05.
    const vec2 distort = lensChromaDistort(1000, 500, 1.0f);
    EXPECT_FLOAT_EQ(distort.x, 0.025f);
    EXPECT_FLOAT_EQ(distort.y, 0.05f);
    const vec4 tonemap = tonemapInvGammaExposure(1.5f, 2.2f);
    EXPECT_FLOAT_EQ(tonemap.x, 1.0f / 2.2f);
    EXPECT_FLOAT_EQ(tonemap.z, 1.0f / 2.2f);
    EXPECT_FLOAT_EQ(tonemap.w, 1.5f);
}

} // namespace
} // namespace tav
