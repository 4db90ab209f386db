// The clay's brush, transform and commit passes on a 5 x 5 vertex grid (a 6 x 5 vertex texture,
// five padding texels), each read back and compared with a reference written here from the
// brushes' formulas.

#include "Math/DirectionFrames.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr float TOLERANCE = 1e-5f;

float S(float c) { return c * c * (3.0f - 2.0f * c); }
float ramp(float x, float a) { return a >= 1.0f ? 0.0f : S(std::min(std::max((x - 1.0f) / (a - 1.0f), 0.0f), 1.0f)); }
float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
vec3 rowTimes(const vec3& p, const mat3& f) { return vec3(dot(p, f.axis(0)), dot(p, f.axis(1)), dot(p, f.axis(2))); }

class ClayPassesGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        PolygonSoup soup = grid(4);
        for (size_t i = 0; i < soup.points.size(); ++i)
            soup.points[i].z = 0.1f * std::sin(float(i));
        clay = std::make_unique<Clay>(*buildMesh(soup));
        ASSERT_TRUE(clay->buildGeometry());
        ASSERT_EQ(clay->layout.vertices.width, 6);
        ASSERT_EQ(clay->layout.vertices.height, 5);
        bindVertexTargets();
        start = positionsOf(clay->positionsIndex.current);
    }

    void bindVertexTargets()
    {
        ASSERT_TRUE(clay->vertexTargets->enableDraw());
        glViewport(0, 0, 6, 5);
    }

    std::vector<vec3> texelsOf(Texture2D* t) const
    {
        std::vector<vec3> texels(30);
        readWholeTexture(t, texels.data());
        return texels;
    }
    std::vector<vec3> positionsOf(int index) const { return texelsOf(clay->positions[size_t(index)]); }

    // Every vertex's deformation against the reference, and the padding at zero.
    void expectDeformations(const std::function<vec3(const vec3&, size_t)>& reference, const std::string& what)
    {
        const std::vector<vec3> d = texelsOf(clay->deformations);
        for (size_t i = 0; i < 30; ++i) {
            const vec3 expected = i < 25 ? reference(start[i], i) : vec3();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(d[i][k], expected[k], TOLERANCE) << what << ", texel " << i << "[" << k << "]";
        }
    }

    std::unique_ptr<Clay> clay;
    std::vector<vec3> start;
};

// One copy at the centre, or three whose spheres overlap.
ClayBrushInputs copiesAt(std::vector<vec3> centres, const vec3& second, const vec3& normal)
{
    ClayBrushInputs in;
    for (const vec3& c : centres) {
        in.centres.push_back(c);
        in.seconds.push_back(second);
        in.normals.push_back(normal);
    }
    return in;
}

const std::vector<vec3> ONE = {vec3(2.1f, 1.9f, 0.0f)};
const std::vector<vec3> THREE = {vec3(2.1f, 1.9f, 0.0f), vec3(1.6f, 2.4f, 0.1f), vec3(2.6f, 2.2f, -0.1f)};

TEST_F(ClayPassesGLTest, LocalBrushesAddTheirCopiesAndMatchTheirFormulas)
{
    const vec3 n = normalizedVec3f(vec3(0.1f, -0.2f, 1.0f)), dir(0.8f, 0.3f, 0.05f);
    const float r = 1.3f, a = 0.4f, strength = 0.7f;
    for (const auto* centres : {&ONE, &THREE}) {
        const ClayBrushInputs in = copiesAt(*centres, dir, n);
        const std::string copies = centres->size() == 1 ? "one copy" : "three copies";
        auto sum = [&](const std::function<vec3(const vec3&, size_t)>& one) {
            return [&, one](const vec3& x, size_t) {
                vec3 total;
                for (size_t k = 0; k < in.copies(); ++k)
                    total = total + one(x, k);
                return total;
            };
        };
        clay->addSubPass(in, r, a, strength, 0.2f, false);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const vec3 p = (x - in.centres[k]) / r, m = -in.normals[k];
                               return m * (ramp(length(p), a) * r * strength * std::max(0.2f - dot(p, m), 0.0f));
                           }),
                           "Sub, " + copies);
        clay->addSubDirPass(in, r, a, strength, 0.3f, true);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               vec3 d = in.seconds[k], m = in.normals[k];
                               const mat3 f = frameFromTwoAxes(d, m, false, false);
                               const vec3 q = rowTimes(x - in.centres[k], f) / r;
                               const bool sx = std::fabs(q.x) <= 1, sy = std::fabs(q.y) <= 1,
                                          sz = std::fabs(q.z) <= 0.3f;
                               float h = std::max(0.3f * float(sx && sy) - q.z, 0.0f);
                               h *= S(clamp01((std::fabs(q.x) - 1) / (0.2f - 1)))
                                   * S(clamp01((std::fabs(q.y) - 1) / (0.7f - 1))) * float(sz);
                               return in.normals[k] * (h * strength * r);
                           }),
                           "Chisel, " + copies);
        clay->creasePass(in, r, a, strength, true);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               vec3 d = in.seconds[k], m = in.normals[k];
                               const vec3 p = (x - in.centres[k]) / r;
                               const vec3 q = rowTimes(p, frameFromTwoAxes(d, m, false, false));
                               const float t = 1.0f - std::fabs(q.y);
                               return in.normals[k]
                                   * (ramp(length(p), a) * S(clamp01(1.0f - std::fabs(q.x))) * std::pow(t, 8.0f)
                                      * strength * -r);
                           }),
                           "Crease, " + copies);
        clay->deformPass(in, r, a);
        expectDeformations(
            sum([&](const vec3& x, size_t k) { return in.seconds[k] * ramp(length((x - in.centres[k]) / r), a); }),
            "Deform, " + copies);
        clay->pinchPass(in, -0.6f, r);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const vec3 u = x - in.centres[k];
                               const float b = 1.0f - std::min(dot(u, u) / (r * r), 1.0f);
                               return u * -(b * b * -0.6f);
                           }),
                           "Grow, " + copies);
        const float angle = 0.4f;
        clay->twistPass(in, std::cos(angle), std::sin(angle), r);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const vec3 p = (x - in.centres[k]) / r, ax = in.normals[k];
                               const float rho = dot(p, p);
                               if (rho >= 1)
                                   return vec3();
                               const vec3 v = p - ax * dot(p, ax);
                               return (v * (std::cos(angle) - 1) + cross(ax, v) * std::sin(angle))
                                   * ((1 - rho) * (1 - rho));
                           }),
                           "Twist, " + copies);
        clay->selectPaintPass(in, r, a, 0.8f);
        expectDeformations(
            sum([&](const vec3& x, size_t k) { return vec3(0.8f * ramp(length((x - in.centres[k]) / r), a), 0, 0); }),
            "Paint weights, " + copies);
        clay->selectGradientPass(in, 0.9f);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const float s =
                                   dot(x - in.centres[k], in.seconds[k] / dot(in.seconds[0], in.seconds[0]));
                               return vec3(0.9f * (1 - clamp01(s)), 0, 0);
                           }),
                           "Gradient, " + copies);
    }
}

