// The composite of a visual in every render style on the real context: a G-buffer of four known
// pixel blocks (one background block without stencil, three covered ones) composited and read
// back from the current image.

#include "OpenGL/Visuals/GLVisual.h"

#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/TextureCube.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "Scene/Base/TRenderState.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tav {
namespace {

// Bits of the render-flag word (w of Normal).
constexpr int32_t LIT = 1 << 0, COLOR_GLOWS = 1 << 1, FLIPPED = 1 << 4, NON_EMPTY = 1 << 29;
// The kind is a number in the upper bits, not a single flag; its value 2 is also the index of the
// bone tint in objectTypeColors.
constexpr int32_t BONE = 2 << 26;

constexpr int BLOCK = 12; // every pixel of the G-buffer is a block of BLOCK x BLOCK texels
constexpr int BLOCKS = 4; // block 0 background, 1 .. 3 covered

// The flag word travels through a float channel, so its bits are copied, not its value: as a
// number, NON_EMPTY with LIT is 536870913, which a float rounds to 536870912, losing LIT. Bit 29
// also falls into the float's exponent, so the stored value is never subnormal and cannot be
// flushed to zero.
float storedFlags(int32_t flags)
{
    const int32_t word = flags | NON_EMPTY;
    float stored = 0.0f;
    std::memcpy(&stored, &word, sizeof stored);
    return stored;
}

// The values one block writes into the six colour targets and the depth buffer. The tests compute
// their expected colours from the same table, so input and expectation change together.
struct Block {
    float depth;
    vec3 normal; // stored as given; the composite renormalises it
    int32_t flags;
    // The identifier selectors 0, 1 and 3 used below index this array, while 4 and 6 index the
    // components after subtracting 4.
    std::array<GLint, 4> ids;
    std::array<GLint, 4> components;
    vec4 albedo;
    vec2 roughMetal;
    vec3 light;
};

// Block 1: lit, facing the camera, rough and not metallic. Block 2: a bone, unlit, its normal
// twice too long, its id selected. Block 3: lit, drawn mirrored, its colour glowing.
const Block covered[BLOCKS - 1] = {
    {0.2f,
     vec3(0, 0, 1),
     LIT,
     {5, 7, 2, 3},
     {4, 9, 1, 0},
     vec4(0.8f, 0.4f, 0.2f, 1.0f),
     vec2(1, 0),
     vec3(0.05f, 0.1f, 0.15f)},
    {0.6f,
     vec3(1.2f, 0, 1.6f),
     BONE,
     {6 | SELECTED_ID, 3, 0, 0},
     {1, 2, 3, 0},
     vec4(0.1f, 0.5f, 0.9f, 0.7f),
     vec2(0.5f, 0.5f),
     vec3(0, 0, 0)},
    {0.4f,
     vec3(0, -0.6f, 0.8f),
     LIT | FLIPPED | COLOR_GLOWS,
     {9, 1, 0, 0},
     {2, 2, 2, 0},
     vec4(0.3f, 0.3f, 0.6f, 1.0f),
     vec2(0.3f, 0.8f),
     vec3(0.1f, 0.2f, 0.3f)},
};

// The vector must not be zero, since its length is the divisor. Block 2's normal (1.2, 0, 1.6) has
// length 2 and becomes (0.6, 0, 0.8).
vec3 unit(vec3 v) { return v * (1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)); }

vec4 mixed(vec4 a, vec4 b, float t) { return a * (1.0f - t) + b * t; }

vec3 rgb(vec4 c) { return vec3(c.x, c.y, c.z); }

vec4 withAlpha(vec3 c, float a) { return vec4(c.x, c.y, c.z, a); }

// What the source-alpha blend of a kind colour over `base` leaves, alpha included.
vec4 tinted(vec4 base, vec4 tint) { return mixed(base, tint, tint.w); }

