// The transparency pass of a visual on the real context: a known opaque image, a transparent
// surface written straight into Transparent's G-buffer over the right part of the image (stencil
// 1 there), and the mix read back and checked against the opaque image and its blur levels
// sampled on the CPU.

#include "OpenGL/Visuals/GLVisual.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Base/TRenderState.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tav {
namespace {

// wh is (0.05, 0.1) at this size too: a refraction of 1 reaches 4 pixels.
constexpr int W = 80, H = 40;
constexpr int COVERED_FROM = 16; // columns from here on hold the transparent surface
constexpr float OPAQUE_DEPTH = 0.5f;
constexpr int BLUR_LEVELS = 4;
// One step of the half-float images just below 1: a filtered lookup at a texel's centre may weigh
// in its neighbour by a hair and round down by it.
constexpr float HALF_STEP = 1.0f / 2048.0f;

vec4 lerp(vec4 a, vec4 b, float t) { return a * (1.0f - t) + b * t; }

// Texels (RGBA floats, bottom row first) sampled as the pass samples them: bilinear, clamped at
// the edges.
struct ClampedImage {
    int width = 0, height = 0;
    std::vector<float> texels;

    vec4 texel(int i, int j) const
    {
        i = std::clamp(i, 0, width - 1);
        j = std::clamp(j, 0, height - 1);
        const float* t = &texels[size_t((j * width + i) * 4)];
        return vec4(t[0], t[1], t[2], t[3]);
    }
    vec4 sample(vec2 uv) const
    {
        const float x = uv.x * float(width) - 0.5f, y = uv.y * float(height) - 0.5f;
        const int i = int(std::floor(x)), j = int(std::floor(y));
        const float fx = x - float(i), fy = y - float(j);
        return lerp(lerp(texel(i, j), texel(i + 1, j), fx), lerp(texel(i, j + 1), texel(i + 1, j + 1), fx), fy);
    }
};

ClampedImage imageOf(Texture2D& texture) { return {texture.width(), texture.height(), test::readTexels(texture)}; }

// Red a one-pixel checkerboard (its mean 0.5), green an eight-pixel one (which the blur levels
// spread differently), blue a ramp along x (which shows a displacement to the pixel).
ClampedImage opaqueImage()
{
    ClampedImage image{W, H, std::vector<float>(size_t(W * H * 4))};
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            float* t = &image.texels[size_t((j * W + i) * 4)];
            t[0] = float((i + j) % 2);
            t[1] = float((i / 8 + j / 8) % 2);
            t[2] = float(i) / 128.0f; // exact in the half floats of the images
            t[3] = 1.0f;
        }
    return image;
}

// The transparent surface over the covered columns.
struct Surface {
    vec4 colour; // Transparent's composite
    float roughness = 0.0f;
    float refraction = 0.0f;
    vec2 normal = vec2(0, 0);
    float depth = 0.25f; // in front of the opaque image unless set
};

struct Readings {
    ClampedImage result;                          // the visual's current image
    ClampedImage opaque;                          // the opaque image
    std::array<ClampedImage, BLUR_LEVELS> levels; // first texture of each blur level
};

class GLVisualTransparencyTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        gNextTextureUnit = 0;
        OpenGLManager::instance().resetState();
        savedStyle = rendering.RenderStyle;
        savedTrace = setPassTraceHandler([this](const char* pass) { trace.push_back(pass); });
        glViewport(0, 0, W, H);
    }
    void TearDown() override
    {
        rendering.RenderStyle = savedStyle;
        setPassTraceHandler(savedTrace);
        OpenGLManager& state = OpenGLManager::instance();
        state.disable(GL_SCISSOR_TEST);
        state.resetState();
        FBO::unbind(2);
    }

    // The visual's current image := `opaque`, its depth OPAQUE_DEPTH; Transparent's layers cleared
    // to nothing but the surface over the covered columns, with stencil 1 there; one transparent
    // pass with content.
    static void prepare(GLVisual& visual, const ClampedImage& opaque, const Surface& surface)
    {
        OpenGLManager& state = OpenGLManager::instance();
        state.setDepthMask(true);
        state.stencilMask(0xFF);
        ASSERT_TRUE(visual.enableDraw());
        test::writeTexels(*visual.currentImage(), opaque.texels);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, OPAQUE_DEPTH, 0);

        GLComposit& transparent = *visual.Transparent;
        transparent.Layers->clear(TRenderState(rtTRANSPARENT));
        state.enable(GL_SCISSOR_TEST);
        glScissor(COVERED_FROM, 0, visual.Width - COVERED_FROM, visual.Height);
        const float normal[4] = {surface.normal.x, surface.normal.y, 1.0f, 0.0f};
        const float roughMetal[4] = {surface.roughness, 0.0f, 0.0f, 0.0f};
        const float lightThick[4] = {0.0f, 0.0f, 0.0f, surface.refraction};
        glClearBufferfv(GL_COLOR, 2, normal);
        glClearBufferfv(GL_COLOR, 3, roughMetal);
        glClearBufferfv(GL_COLOR, 5, lightThick);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, surface.depth, 1);
        state.disable(GL_SCISSOR_TEST);

        ASSERT_TRUE(transparent.enableDraw());
        selectDrawBuffer(transparent.currentImage());
        const float colour[4] = {surface.colour.x, surface.colour.y, surface.colour.z, surface.colour.w};
        glClearBufferfv(GL_COLOR, 0, colour);

        visual.transparentContent = {true, false};
        visual.transparentPasses = 1;
    }

    static Readings read(GLVisual& visual)
    {
        Readings r{imageOf(*visual.currentImage()), imageOf(*visual.pingPong[size_t(1 - visual.current)]), {}};
        for (int n = 0; n < BLUR_LEVELS; ++n)
            r.levels[size_t(n)] = imageOf(*visual.blurLevels[size_t(n)]->texture[0].object);
        return r;
    }

    // The level the pass reads: 0 the opaque image, 1 to 4 the blur levels.
    static const ClampedImage& level(const Readings& r, int n) { return n == 0 ? r.opaque : r.levels[size_t(n - 1)]; }

    // What the mix leaves at pixel (i, j) of a covered column whose surface is drawn.
    static vec4 mixed(const Readings& r, const Surface& s, int i, int j)
    {
        const vec2 wh(0.05f, 0.1f);
        const vec2 offset = s.colour.w == 0.0f ? vec2(0, 0) : vec2(s.normal.x * wh.x, s.normal.y * wh.y) * s.refraction;
        const vec2 uv((float(i) + 0.5f) / float(W) - offset.x, (float(j) + 0.5f) / float(H) - offset.y);
        const float k = std::sqrt(std::clamp(s.roughness, 0.0f, 1.0f)) * float(BLUR_LEVELS);
        const int low = int(std::floor(k));
        const vec4 behind =
            lerp(level(r, low).sample(uv), level(r, std::min(low + 1, BLUR_LEVELS)).sample(uv), k - float(low));
        vec4 out = lerp(behind, s.colour, s.colour.w);
        out.w = 1.0f;
        return out;
    }

    // The largest difference of any channel between the result and `expected`, with its pixel.
    template <class Expected>
    static void expectImage(const ClampedImage& result, Expected expected, float tolerance)
    {
        float worst = 0.0f;
        int worstI = 0, worstJ = 0;
        for (int j = 0; j < result.height; ++j)
            for (int i = 0; i < result.width; ++i) {
                const vec4 got = result.texel(i, j), want = expected(i, j);
                const float d = std::max({std::fabs(got.x - want.x), std::fabs(got.y - want.y),
                                          std::fabs(got.z - want.z), std::fabs(got.w - want.w)});
                if (d > worst) {
                    worst = d;
                    worstI = i;
                    worstJ = j;
                }
            }
        EXPECT_LE(worst, tolerance) << "at pixel (" << worstI << ", " << worstJ << ")";
    }

    Rendering& rendering = Rendering::instance();
    int32_t savedStyle = 0;
    PassTraceHandler savedTrace;
    std::vector<std::string> trace;
};

