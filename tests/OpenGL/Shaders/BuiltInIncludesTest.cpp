// The built-in includes offered to user GLSL, "Math", "Hashes", "Graphics" and "SimplexNoise13":
// a shader layer that includes them calls their functions, one case per pixel, and the values read
// back are those worked out from the formulas (the hashes' from an independent implementation of
// the integer arithmetic); the noise stays in its range and continuous over a strip of pixels; an
// object shader includes all four in both stages; Math and hg_sdf go together in either order.

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"
#include "Support/GLTest.h"
#include "Support/ReadbackTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace tav {
namespace {

const std::deque<std::string> FOUR_INCLUDES = {":/shaders/Include/Math.h", ":/shaders/Include/Hashes.h",
                                               ":/shaders/Include/Graphics.h", ":/shaders/Include/SimplexNoise13.h"};

// Case i of the table below is pixel i; each answers four numbers. A 32-bit hash is answered as its
// two 16-bit halves, which a float holds exactly.
constexpr const char* INCLUDE_CASES_CODE = R"(
vec2 halves(uint h) { return vec2(float(h >> 16u), float(h & 0xffffu)); }

vec4 caseValue(int i)
{
    if (i == 0)
        return vec4(PI, TAU, PHI, GOLDEN_ANGLE);
    if (i == 1)
        return vec4(HALF_PI, INV_PI, SQRT2, smoothCubic(0.25));
    if (i == 2)
        return vec4(linearstep(1.0, 3.0, 2.5), linearstep(3.0, 1.0, 2.5), smootherstep(0.0, 1.0, 0.5),
                    smootherstep(0.0, 2.0, 0.5));
    if (i == 3)
        return vec4(remap(2.0, 1.0, 3.0, 10.0, 20.0), rotation2D(HALF_PI) * vec2(1.0, 0.0),
                    (rotationAxisAngle(vec3(0.0, 0.0, 1.0), HALF_PI) * vec3(1.0, 0.0, 0.0)).y);
    if (i == 4)
        return vec4(rotationAxisAngle(normalize(vec3(1.0)), TAU / 3.0) * vec3(1.0, 0.0, 0.0), 0.0);
    if (i == 5) {
        vec3 n = normalize(vec3(1.0, 2.0, 3.0)), t, b;
        orthonormalBasis(n, t, b);
        return vec4(dot(t, n), dot(b, n), dot(t, b), dot(cross(t, b), n));
    }
    if (i == 6)
        return vec4(length(safeNormalize(vec3(0.0))), length(safeNormalize(vec3(3.0, 4.0, 0.0))), 0.0, 0.0);
    if (i == 7)
        return vec4(halves(pcgHash(0u)), halves(pcgHash(1u)));
    if (i == 8)
        return vec4(halves(pcgHash(12345u)), halves(pcgHash(0xffffffffu)));
    if (i == 9)
        return vec4(halves(pcgHash(uvec2(1u, 2u))), halves(pcgHash(uvec3(1u, 2u, 3u))));
    if (i == 10)
        return vec4(halves(pcgHash(uvec4(1u, 2u, 3u, 4u))), halves(wangHash(1u)));
    if (i == 11)
        return vec4(halves(pcg3d(uvec3(1u, 2u, 3u)).x), halves(pcg3d(uvec3(1u, 2u, 3u)).y));
    if (i == 12)
        return vec4(halves(pcg3d(uvec3(1u, 2u, 3u)).z), halves(wangHash(12345u)));
    if (i == 13)
        return vec4(hash11(0.5), hash12(vec2(0.5, 0.25)), hash13(vec3(1.0, 2.0, 3.0)),
                    interleavedGradientNoise(vec2(3.0, 7.0), 0.0));
    if (i == 14)
        return vec4(hash22(vec2(0.5, 0.25)), hash33(vec3(1.0, 2.0, 3.0)).xz);
    if (i == 15)
        return vec4(sdCircle(vec2(3.0, 4.0), 2.0), sdRectangle(vec2(2.0, 0.5), vec2(1.0)),
                    sdRectangle(vec2(3.0, 3.0), vec2(1.0)), sdSegment(vec2(1.0, 1.0), vec2(0.0), vec2(2.0, 0.0)));
    if (i == 16)
        return vec4(coverage(-1.0, 1.0), coverage(1.0, 1.0), coverage(0.0, 2.0), coverage(0.25, 1.0));
    if (i == 17)
        return over(vec4(1.0, 0.0, 0.0, 0.5), vec4(0.0, 0.0, 1.0, 1.0));
    if (i == 18)
        return vec4(over(vec4(0.0), vec4(0.0)).a, luminance(vec3(1.0)), luminance(vec3(0.0, 1.0, 0.0)),
                    sdSegment(vec2(1.0, 1.0), vec2(0.0), vec2(0.0)));
    if (i == 19)
        return vec4(hsvToRgb(vec3(2.0 / 3.0, 0.5, 0.8)), hsvToRgb(vec3(0.0, 1.0, 1.0)).r);
    if (i == 20)
        return vec4(rgbToHsv(vec3(0.4, 0.4, 0.8)), rgbToHsv(vec3(1.0, 0.0, 0.5)).x);
    if (i == 21)
        return vec4(srgbToLinear(vec3(0.5, 0.02, 1.0)), linearToSrgb(vec3(0.21404114)).x);
    if (i == 22)
        return vec4(cosinePalette(0.25, vec3(0.5), vec3(0.5), vec3(1.0), vec3(0.0)).x,
                    cosinePalette(0.0, vec3(0.5), vec3(0.5), vec3(1.0), vec3(0.0)).y, srgbToLinear(vec3(-0.5)).x,
                    linearToSrgb(vec3(-0.1)).x);
    if (i == 23)
        return vec4(simplexNoise13(vec3(0.0)), simplexNoise13(vec3(0.5, 0.25, 0.125)),
                    simplexNoise13(vec3(-7.75, 3.5, 0.0625)), simplexNoise13(vec3(1.5, -2.25, 3.75)));
    return vec4(simplexNoise13(vec3(10.125, 20.25, -30.375)), simplexFbm13(vec3(0.5, 0.25, 0.125), 1),
                simplexFbm13(vec3(0.5, 0.25, 0.125), 3), simplexFbm13(vec3(0.5), 0));
}

void main() { oColor = caseValue(int(gl_FragCoord.x)); }
)";