// SHADED: n . L, a quarter of it on the far side, lifted a fifth towards 1, then (3c + sqrt c) / 4.
vec4 shaded(vec3 n, vec3 light, vec4 colour)
{
    float p = n.x * light.x + n.y * light.y + n.z * light.z;
    // A dot product of -0.4 becomes 0.1, and the lift below then gives 0.1 + 0.9 * 0.2 = 0.28. The
    // factor therefore never falls below 0.2, which also keeps the square root's argument from
    // turning negative for non-negative colours.
    p = p < 0.0f ? -0.25f * p : p;
    const float s = p + (1.0f - p) * 0.2f;
    // Starting from a copy keeps the alpha, as the loop changes the three colour channels only.
    vec4 r = colour;
    for (float* c : {&r.x, &r.y, &r.z})
        *c = (3.0f * *c * s + std::sqrt(*c * s)) / 4.0f;
    return r;
}

// An image's texels (RGBA floats, bottom row first) with bilinear sampling, repeating.
struct Image {
    int width = 0, height = 0;
    std::vector<float> texels;

    vec4 texel(int i, int j) const
    {
        // The remainder of a negative number is negative in C++, so the width is added before a
        // second remainder: column -1 becomes width - 1, the wrap that sampling across the left
        // edge needs.
        i = ((i % width) + width) % width;
        j = ((j % height) + height) % height;
        const float* t = &texels[size_t((j * width + i) * 4)];
        return vec4(t[0], t[1], t[2], t[3]);
    }
    vec4 sample(float u, float v) const
    {
        // Texel centres lie at half steps, so u = 0.5 / width hits texel 0 exactly. At u = 0, x is
        // -0.5, and floor gives column -1 with a weight of one half; a plain cast would truncate
        // to 0 and mix the wrong pair.
        const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
        const int i = int(std::floor(x)), j = int(std::floor(y));
        const float fx = x - float(i), fy = y - float(j);
        return mixed(mixed(texel(i, j), texel(i + 1, j), fx), mixed(texel(i, j + 1), texel(i + 1, j + 1), fx), fy);
    }
};

// The cast is unchecked, so the texture passed in must be a Texture2D. The texels are read back
// once, and later lookups work on that copy.
Image imageOf(Texture* texture)
{
    auto* t = static_cast<Texture2D*>(texture);
    return {t->width(), t->height(), test::readTexels(*t)};
}

class GLCompositStylesTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The units start at zero so that the tests can check afterwards that a composite has
        // released what it took.
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
        // The values are assigned by position, so this list must keep the order of the fields of
        // savedRendering. Neighbours of the same type, such as the two bools, would swap without a
        // compile error.
        savedRendering = {rendering.RenderStyle,
                          rendering.ShowBackface,
                          rendering.ShowHighlight,
                          rendering.DepthOffset,
                          rendering.DepthScale,
                          rendering.Ids0,
                          rendering.Ids1,
                          rendering.Glow,
                          rendering.GlowValue,
                          rendering.RotateEnvironment,
                          rendering.EnvironmentRotation};
        savedUniforms = rendering.frameUniforms;
        glViewport(0, 0, BLOCKS * BLOCK, BLOCK);
    }
    // The Rendering object is shared by the whole process, so what SetUp saved is put back here.
    // GoogleTest also runs this after a failed fatal assertion in the test body. Settings outside
    // the saved list have to be restored by the test that changes them.
    void TearDown() override
    {
        rendering.RenderStyle = savedRendering.style;
        rendering.ShowBackface = savedRendering.showBackface;
        rendering.ShowHighlight = savedRendering.showHighlight;
        rendering.DepthOffset = savedRendering.depthOffset;
        rendering.DepthScale = savedRendering.depthScale;
        rendering.Ids0 = savedRendering.ids0;
        rendering.Ids1 = savedRendering.ids1;
        rendering.Glow = savedRendering.glow;
        rendering.GlowValue = savedRendering.glowValue;
        rendering.RotateEnvironment = savedRendering.rotateEnvironment;
        rendering.EnvironmentRotation = savedRendering.environmentRotation;
        rendering.frameUniforms = savedUniforms;
        OpenGLManager::instance().disable(GL_SCISSOR_TEST);
        FBO::unbind(2);
    }

    // Clears the layers for the current style, then writes each covered block into every target,
    // with stencil 1.
    static void fillLayers(GLComposit& composite)
    {
        GLLayer& layers = *composite.Layers;
        layers.clear(TRenderState(rtOPAQUE));
        OpenGLManager& state = OpenGLManager::instance();
        // glClearBuffer calls obey the depth mask and the scissor box: with the mask off the depth
        // would stay at its cleared value, and without the scissor each block would overwrite the
        // whole layer.
        state.setDepthMask(true);
        state.enable(GL_SCISSOR_TEST);
        // Block 0 is left as the clear made it, so it serves as the background; hence covered[b -
        // 1] for block b.
        for (int b = 1; b < BLOCKS; ++b) {
            const Block& k = covered[b - 1];
            glScissor(b * BLOCK, 0, BLOCK, BLOCK);
            const float normal[4] = {k.normal.x, k.normal.y, k.normal.z, storedFlags(k.flags)};
            const float roughMetal[4] = {k.roughMetal.x, k.roughMetal.y, 0, 0};
            const float albedo[4] = {k.albedo.x, k.albedo.y, k.albedo.z, k.albedo.w};
            const float light[4] = {k.light.x, k.light.y, k.light.z, 0};
            // The first two targets hold integers and need the iv form. The index is the draw
            // buffer: ids, components, normal with flags, roughness and metalness, albedo, light.
            glClearBufferiv(GL_COLOR, 0, k.ids.data());
            glClearBufferiv(GL_COLOR, 1, k.components.data());
            glClearBufferfv(GL_COLOR, 2, normal);
            glClearBufferfv(GL_COLOR, 3, roughMetal);
            glClearBufferfv(GL_COLOR, 4, albedo);
            glClearBufferfv(GL_COLOR, 5, light);
            glClearBufferfi(GL_DEPTH_STENCIL, 0, k.depth, 1);
        }
        state.disable(GL_SCISSOR_TEST);
        // A visual that was composited before has this set to true already. Without the reset its
        // fresh normals would pass as normalised, and block 2 would be used at length 2.
        layers.normalsNormalized = false;
    }

    // The centre texel of each block of the current image.
    static std::array<vec4, BLOCKS> blocksOf(GLComposit& composite)
    {
        const std::vector<float> texels = test::readTexels(*composite.currentImage());
        std::array<vec4, BLOCKS> r;
        for (int b = 0; b < BLOCKS; ++b) {
            // Row 6 of a 48-texel-wide image, column 12b + 6: for block 2 that is texel 6 * 48 +
            // 30 = 318, at float 1272. The centre stays clear of anything that happens at the
            // block edges.
            const float* t = &texels[size_t(((BLOCK / 2) * BLOCKS * BLOCK + b * BLOCK + BLOCK / 2) * 4)];
            r[size_t(b)] = vec4(t[0], t[1], t[2], t[3]);
        }
        return r;
    }

    // Whether every texel of each block equals the block's centre: flag bits blended across a block
    // edge would colour its border.
    static bool blocksAreUniform(GLComposit& composite)
    {
        const std::vector<float> texels = test::readTexels(*composite.currentImage());
        const std::array<vec4, BLOCKS> centres = blocksOf(composite);
        for (int j = 0; j < BLOCK; ++j)
            for (int i = 0; i < BLOCKS * BLOCK; ++i) {
                const float* t = &texels[size_t((j * BLOCKS * BLOCK + i) * 4)];
                // The comparison is exact on purpose, since the inputs are constant over a block
                // and even a slight blend with a neighbour should count.
                if (vec4(t[0], t[1], t[2], t[3]) != centres[size_t(i / BLOCK)])
                    return false;
            }
        return true;
    }

    static void expectColour(vec4 got, vec4 expected, const char* what, float tolerance = 3e-3f)
    {
        EXPECT_NEAR(got.x, expected.x, tolerance) << what << " red";
        EXPECT_NEAR(got.y, expected.y, tolerance) << what << " green";
        EXPECT_NEAR(got.z, expected.z, tolerance) << what << " blue";
        EXPECT_NEAR(got.w, expected.w, tolerance) << what << " alpha";
    }

    std::array<vec4, BLOCKS> render(GLVisual& visual, int32_t style)
    {
        // The style goes first, because clearing the layers depends on it. The viewport is not set
        // here and must already cover all the blocks.
        rendering.RenderStyle = style;
        fillLayers(visual);
        visual.renderComposit();
        return blocksOf(visual);
    }

    Rendering& rendering = Rendering::instance();
    struct {
        int32_t style;
        bool showBackface, showHighlight;
        float depthOffset, depthScale;
        int32_t ids0, ids1;
        bool glow;
        float glowValue;
        bool rotateEnvironment;
        dmat3 environmentRotation;
    } savedRendering;
    FrameUniforms savedUniforms;
};

