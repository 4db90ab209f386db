// The distance library offered to user GLSL: a shader layer that includes it calls every function,
// one case per pixel, and the values read back are those the geometry gives.

#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace tav {
namespace {

// Case i of the table below is pixel i; each answers up to four numbers.
constexpr const char* LAYER_CODE = R"(
vec4 caseValue(int i)
{
    vec2 p2;
    vec3 p3;
    float p;
    if (i == 0)
        return vec4(fSphere(vec3(1.0, 2.0, 2.0), 1.0), fPlane(vec3(1.0, 2.0, 3.0), vec3(0.0, 1.0, 0.0), 1.0),
                    fCorner(vec2(3.0, 4.0)), fCorner(vec2(-1.0, -2.0)));
    if (i == 1)
        return vec4(fBox(vec3(2.0, 0.5, 3.0), vec3(1.0)), fBox(vec3(0.5, 0.0, 0.0), vec3(1.0)),
                    fBoxCheap(vec3(2.0, 0.5, 3.0), vec3(1.0)), fBox2(vec2(2.0, 3.0), vec2(1.0)));
    if (i == 2)
        return vec4(fCylinder(vec3(3.0, 5.0, 4.0), 1.0, 2.0), fCylinder(vec3(0.0), 1.0, 2.0),
                    fBox2Cheap(vec2(2.0, 3.0), vec2(1.0)), fLineSegment(vec3(3.0, 4.0, 0.0), vec3(0.0), vec3(0.0, 0.0, 5.0)));
    if (i == 3)
        return vec4(fCapsule(vec3(0.0, 5.0, 2.0), 1.0, 2.0),
                    fCapsule(vec3(1.0, 1.0, 0.0), vec3(0.0), vec3(0.0, 2.0, 0.0), 0.5),
                    fCapsule(vec3(0.0, 1.0, 0.25), 1.0, 2.0), 0.0);
    if (i == 4)
        return vec4(fTorus(vec3(3.0, 1.0, 0.0), 0.5, 2.0), fCircle(vec3(0.0), 1.0), fDisc(vec3(0.5, 2.0, 0.0), 1.0),
                    fDisc(vec3(3.0, 0.0, 0.0), 1.0));
    if (i == 5)
        return vec4(fCone(vec3(0.0, -1.0, 0.0), 1.0, 2.0), fCone(vec3(0.0, 3.0, 0.0), 1.0, 2.0),
                    fCone(vec3(0.0, 0.5, 0.0), 1.0, 2.0), fCone(vec3(2.0, 0.0, 0.0), 1.0, 2.0));
    if (i == 6)
        return vec4(fHexagonIncircle(vec3(0.0, 0.0, 3.0), vec2(1.0, 5.0)),
                    fHexagonCircumcircle(vec3(0.0, 0.0, 3.0), vec2(2.0, 5.0)),
                    fHexagonIncircle(vec3(0.0, 7.0, 0.0), vec2(1.0, 5.0)), 0.0);
    if (i == 7) {
        p = 3.7;
        float c = pMod1(p, 2.0);
        float q = 3.7;
        float cm = pModMirror1(q, 2.0);
        return vec4(p, c, q, cm);
    }
    if (i == 8) {
        p2 = vec2(0.0, 2.0);
        float c = pModPolar(p2, 4.0);
        vec2 w = vec2(-2.0, -0.01);
        float cw = pModPolar(w, 4.0);
        return vec4(c, length(p2 - vec2(2.0, 0.0)), cw, w.x);
    }
    if (i == 9) {
        p = -3.0;
        float s = pMirror(p, 1.0);
        p3 = vec3(0.0, -2.0, 0.0);
        float r = pReflect(p3, vec3(0.0, 1.0, 0.0), 0.5);
        return vec4(s, p, r, p3.y);
    }
    if (i == 10) {
        p2 = vec2(3.7, -0.2);
        vec2 c = pMod2(p2, vec2(2.0, 1.0));
        return vec4(p2, c);
    }
    if (i == 11) {
        p3 = vec3(3.7, -0.2, 5.0);
        vec3 c = pMod3(p3, vec3(2.0, 1.0, 4.0));
        return vec4(p3.x, p3.z, c.x, c.z);
    }
    if (i == 12)
        return vec4(fOpUnionRound(0.0, 0.0, 1.0), fOpUnionRound(2.0, 3.0, 1.0), fOpIntersectionRound(0.0, 0.0, 1.0),
                    fOpDifferenceRound(0.0, 0.0, 1.0));
    if (i == 13)
        return vec4(fOpUnionChamfer(0.0, 0.0, 1.0), fOpUnionChamfer(2.0, 3.0, 1.0),
                    fOpIntersectionChamfer(0.0, 0.0, 1.0), fOpDifferenceChamfer(-2.0, 3.0, 1.0));
    if (i == 14)
        return vec4(fOpUnionSoft(0.0, 0.0, 1.0), fOpPipe(3.0, 4.0, 1.0), fOpEngrave(1.0, 0.0, 0.5),
                    fOpGroove(0.0, 0.0, 1.0, 0.5));
    if (i == 15) {
        p2 = vec2(1.0, 0.0);
        pR(p2, PI / 2.0);
        vec2 q = vec2(1.0, 0.0);
        pR45(q);
        return vec4(p2.y, q.y, fOpTongue(0.0, 0.0, 1.0, 0.5), fOpUnionRound(2.0, -1.0, 1.0));
    }
    if (i == 16) {
        p = 7.2;
        float c = pModInterval1(p, 2.0, -1.0, 1.0);
        float q = -3.0;
        float cs = pModSingle1(q, 2.0);
        return vec4(p, c, q, cs);
    }
    if (i == 17) {
        p2 = vec2(-1.0, 3.0);
        vec2 s = pMirrorOctant(p2, vec2(0.0));
        vec2 q = vec2(3.7, 1.2);
        vec2 c = pModMirror2(q, vec2(2.0));
        return vec4(p2.x - 3.0 * p2.y + s.x, q, c.y);
    }
    return vec4(sgn(0.0), vmin(vec3(3.0, -1.0, 2.0)) + vmax(vec4(1.0, 5.0, 2.0, 0.0)),
                square(3.0) + lengthSqr(vec3(1.0, 2.0, 2.0)), saturate(TAU) + PHI);
}

void main() { oColor = caseValue(int(gl_FragCoord.x)); }
)";