const double INCLUDE_PI = 3.14159265358979323846;
const double INCLUDE_PHI = (1.0 + std::sqrt(5.0)) / 2.0, INCLUDE_SQRT2 = std::sqrt(2.0);
// The sRGB curve at 0.5, worked out in double.
const double SRGB_HALF = std::pow(0.555 / 1.055, 2.4);

struct IncludeCase {
    std::array<double, 4> values;
    double tolerance;
};

const std::vector<IncludeCase> INCLUDE_CASES = {
    {{INCLUDE_PI, 2.0 * INCLUDE_PI, INCLUDE_PHI, INCLUDE_PI * (3.0 - std::sqrt(5.0))}, 1e-6},       // constants
    {{INCLUDE_PI / 2.0, 1.0 / INCLUDE_PI, INCLUDE_SQRT2, 0.15625}, 1e-6},                      // constants, the cubic
    {{0.75, 0.25, 0.5, 0.103515625}, 1e-6},                         // linear steps either way, quintic
    {{15.0, 0.0, 1.0, 1.0}, 1e-6},                                  // remap, quarter turns in 2-D and 3-D
    {{0.0, 1.0, 0.0, 0.0}, 1e-6},                                   // a third turn about the diagonal
    {{0.0, 0.0, 0.0, 1.0}, 1e-6},                                   // an orthonormal right-handed frame
    {{0.0, 1.0, 0.0, 0.0}, 1e-6},                                   // normalising zero and (3, 4, 0)
    {{1979, 12258, 43198, 59964}, 0.0},                             // pcg of 0 and 1
    {{62558, 44302, 58922, 18690}, 0.0},                            // pcg of 12345 and 2^32 - 1
    {{32237, 42456, 22784, 47578}, 0.0},                            // pcg of (1, 2), (1, 2, 3)
    {{64959, 30792, 10130, 11421}, 0.0},                            // pcg of (1, 2, 3, 4); Wang of 1
    {{64159, 31142, 18674, 62540}, 0.0},                            // pcg3d of (1, 2, 3): x, y
    {{22895, 23217, 3550, 60435}, 0.0},                             // pcg3d z; Wang of 12345
    {{0.2409554123878479, 0.3911256194114685, 0.2401200532913208, 0.8320247888}, 1e-5}, // float hashes
    {{0.3911256194114685, 0.552238941192627, 0.6142316460609436, 0.181363046169281}, 1e-6},
    {{3.0, 1.0, std::sqrt(8.0), 1.0}, 1e-6},                        // circle, rectangle edge and corner, segment
    {{1.0, 0.0, 0.5, 0.25}, 1e-6},                                  // coverage
    {{0.5, 0.0, 0.5, 1.0}, 1e-6},                                   // half red over blue
    {{0.0, 1.0, 0.7152, INCLUDE_SQRT2}, 1e-6},                      // nothing over nothing; luminance; a point
    {{0.4, 0.4, 0.8, 1.0}, 1e-6},                                   // hsv to rgb
    {{2.0 / 3.0, 0.5, 0.8, 11.0 / 12.0}, 1e-6},                     // rgb to hsv
    {{SRGB_HALF, 0.02 / 12.92, 1.0, 0.5}, 1e-5},                    // the sRGB curve both ways
    {{0.5, 1.0, -0.5 / 12.92, -1.292}, 1e-6},                       // palette; the curves below 0
    {{0.0, 0.11057583608745057, -0.7875131135415522, 0.0203125}, 1e-4},           // noise
    {{-0.06005859375, 0.11057583608745057, 0.05244744921487475, 0.0}, 1e-4},      // noise; octaves
};