TEST(ObjectTypeColorsTest, KindsAreTintedTwiceAsStronglyFromMatCapOn)
{
    const struct {
        int32_t style;
        float tint;
    } cases[] = {{Rendering::FLAT, 0.1f},
                 {Rendering::SHADED, 0.1f},
                 {Rendering::MATCAP, 0.2f},
                 {Rendering::COLOR, 0.2f},
                 {Rendering::PBR, 0.2f}};
    for (const auto& c : cases) {
        // No fixture is needed, because the colours are compared exactly as the function returns
        // them, without drawing.
        const std::array<vec4, OBJECT_TYPES> colours = objectTypeColors(c.style);
        EXPECT_EQ(colours[0], vec4(0, 0, 0, 0)) << "no kind, no tint";
        EXPECT_EQ(colours[1], vec4(0, 1, 0, 1)) << "curves are always opaque green";
        EXPECT_EQ(colours[2], vec4(0, 1, 1, c.tint)) << "bones, style " << c.style;
        EXPECT_EQ(colours[3], vec4(0, 0, 1, c.tint)) << "static bodies, style " << c.style;
        EXPECT_EQ(colours[4], vec4(0, 1, 0, c.tint)) << "dynamic bodies, style " << c.style;
    }
}

TEST_F(GLCompositStylesTest, ModellingStylesFollowTheirFormulasAndTintTheBone)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.ShowHighlight = true;
    const vec4 objects = rendering.ObjectsColor;
    const vec3 light = rendering.LightDirection;
    const vec4 backRed(1.0f, 0.3f, 0.3f, 1.0f);
    const Image matcap = imageOf(rendering.MatCap);
    const auto matcapAt = [&](vec3 n) {
        const vec3 u = unit(n);
        // The factor 0.48 keeps the lookup inside the image: components from -1 to 1 map to 0.02
        // to 0.98. Block 1, facing the camera, reads the middle, and block 2 reads u = 0.6 * 0.48
        // + 0.5 = 0.788.
        return matcap.sample(u.x * 0.48f + 0.5f, u.y * 0.48f + 0.5f);
    };
    const struct {
        int32_t style;
        bool showBackface;
        // With back faces shown, only block 3 changes, being the one with the FLIPPED bit: FLAT
        // and SHADED start from red instead of the object colour, and MATCAP halves the colour but
        // not the alpha. NORMALS maps -1 .. 1 to 0 .. 1, so block 2 gives (0.8, 0.5, 0.9).
        std::array<vec4, BLOCKS - 1> expected; // before the bone's tint
    } cases[] = {
        {Rendering::FLAT, false, {objects, objects, objects}},
        {Rendering::FLAT, true, {objects, objects, backRed}},
        {Rendering::SHADED,
         false,
         {shaded(unit(covered[0].normal), light, objects), shaded(unit(covered[1].normal), light, objects),
          shaded(unit(covered[2].normal), light, objects)}},
        {Rendering::SHADED,
         true,
         {shaded(unit(covered[0].normal), light, objects), shaded(unit(covered[1].normal), light, objects),
          shaded(unit(covered[2].normal), light, backRed)}},
        {Rendering::MATCAP,
         false,
         {matcapAt(covered[0].normal), matcapAt(covered[1].normal), matcapAt(covered[2].normal)}},
        {Rendering::MATCAP,
         true,
         {matcapAt(covered[0].normal), matcapAt(covered[1].normal),
          withAlpha(rgb(matcapAt(covered[2].normal)) * 0.5f, matcapAt(covered[2].normal).w)}},
        {Rendering::NORMALS,
         false,
         {withAlpha(unit(covered[0].normal) * 0.5f + vec3(0.5f, 0.5f, 0.5f), 1.0f),
          withAlpha(unit(covered[1].normal) * 0.5f + vec3(0.5f, 0.5f, 0.5f), 1.0f),
          withAlpha(unit(covered[2].normal) * 0.5f + vec3(0.5f, 0.5f, 0.5f), 1.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", back faces " << c.showBackface);
        rendering.ShowBackface = c.showBackface;
        const std::array<vec4, BLOCKS> got = render(visual, c.style);
        expectColour(got[0], rendering.backgroundColor(), "background");
        EXPECT_TRUE(blocksAreUniform(visual));
        const bool kinds = c.style != Rendering::NORMALS;
        for (int b = 1; b < BLOCKS; ++b) {
            vec4 expected = c.expected[size_t(b - 1)];
            // Comparing the whole word works because block 2 carries the kind and no other flag;
            // adding a flag to it in the table would need a mask here.
            if (kinds && covered[b - 1].flags == BONE)
                expected = tinted(expected, objectTypeColors(c.style)[2]);
            // The image lookup of MATCAP is filtered in 8-bit steps.
            const float tolerance = c.style == Rendering::MATCAP ? 6e-3f : 3e-3f;
            expectColour(got[size_t(b)], expected, b == 1 ? "block 1" : b == 2 ? "block 2" : "block 3", tolerance);
        }
    }
    EXPECT_TRUE(visual.Layers->normalsNormalized);
    EXPECT_EQ(gNextTextureUnit, 0);
}

TEST_F(GLCompositStylesTest, HighlightOffDrawsNoKindTint)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.ShowHighlight = false;
    rendering.ShowBackface = false;
    // The result counts the background as element 0, so the bone, covered[1], is element 2.
    expectColour(render(visual, Rendering::FLAT)[2], rendering.ObjectsColor, "the bone");
}

