// Edges, ambient occlusion and subsurface scattering of a composite on the real context, from
// depth steps and bright spots written into its layers and image.

#include "OpenGL/Visuals/GLComposit.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "Scene/Base/Material.h"
#include "ScreenPassFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tav {
namespace {

using test::LayerRect;

constexpr uint32_t PLAIN_SURFACE = Material::DEFAULT_FLAGS;

class GLCompositScreenPassesTest : public test::ScreenPassTest {
protected:
    // An image of `colour` over the layers, with the viewport of the composite.
    void prepare(GLComposit& composite, const std::vector<LayerRect>& rects, const vec4& colour)
    {
        glViewport(0, 0, composite.Width, composite.Height);
        test::fillLayers(*composite.Layers, rects);
        ASSERT_TRUE(composite.enableDraw());
        test::fillImage(*composite.currentImage(), colour);
    }

    // Orthographic, one unit a pixel, the eye looking down -z from 1 to 1001 units: a depth step
    // of 0.001 is one pixel deep.
    void useOrthographicView(int width, int height)
    {
        Matrix4 p;
        p[0] = 2.0 / width;
        p[5] = 2.0 / height;
        p[10] = -2.0 / 1000.0;
        p[14] = -1002.0 / 1000.0;
        viewMatrices.inverseProjection = p.inverse();
        viewMatrices.minViewportSide = float(std::min(width, height));
    }
};

TEST_F(GLCompositScreenPassesTest, EdgesMarkDepthStepsBeyondTwentyHalfUnitsOfTheFarDistance)
{
    // The contour colour goes in as stored, not converted for the style.
    rendering.RenderStyle = Rendering::MATCAP;
    rendering.ContoursColor = vec4(1.0f, 0.0f, 0.0f, 0.5f);
    const vec4 colour(0.2f, 0.4f, 0.6f, 0.8f);
    const std::vector<test::ColourKey> legend = {{'.', colour},
                                                 {'#', test::mixedRgb(colour, rendering.ContoursColor, 0.5f, 0.8f)}};
    const struct {
        const char* name;
        float farDistance, step;
        vec3 rightNormal;
        std::vector<std::string> expected;
    } cases[] = {
        {"a step below ten half units", 10000.0f, 0.0004f, vec3(0, 0, 1), {"........", "........"}},
        {"a step above twenty half units", 10000.0f, 0.0011f, vec3(0, 0, 1), {"...#....", "...#...."}},
        {"the same step with a nearer far distance", 1000.0f, 0.0011f, vec3(0, 0, 1), {"........", "........"}},
        {"a turned normal without a step", 10000.0f, 0.0f, vec3(1, 0, 0), {"...#....", "...#...."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GLComposit composite(8, 2, false);
        composite.Layers->farDistance = c.farDistance;
        prepare(composite,
                {{0, 0, 4, 2, {1, 0, 0, 0}, {}, PLAIN_SURFACE, 0.5f},
                 {4, 0, 4, 2, {1, 0, 0, 0}, {}, PLAIN_SURFACE, 0.5f + c.step, c.rightNormal}},
                colour);
        passes.clear();
        composite.renderEdges();
        EXPECT_EQ(composite.current, 1) << "one swap";
        EXPECT_EQ(test::imageMap(*composite.currentImage(), legend), c.expected);
        EXPECT_EQ(passes, std::vector<std::string>{"Edges"});
    }
    EXPECT_EQ(gNextTextureUnit, 0);
}

// A near block (the left half) and a floor one pixel deeper at depth 0.5 (the right half), both
// facing the eye, under a background band (the top quarter).
std::vector<LayerRect> stepUnderBackground(int size)
{
    const int half = size / 2, covered = size * 3 / 4;
    return {{0, 0, half, covered, {1, 0, 0, 0}, {}, PLAIN_SURFACE, 0.499f},
            {half, 0, half, covered, {2, 0, 0, 0}, {}, PLAIN_SURFACE, 0.5f}};
}

TEST_F(GLCompositScreenPassesTest, AmbientOcclusionDarkensOnlyCoveredPixelsAndKeepsTheInputInTheOtherImage)
{
    const int size = 64;
    useOrthographicView(size, size);
    rendering.SSAOStrength = 1.0f;
    GLComposit composite(size, size, false);
    const vec4 colour(0.8f, 0.6f, 0.4f, 1.0f);
    prepare(composite, stepUnderBackground(size), colour);
    passes.clear();
    composite.renderSSAO();
    EXPECT_EQ(passes, std::vector<std::string>{"SSAO"});
    EXPECT_EQ(composite.current, 0) << "in place";

    const std::vector<float> texels = test::readTexels(*composite.currentImage());
    const auto red = [&](int i, int j) { return texels[size_t((j * size + i) * 4)]; };
    EXPECT_LT(red(32, 24), 0.78f) << "the floor at the foot of the block";
    EXPECT_NEAR(red(31, 24), 0.8f, 2e-3f) << "the top of the block";
    EXPECT_NEAR(red(60, 24), 0.8f, 2e-3f) << "open floor";
    for (int i : {31, 32, 33})
        EXPECT_EQ(red(i, 48), red(i, 56)) << "the background next to the step, column " << i;
    EXPECT_NEAR(red(32, 48), 0.8f, 2e-3f);
    const std::vector<float> other = test::readTexels(*composite.pingPong[1]);
    EXPECT_NEAR(other[size_t((24 * size + 32) * 4)], 0.8f, 2e-3f) << "the other image holds the input";
}

TEST_F(GLCompositScreenPassesTest, ScatteringSpreadsLightOverCoveredPixelsOnly)
{
    // Large enough for the scattering radius to reach a few pixels.
    const int size = 256, half = size / 2, covered = size * 3 / 4;
    useOrthographicView(size, size);
    rendering.SSSSStrength = 1.0f;
    GLComposit composite(size, size, false);
    // A bright spot in the block's corner under the background band.
    prepare(composite, stepUnderBackground(size), vec4(0, 0, 0, 1));
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_SCISSOR_TEST);
    glScissor(half - 4, covered - 4, 4, 4);
    test::fillImage(*composite.currentImage(), vec4(100.0f, 0, 0, 1));
    state.disable(GL_SCISSOR_TEST);
    passes.clear();
    composite.renderSSSS();
    EXPECT_EQ(passes, std::vector<std::string>{"SSSS"});

    const std::vector<float> texels = test::readTexels(*composite.currentImage());
    const auto red = [&](int i, int j) { return texels[size_t((j * size + i) * 4)]; };
    EXPECT_GT(red(half - 5, covered - 2), 1.0f) << "the block beside the spot";
    EXPECT_GT(red(half - 2, covered - 5), 1.0f) << "the block below the spot";
    for (int i = half - 6; i < half; ++i)
        EXPECT_EQ(red(i, covered), 0.0f) << "the background above the spot, column " << i;
}

} // namespace
} // namespace tav