const double R2 = std::sqrt(2.0), H = std::sqrt(0.5), R3 = std::sqrt(3.0);
const double PHI = (1.0 + std::sqrt(5.0)) / 2.0;

// What each case answers, worked out from the shapes rather than from the formulas.
const std::vector<std::array<double, 4>> EXPECTED = {
    {2.0, 3.0, 5.0, -1.0},                       // sphere, plane, corner outside and inside
    {std::sqrt(5.0), -0.5, 2.0, std::sqrt(5.0)}, // a box edge's distance, inside a face, cheap, 2-D
    {5.0, -1.0, 2.0, 5.0},                       // cylinder rim, inside; cheap 2-D box; segment
    {std::sqrt(13.0) - 1.0, 0.5, -0.75, 0.0},    // capsule cap, segment capsule, inside
    {R2 - 0.5, 1.0, 2.0, 2.0},                   // torus, circle, disc above and beside
    {1.0, 1.0, -0.5, 1.0},                       // cone below, above the tip, inside, at the rim
    {2.0, 3.0 - R3, 2.0, 0.0},                   // hexagon by its inner and outer circle; its cap
    {-0.3, 2.0, 0.3, 2.0},                       // cell 2 of size 2, mirrored in an even cell
    {1.0, 0.0, 2.0, 2.0},                        // polar sector 1; the cut sector counted once
    {-1.0, 2.0, -1.0, 1.0},                      // mirror side and fold; reflection side and point
    {-0.3, -0.2, 2.0, 0.0},                      // 2-D cells
    {-0.3, 1.0, 2.0, 1.0},                       // 3-D cells
    {1.0 - R2, 2.0, R2 - 1.0, R2 - 1.0},         // round union in the corner, far; intersection; difference
    {-H, 2.0, H, -2.0},                          // chamfer union, far; intersection; difference far
    {-0.25, 4.0, 1.5 * H, 0.5},                  // soft union, pipe, engrave, groove
    {-1.0, -H, -0.5, -1.0},                      // quarter turn, eighth turn, tongue, round union far
    {5.2, 1.0, -3.0, -1.0},                      // interval of cells -1..1; one-sided repetition
    {-1.0, 0.3, -0.8, 1.0},                      // octant; mirrored 2-D cells
    {1.0, 4.0, 18.0, 1.0 + PHI},                 // helpers
};

class HgSdfIncludeTest : public test::GLTest {};

TEST_F(HgSdfIncludeTest, AShaderLayerCallsEveryFunctionWithTheDistancesOfItsShape)
{
    ShaderLayer layer{QString()};
    layer.ownOutput = true;
    layer.includes = {":/shaders/Include/hg_sdf.h"};
    layer.code = LAYER_CODE;
    ASSERT_TRUE(layer.compile(4));

    const int width = int(EXPECTED.size());
    test::PassTarget target(width, 1);
    ASSERT_TRUE(layer.programs[4]->enable());
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    useProgram(0);

    const std::vector<float> texels = test::readTexels(*target.colour());
    for (int i = 0; i < width; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(texels[size_t(4 * i + k)], EXPECTED[size_t(i)][size_t(k)], 2e-5) << "case " << i << "." << k;
}

} // namespace
} // namespace tav