TEST_F(GLVisualTransparencyTest, MixesTheSurfaceOverTheRefractedOpaqueImageBlurredByRoughness)
{
    rendering.RenderStyle = Rendering::COLOR;
    const ClampedImage opaque = opaqueImage();
    const vec4 clear(1.0f, 0.0f, 1.0f, 0.0f); // fully transparent: its colour must not show
    const vec4 halfBlack(0.0f, 0.0f, 0.0f, 0.5f);
    const struct {
        const char* name;
        Surface surface;
        int transparentPasses;
        float tolerance;
        bool behindKeepsOpaque; // the surface lies behind the opaque image and is discarded
    } cases[] = {
        {"roughness 0 keeps the opaque image", {clear, 0.0f}, 1, HALF_STEP, false},
        {"roughness 1 shows the last level", {clear, 1.0f}, 1, 2e-3f, false},
        {"roughness 0.25 shows level 2", {clear, 0.25f}, 1, 2e-3f, false},
        {"roughness 0.140625 mixes levels 1 and 2 halfway", {clear, 0.140625f}, 1, 2e-3f, false},
        {"refraction 1 along x shifts by wh.x", {halfBlack, 0.0f, 1.0f, vec2(1, 0)}, 1, 2e-3f, false},
        {"refraction 0.5 along y shifts by half wh.y", {halfBlack, 0.0f, 0.5f, vec2(0, 1)}, 1, 2e-3f, false},
        {"alpha 0 is not displaced", {clear, 0.0f, 1.0f, vec2(1, 0)}, 1, HALF_STEP, false},
        {"alpha mixes the colour in", {vec4(0.2f, 0.4f, 0.6f, 0.75f), 0.0f}, 1, 2e-3f, false},
        {"one pass ignores the depths", {vec4(0, 0, 1, 1), 0.0f, 0.0f, vec2(0, 0), 0.75f}, 1, 0.0f, false},
        {"two passes keep the opaque image in front", {vec4(0, 0, 1, 1), 0.0f, 0.0f, vec2(0, 0), 0.75f}, 2, 0.0f, true},
        {"two passes mix a surface in front", {vec4(0, 0, 1, 1), 0.0f, 0.0f, vec2(0, 0), 0.25f}, 2, 0.0f, false},
    };
    GLVisual visual(W, H, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(visual, opaque, c.surface);
        visual.transparentPasses = c.transparentPasses;
        visual.renderTransparency();
        const Readings r = read(visual);
        expectImage(
            r.result,
            [&](int i, int j) {
                return i < COVERED_FROM || c.behindKeepsOpaque ? opaque.texel(i, j) : mixed(r, c.surface, i, j);
            },
            c.tolerance);
    }
    EXPECT_EQ(gNextTextureUnit, 0);
}

TEST_F(GLVisualTransparencyTest, RoughnessOneShowsTheCheckerboardsMeanAndEachLevelDiffers)
{
    rendering.RenderStyle = Rendering::COLOR;
    // A new visual: this pass is the first bind of its blur levels.
    GLVisual visual(W, H, false);
    prepare(visual, opaqueImage(), Surface{vec4(0, 0, 0, 0), 1.0f});
    visual.renderTransparency();
    const Readings r = read(visual);
    float offMean = 0.0f;
    for (int j = 0; j < H; ++j)
        for (int i = COVERED_FROM; i < W; ++i)
            offMean = std::max(offMean, std::fabs(r.result.texel(i, j).x - 0.5f));
    EXPECT_LE(offMean, 0.01f) << "roughness 1 shows the one-pixel checkerboard's mean within 2 %";
    // The eight-pixel checkerboard tells the levels apart, so each case above reads one level.
    for (int n = 0; n < BLUR_LEVELS; ++n) {
        float largest = 0.0f;
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) {
                const vec2 uv((float(i) + 0.5f) / float(W), (float(j) + 0.5f) / float(H));
                largest = std::max(largest, std::fabs(level(r, n).sample(uv).y - level(r, n + 1).sample(uv).y));
            }
        EXPECT_GT(largest, 0.02f) << "levels " << n << " and " << n + 1;
    }
}