TEST_F(GLCompositStylesTest, DepthTakesTheFramesRangeNearestWhite)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.AutoDepthRange = true;
    const std::array<vec4, BLOCKS> got = render(visual, Rendering::DEPTH);
    // The offset is minus the nearest covered depth and the scale one over the range, 1 / (0.6 -
    // 0.2) = 2.5. The shown grey is 1 - (depth + offset) * scale, so depth 0.4 gives 1 - 0.2 * 2.5
    // = 0.5. The background does not widen the range.
    EXPECT_NEAR(rendering.DepthOffset, -0.2f, 1e-6f);
    EXPECT_NEAR(rendering.DepthScale, 2.5f, 1e-5f);
    expectColour(got[0], vec4(0, 0, 0, 1), "background");
    expectColour(got[1], vec4(1, 1, 1, 1), "nearest, at 0.2");
    expectColour(got[2], vec4(0, 0, 0, 1), "farthest, at 0.6");
    expectColour(got[3], vec4(0.5f, 0.5f, 0.5f, 1), "at 0.4");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], BLOCKS * BLOCK) << "the viewport is restored after the reduction";

    rendering.TransparentBackground = true;
    // The layers are emptied and composited directly, since render() would write the blocks back;
    // the style is still DEPTH from the call above.
    visual.clearLayers();
    visual.renderComposit();
    // TearDown does not restore this flag, so it is reset before the checks.
    rendering.TransparentBackground = false;
    // Floats near 1e10 are 1024 apart, so the tolerance allows about ten steps.
    EXPECT_NEAR(rendering.DepthScale, 1e10f, 1e4f) << "an empty view leaves a degenerate range";
    expectColour(blocksOf(visual)[1], vec4(0, 0, 0, 0), "nothing covered, transparent background");
}

TEST_F(GLCompositStylesTest, IdsPickPaletteTexelsByTheChosenIdentifiers)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    const Image palette = imageOf(rendering.LightHues);
    const struct {
        int32_t ids0, ids1;
        // Column and row of the expected palette texel, the column from the first selector and the
        // row from the second. With selectors 6 and 3, block 1 takes component value 1 and id
        // value 3, hence texel (1, 3).
        std::array<std::array<int, 2>, BLOCKS - 1> texels;
    } cases[] = {
        {0, 1, {{{5, 7}, {6, 3}, {9, 1}}}}, // objects (without the selection bit) and items 0
        {4, 1, {{{4, 7}, {1, 3}, {2, 1}}}}, // components and items 0
        {6, 3, {{{1, 3}, {3, 0}, {2, 0}}}}, // faces and elements
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selectors " << c.ids0 << ", " << c.ids1);
        rendering.Ids0 = c.ids0;
        rendering.Ids1 = c.ids1;
        const std::array<vec4, BLOCKS> got = render(visual, Rendering::IDS);
        expectColour(got[0], rendering.backgroundColor(), "background");
        for (int b = 1; b < BLOCKS; ++b) {
            const std::array<int, 2>& t = c.texels[size_t(b - 1)];
            expectColour(got[size_t(b)], palette.texel(t[0], t[1]), "covered block");
        }
    }
}