TEST_F(ClayPassesGLTest, AVertexAtTheRadiusAndAShortGradientGetNoWeight)
{
    ClayBrushInputs in = copiesAt({start[12]}, vec3(1e-5f, 0, 0), vec3(0, 0, 1));
    clay->selectPaintPass(in, length(start[13] - start[12]), 0.5f, 1.0f);
    EXPECT_EQ(texelsOf(clay->deformations)[13].x, 0.0f) << "exactly at r";
    EXPECT_GT(texelsOf(clay->deformations)[12].x, 0.99f);
    clay->selectGradientPass(in, 1.0f);
    for (const vec3& d : texelsOf(clay->deformations))
        EXPECT_EQ(d.x, 0.0f) << "a drag under 1e-4";
}

TEST_F(ClayPassesGLTest, TransformsAboutThePivotMatchTheirCases)
{
    const vec3 c = clay->normOffset;
    const float pi = 3.14159265f;
    clay->rotatePass(c, vec3(0, 1, 0), pi / 2);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 v = x - c;
            return vec3(v.z, v.y, -v.x) - v;
        },
        "Rotate by a quarter about y");
    clay->scalePass(c, 0.0f);
    expectDeformations([](const vec3&, size_t) { return vec3(); }, "Scale by 0");
    ClayBrushInputs in = copiesAt({c + vec3(2, 0, 0)}, c + vec3(3, 5, 0), vec3(0, 0, 1));
    clay->scaleDirectionPass(c, in, vec3(1, 0, 0));
    expectDeformations([&](const vec3& x, size_t) { return vec3(0.5f * (x.x - c.x), 0, 0); }, "ScaleDirection");
    in = copiesAt({c + vec3(0, 2, 0)}, c + vec3(1, 2, 0), vec3(0, 0, 1));
    clay->skewPass(c, in, 0);
    expectDeformations([&](const vec3& x, size_t) { return vec3(0.5f * (x.y - c.y), 0, 0); }, "Skew");
    in = copiesAt({c + vec3(2, 0, 0)}, vec3(), vec3());
    clay->bendPass(c, in, 0, 1e-6f);
    expectDeformations([](const vec3&, size_t) { return vec3(); }, "Bend by nearly 0");
    clay->bendPass(c, in, 0, 0.5f);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 v = x - c;
            const float R = 2.0f / 0.5f, rho = v.y + R, phi = v.x / R;
            return vec3(rho * std::sin(phi) - v.x, rho * std::cos(phi) - rho, 0);
        },
        "Bend");
    clay->taperPass(c, 0, 0.0f);
    expectDeformations([](const vec3&, size_t) { return vec3(); }, "Taper by 0");
    clay->swirlPass(c, 4, 0.3f);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 v = x - c;
            const float t = 0.3f * v.y;
            return vec3((std::cos(t) - 1) * v.x + std::sin(t) * v.z, 0, (std::cos(t) - 1) * v.z - std::sin(t) * v.x);
        },
        "Swirl about y");
}

TEST_F(ClayPassesGLTest, CommitsAccumulateOrPreviewFromTheStart)
{
    const vec3 d(0.25f, -0.5f, 0.125f);
    clay->fillDeformations(d);
    clay->applyDeformationsPass();
    clay->applyDeformationsPass();
    const std::vector<vec3> twice = positionsOf(clay->positionsIndex.current);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(length(twice[i] - (start[i] + d * 2.0f)), 0.0f, TOLERANCE) << "accumulated, " << i;

    clay->restartPositions = true;
    clay->applyDeformationsPass();
    clay->applyDeformationsPass();
    const std::vector<vec3> preview = positionsOf(clay->positionsIndex.previous);
    EXPECT_EQ(positionsOf(clay->positionsIndex.current), twice) << "the current texture stays";
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(length(preview[i] - (twice[i] + d)), 0.0f, TOLERANCE) << "start + d, " << i;
}

} // namespace
} // namespace tav::test