TEST_F(GLVisualTransparencyTest, CurrentHoldsTheMixAndTheOtherImageTheOpaqueImage)
{
    rendering.RenderStyle = Rendering::PBR;
    const ClampedImage opaque = opaqueImage();
    const Surface surface{vec4(0.2f, 0.4f, 0.6f, 0.75f)};
    GLVisual visual(W, H, false);
    prepare(visual, opaque, surface);
    const ClampedImage transparentColour = imageOf(*visual.Transparent->currentImage());
    const int current = visual.current, transparentCurrent = visual.Transparent->current;
    visual.renderTransparency();

    EXPECT_EQ(trace, std::vector<std::string>{"Transparency"});
    EXPECT_EQ(visual.current, 1 - current);
    EXPECT_EQ(visual.Transparent->current, 1 - transparentCurrent);
    const Readings r = read(visual);
    expectImage(
        r.opaque, [&](int i, int j) { return opaque.texel(i, j); }, 0.0f);
    expectImage(
        r.result, [&](int i, int j) { return i < COVERED_FROM ? opaque.texel(i, j) : mixed(r, surface, i, j); }, 2e-3f);
    expectImage(
        imageOf(*visual.Transparent->currentImage()), [&](int i, int j) { return r.result.texel(i, j); }, 0.0f);
    GLComposit& transparent = *visual.Transparent;
    expectImage(
        imageOf(*transparent.pingPong[size_t(1 - transparent.current)]),
        [&](int i, int j) { return transparentColour.texel(i, j); }, 0.0f);

    OpenGLManager& state = OpenGLManager::instance();
    EXPECT_FALSE(state.depthMask()) << "depth writes stay off";
    EXPECT_FALSE(state.isEnabled(GL_STENCIL_TEST));
    GLint read = -1, draw = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(GLuint(draw), visual.ID);
}

TEST_F(GLVisualTransparencyTest, OtherStylesOrNoTransparentContentChangeNothing)
{
    const ClampedImage opaque = opaqueImage();
    const struct {
        int32_t style;
        bool content;
    } cases[] = {{Rendering::FLAT, true},    {Rendering::DEPTH, true},  {Rendering::IDS, true},
                 {Rendering::NORMALS, true}, {Rendering::SHADED, true}, {Rendering::MATCAP, true},
                 {Rendering::COLOR, false},  {Rendering::PBR, false}};
    GLVisual visual(W, H, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", content " << c.content);
        rendering.RenderStyle = c.style;
        prepare(visual, opaque, Surface{vec4(0, 0, 1, 1)});
        visual.transparentContent = {false, c.content};
        const ClampedImage other = imageOf(*visual.pingPong[size_t(1 - visual.current)]);
        const ClampedImage transparentColour = imageOf(*visual.Transparent->currentImage());
        const int current = visual.current, transparentCurrent = visual.Transparent->current;
        visual.renderTransparency();
        EXPECT_EQ(visual.current, current);
        EXPECT_EQ(visual.Transparent->current, transparentCurrent);
        expectImage(
            imageOf(*visual.currentImage()), [&](int i, int j) { return opaque.texel(i, j); }, 0.0f);
        expectImage(
            imageOf(*visual.pingPong[size_t(1 - visual.current)]), [&](int i, int j) { return other.texel(i, j); },
            0.0f);
        expectImage(
            imageOf(*visual.Transparent->currentImage()), [&](int i, int j) { return transparentColour.texel(i, j); },
            0.0f);
        EXPECT_TRUE(trace.empty());
    }
}

TEST_F(GLVisualTransparencyTest, RefractionScaleIsATenthOfTheSmallerSidePerSide)
{
    rendering.RenderStyle = Rendering::COLOR;
    const struct {
        bool testOpaque;
        Shader* ShaderManager::*program;
    } cases[] = {{false, &ShaderManager::ShaderMixRefract}, {true, &ShaderManager::ShaderMixRefractTestOpaque}};
    GLVisual visual(1000, 500, false);
    glViewport(0, 0, 1000, 500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testOpaque ? "depth-tested mix" : "plain mix");
        visual.transparentContent = {true, false};
        visual.transparentPasses = c.testOpaque ? 2 : 1;
        visual.renderTransparency();
        const GLuint program = (ShaderManager::instance().*c.program)->ID;
        float wh[2] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "wh"), wh);
        EXPECT_FLOAT_EQ(wh[0], 0.05f);
        EXPECT_FLOAT_EQ(wh[1], 0.1f);
    }
}

} // namespace
} // namespace tav