TEST_F(GLCompositStylesTest, ColorShowsTheAlbedoAndCompositesTransparentOnlyWithContent)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.ShowHighlight = true;
    rendering.Glow = false;
    const vec4 marker(0.25f, 0.5f, 0.75f, 1.0f);
    // Paints a colour into the transparent image that no composite would produce, so an untouched
    // image can be recognised. A failed assertion in here leaves the lambda only, not the test.
    const auto markTransparent = [&] {
        ASSERT_TRUE(visual.Transparent->enableDraw());
        selectDrawBuffer(visual.Transparent->currentImage());
        const float colour[4] = {marker.x, marker.y, marker.z, marker.w};
        glClearBufferfv(GL_COLOR, 0, colour);
    };
    // The transparent layers are filled before the first render() call, so the style has to be set
    // by hand for their clear.
    rendering.RenderStyle = Rendering::COLOR;
    fillLayers(*visual.Transparent);
    markTransparent();

    const std::array<vec4, BLOCKS> got = render(visual, Rendering::COLOR);
    expectColour(got[0], rendering.backgroundColor(), "the cleared albedo");
    expectColour(got[1], covered[0].albedo, "block 1");
    // A tint of 0.2 over (0.1, 0.5, 0.9, 0.7) leaves (0.08, 0.6, 0.92, 0.6); the blend covers the
    // alpha as well.
    expectColour(got[2], tinted(covered[1].albedo, objectTypeColors(Rendering::COLOR)[2]), "the bone");
    expectColour(got[3], covered[2].albedo, "block 3");
    expectColour(blocksOf(*visual.Transparent)[1], marker, "no transparent content, no transparent composite");

    // The layers held the same blocks during the first render, so this flag is the one change that
    // makes the transparent composite run.
    visual.transparentContent[1] = true;
    render(visual, Rendering::COLOR);
    const std::array<vec4, BLOCKS> transparent = blocksOf(*visual.Transparent);
    expectColour(transparent[0], marker, "Transparent's background is not copied over");
    expectColour(transparent[1], covered[0].albedo, "Transparent's covered block");
    EXPECT_TRUE(visual.Transparent->Layers->normalsNormalized);
}

TEST_F(GLCompositStylesTest, GlowAddsTheEmittedLightTintedWhereTheColourGlowsAndLeavesTheAlpha)
{
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.ShowHighlight = false;
    rendering.GlowValue = 2.0f;
    const auto glowed = [&](bool on) {
        rendering.Glow = on;
        // Composited anew for each call, because the glow is added to the current image and would
        // otherwise pile up on the previous result.
        render(visual, Rendering::COLOR);
        visual.renderGlow();
        return blocksOf(visual);
    };
    const std::array<vec4, BLOCKS> plain = glowed(false);
    expectColour(plain[1], covered[0].albedo, "glow off");
    const std::array<vec4, BLOCKS> got = glowed(true);
    const Block &a = covered[0], &c = covered[2];
    // Block 1 gives 0.8 + 0.05 * 2 = 0.9 in red. Block 3 has COLOR_GLOWS, so its light is first
    // multiplied by its albedo: 0.3 + 0.1 * 0.3 * 2 = 0.36.
    expectColour(got[1], withAlpha(rgb(a.albedo) + a.light * 2.0f, a.albedo.w), "plain glow, the alpha kept");
    expectColour(got[3], withAlpha(rgb(c.albedo) + c.light * rgb(c.albedo) * 2.0f, c.albedo.w), "colour glow");
    expectColour(got[0], plain[0], "nothing glows on the background");

    // Only the style changes and the image still holds the glowing COLOR result, so a glow pass
    // that ran here would raise block 1 a second time.
    rendering.RenderStyle = Rendering::MATCAP;
    const std::array<vec4, BLOCKS> before = blocksOf(visual);
    visual.renderGlow();
    expectColour(blocksOf(visual)[1], before[1], "no glow outside COLOR and PBR");
}