// A layer with the includes and the code, run over a target of the given size and read back; false
// when the layer does not compile.
bool runIncludingLayer(const std::deque<std::string>& includes, const char* code, int width, int height,
              std::vector<float>& texels)
{
    ShaderLayer layer{QString()};
    layer.ownOutput = true;
    layer.includes = includes;
    layer.code = code;
    if (!layer.compile(4))
        return false;
    test::PassTarget target(width, height);
    if (!layer.programs[4]->enable())
        return false;
    test::drawFullScreenStrip();
    useProgram(0);
    texels = test::readTexels(*target.colour());
    return true;
}

class BuiltInIncludesTest : public test::GLTest {};

TEST_F(BuiltInIncludesTest, AShaderLayerIncludingTheFourGetsTheValuesOfTheirFormulas)
{
    std::vector<float> texels;
    ASSERT_TRUE(runIncludingLayer(FOUR_INCLUDES, INCLUDE_CASES_CODE, int(INCLUDE_CASES.size()), 1, texels));
    for (size_t i = 0; i < INCLUDE_CASES.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(texels[4 * i + k], INCLUDE_CASES[i].values[k], INCLUDE_CASES[i].tolerance) << "case " << i << "." << k;
}

// The noise over a strip: a step of 0.01 between neighbours, far below its cells, changes it by at
// most the step times its steepest slope (below 7), and it spans most of its range.
TEST_F(BuiltInIncludesTest, TheNoiseStaysInItsRangeAndChangesSmoothlyFromPixelToPixel)
{
    constexpr int W = 256, H = 16;
    constexpr float STEP = 0.01f, SLOPE = 7.0f;
    const char* code = "void main() { vec2 p = floor(gl_FragCoord.xy) * 0.01; oColor = vec4(simplexNoise13(vec3(p.x "
                       "- 1.3, p.y * 13.0 + 2.1, 0.37 * p.y)), 0.0, 0.0, 1.0); }\n";
    std::vector<float> texels;
    ASSERT_TRUE(runIncludingLayer({":/shaders/Include/SimplexNoise13.h"}, code, W, H, texels));
    float low = 1.0f, high = -1.0f, steepest = 0.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float v = texels[size_t(4 * (y * W + x))];
            ASSERT_TRUE(std::isfinite(v));
            low = std::min(low, v);
            high = std::max(high, v);
            if (x > 0)
                steepest = std::max(steepest, std::fabs(v - texels[size_t(4 * (y * W + x - 1))]));
        }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, -0.4f) << "the noise reaches well below 0";
    EXPECT_GT(high, 0.4f) << "and well above";
    EXPECT_LE(steepest, STEP * SLOPE) << "no jump between neighbouring pixels";
}

// Equal inputs hash alike and distinct ones apart: over a 64 x 64 image of pixel hashes every value
// lies in [0, 1), almost all differ, and their mean is near 1/2.
TEST_F(BuiltInIncludesTest, PixelHashesSpreadOverTheUnitInterval)
{
    constexpr int N = 64;
    const char* code = "void main() { oColor = vec4(hash12(floor(gl_FragCoord.xy)), hash13(vec3(floor(gl_FragCoord.xy), "
                       "1.0)), unitFloat(pcgHash(uvec2(gl_FragCoord.xy))), 1.0); }\n";
    std::vector<float> texels;
    ASSERT_TRUE(runIncludingLayer({":/shaders/Include/Hashes.h"}, code, N, N, texels));
    for (size_t channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        std::vector<float> values;
        for (size_t i = 0; i < size_t(N * N); ++i)
            values.push_back(texels[4 * i + channel]);
        EXPECT_GE(*std::min_element(values.begin(), values.end()), 0.0f);
        EXPECT_LT(*std::max_element(values.begin(), values.end()), 1.0f);
        double mean = 0.0;
        for (float v : values)
            mean += v;
        mean /= double(values.size());
        EXPECT_NEAR(mean, 0.5, 0.03);
        std::sort(values.begin(), values.end());
        const size_t distinct = size_t(std::unique(values.begin(), values.end()) - values.begin());
        EXPECT_GT(distinct, size_t(N * N) * 99 / 100);
    }
}

// hg_sdf defines PI, TAU and PHI as Math does: either order compiles, and PI is the same.
TEST_F(BuiltInIncludesTest, MathAndHgSdfGoTogetherInEitherOrder)
{
    const std::deque<std::string> orders[] = {{":/shaders/Include/Math.h", ":/shaders/Include/hg_sdf.h"},
                                              {":/shaders/Include/hg_sdf.h", ":/shaders/Include/Math.h"}};
    for (const auto& includes : orders) {
        SCOPED_TRACE(includes.front());
        const char* code = "void main() { oColor = vec4(PI, TAU, fSphere(vec3(2.0, 0.0, 0.0), 1.0), smoothCubic(0.5)); }\n";
        std::vector<float> texels;
        ASSERT_TRUE(runIncludingLayer(includes, code, 1, 1, texels));
        EXPECT_NEAR(texels[0], INCLUDE_PI, 1e-6);
        EXPECT_NEAR(texels[1], 2.0 * INCLUDE_PI, 1e-6);
        EXPECT_NEAR(texels[2], 1.0, 1e-6);
        EXPECT_NEAR(texels[3], 0.5, 1e-6);
    }
}

// An object shader with the four in both stages, calling a function of each, builds and applies.
TEST_F(BuiltInIncludesTest, AnObjectShaderIncludesTheFourInBothStages)
{
    ObjectShader shader;
    for (int i = 0; i < ObjectShader::SECTION_COUNT; ++i)
        shader.sections[size_t(i)] = objectShaderDefaultCode[size_t(i)];
    const std::string uses = "(smoothCubic(0.5) + hash13(vec3(1.0)) + float(pcgHash(1u) & 1u) + "
                             "sdCircle(vec2(1.0), 1.0) + simplexNoise13(vec3(0.5)))";
    shader.sections[1] += "lPosition += vec3(0.0) * " + uses + ";\n";
    shader.sections[4] += "oNormal.xyz *= 1.0 + 0.0 * " + uses + ";\n";
    shader.vertexIncludes = FOUR_INCLUDES;
    shader.includes = FOUR_INCLUDES;
    shader.enabled = true;
    const ShaderCodeKey key(ElementKindMesh, false, true, false, Rendering::MATCAP, rtSIMPLE, 0);
    EXPECT_TRUE(shader.use(key));
    ASSERT_TRUE(shader.programs[Rendering::MATCAP]);
    EXPECT_TRUE(shader.programs[Rendering::MATCAP]->compiled);
}

} // namespace
} // namespace tav