// The centre of a face of the environment at one level: the mean of its middle texels.
vec4 faceCentre(Environment& environment, GLenum face, int level)
{
    const int n = std::max(1, environment.width() >> level);
    std::vector<float> texels(size_t(n * n * 3));
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment.id());
    glGetTexImage(face, level, GL_RGB, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    vec4 sum(0, 0, 0, 0);
    // An even size has no middle texel, so the mean covers two by two: n = 4 takes 1 and 2, n = 5
    // only 2, and n = 1 only 0.
    const int lo = (n - 1) / 2, hi = n / 2;
    int count = 0;
    for (int j = lo; j <= hi; ++j)
        for (int i = lo; i <= hi; ++i, ++count) {
            const float* t = &texels[size_t((j * n + i) * 3)];
            sum = sum + vec4(t[0], t[1], t[2], 0);
        }
    return sum * (1.0f / float(count));
}

TEST_F(GLCompositStylesTest, PbrLightsLitPixelsByTheTurnedEnvironmentAndKeepsUnlitAlbedo)
{
    Environment* environment = rendering.environment();
    // The prefiltered levels must exist before faceCentre reads them and before levels is used to
    // find the last one.
    ASSERT_TRUE(environment && environment->compile());
    glViewport(0, 0, BLOCKS * BLOCK, BLOCK); // the prefilter leaves the viewport at its last size
    // The frame's orthographic camera looking down -z: screen depth d is view z 1 - 2d.
    ViewMatrices camera;
    camera.inverseProjection[10] = -1.0;
    rendering.frameUniforms.setCameraMatrices(camera);
    GLVisual visual(BLOCKS * BLOCK, BLOCK, false);
    rendering.ShowHighlight = false;
    const int top = environment->levels - 1;
    dmat3 up, down; // both turn the view direction +z: up to +y, down to -y
    // The second axis turns along with the third so that the basis stays a right-handed rotation
    // instead of becoming skewed or mirrored.
    up.setAxis(1, dvec3(0, 0, -1));
    up.setAxis(2, dvec3(0, 1, 0));
    down.setAxis(1, dvec3(0, 0, 1));
    down.setAxis(2, dvec3(0, -1, 0));
    const struct {
        // The first case passes a turning matrix with the switch off, which shows that the switch
        // and not the matrix decides.
        bool rotate;
        dmat3 rotation;
        GLenum face;
        const char* name;
    } cases[] = {
        {false, up, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, "rotation off"},
        {true, up, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, "turned up"},
        {true, down, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, "turned down"},
    };
    // Block 1 faces the camera, rough and dielectric: diffuse and specular both look along +z at
    // the top level, the Fresnel term is F0 = 0.04.
    const vec4 albedo = covered[0].albedo;
    std::vector<vec4> lit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rendering.RotateEnvironment = c.rotate;
        rendering.EnvironmentRotation = c.rotation;
        const std::array<vec4, BLOCKS> got = render(visual, Rendering::PBR);
        const vec4 e = faceCentre(*environment, c.face, top);
        // Diffuse and specular see the same light here, so it factors out: the environment colour
        // times albedo plus 0.04, for red 0.84 times the environment's red.
        const vec4 expected = withAlpha(rgb(e) * (rgb(albedo) + vec3(0.04f, 0.04f, 0.04f)), albedo.w);
        // The tolerance is one percent of the brightest channel, as the environment may exceed 1,
        // but at least 0.01.
        expectColour(got[1], expected, "lit block", 0.01f * std::max({expected.x, expected.y, expected.z, 1.0f}));
        expectColour(got[2], covered[1].albedo, "unlit block keeps its albedo");
        expectColour(got[0], rendering.backgroundColor(), "background");
        lit.push_back(got[1]);
    }
    // Entries 1 and 2 are the turned-up and turned-down cases, so the order of the table matters.
    // If both faces had the same colour, the checks above could not tell a right turn from a wrong
    // one.
    EXPECT_GT(std::fabs(lit[1].x - lit[2].x) + std::fabs(lit[1].z - lit[2].z), 0.02f)
        << "the environment above and below differ";
}

} // namespace
} // namespace tav
