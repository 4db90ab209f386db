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

// Allowed absolute difference for one component, since shader and reference may round
// single-precision arithmetic differently.
constexpr float CLAY_PASS_TOLERANCE = 1e-5f;

// Smooth step on 0..1: it maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends. Callers
// clamp the argument first.
float clayS(float c) { return c * c * (3.0f - 2.0f * c); }
// Brush falloff over the distance x in radii: 1 up to the inner fraction a, then smoothly down to
// 0 at x = 1. With a = 0.4 and x = 0.7 the ratio is -0.3 / -0.6 = 0.5, so the weight is 0.5. The
// early return for a >= 1 avoids dividing by zero.
float clayRamp(float x, float a)
{
    return a >= 1.0f ? 0.0f : clayS(std::min(std::max((x - 1.0f) / (a - 1.0f), 0.0f), 1.0f));
}
float clayClamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
// Projects p on the three axes of the frame, which gives its coordinates in that frame when the
// axes are orthonormal.
vec3 clayRowTimes(const vec3& p, const mat3& f)
{
    return vec3(dot(p, f.axis(0)), dot(p, f.axis(1)), dot(p, f.axis(2)));
}

// SetUp uploads the grid, binds the vertex targets and keeps the initial positions in start. The
// references are computed from start, so expectDeformations is valid just while no pass has
// committed new positions; a test that commits compares the positions itself.
class ClayPassesGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        PolygonSoup soup = grid(4);
        // Uneven heights make the z terms of the formulas count; on a flat grid an error in them
        // could go unnoticed.
        for (size_t i = 0; i < soup.points.size(); ++i)
            soup.points[i].z = 0.1f * std::sin(float(i));
        clay = std::make_unique<Clay>(*buildMesh(soup));
        ASSERT_TRUE(clay->buildGeometry());
        // 25 records have root 5, raised to width 6, which needs 5 rows. The literals 6, 5, 25 and
        // 30 in this fixture depend on it, so a different layout ends the test here.
        ASSERT_EQ(clay->layout.vertices.width, 6);
        ASSERT_EQ(clay->layout.vertices.height, 5);
        bindVertexTargets();
        start = positionsOf(clay->positionsIndex.current);
    }

    // The passes run once for each vertex texel, so the viewport must match the 6 x 5 texture. A
    // test that has run a material pass calls this again before it writes deformations.
    void bindVertexTargets()
    {
        ASSERT_TRUE(clay->vertexTargets->enableDraw());
        glViewport(0, 0, 6, 5);
    }

    std::vector<vec3> texelsOf(Texture2D* t) const
    {
        // Room for all 30 texels. The texture is read straight into the vectors, which relies on
        // vec3 being three packed floats.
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
            // Texel i belongs to vertex i. The reference isn't called for texels 25 to 29, so it
            // may use i to index the mesh's vertices.
            const vec3 expected = i < 25 ? reference(start[i], i) : vec3();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(d[i][k], expected[k], CLAY_PASS_TOLERANCE) << what << ", texel " << i << "[" << k << "]";
        }
    }

    std::unique_ptr<Clay> clay;
    std::vector<vec3> start;
};

// One copy at the centre, or three whose spheres overlap.
ClayBrushInputs clayCopiesAt(std::vector<vec3> centres, const vec3& second, const vec3& normal)
{
    // Centres, seconds and normals are parallel arrays with one entry a copy; all the copies share
    // the same second vector and normal. The mirror mask and the frames are left for the tests
    // that need them.
    ClayBrushInputs in;
    for (const vec3& c : centres) {
        in.centres.push_back(c);
        in.seconds.push_back(second);
        in.normals.push_back(normal);
    }
    return in;
}

const std::vector<vec3> ONE_COPY = {vec3(2.1f, 1.9f, 0.0f)};
// The centres lie less than 1.05 apart, inside the radius of 1.3 used below, so some vertices are
// reached by several copies and their contributions must add up.
const std::vector<vec3> THREE_COPIES = {vec3(2.1f, 1.9f, 0.0f), vec3(1.6f, 2.4f, 0.1f), vec3(2.6f, 2.2f, -0.1f)};

// Each pass replaces the deformations left by the one before, and nothing is committed in between,
// so all the references can start from the same positions. The whole sequence runs with one copy
// and then with three.
TEST_F(ClayPassesGLTest, LocalBrushesAddTheirCopiesAndMatchTheirFormulas)
{
    const vec3 n = normalizedVec3f(vec3(0.1f, -0.2f, 1.0f)), dir(0.8f, 0.3f, 0.05f);
    const float r = 1.3f, a = 0.4f, strength = 0.7f;
    for (const auto* centres : {&ONE_COPY, &THREE_COPIES}) {
        const ClayBrushInputs in = clayCopiesAt(*centres, dir, n);
        const std::string copies = centres->size() == 1 ? "one copy" : "three copies";
        // Turns the formula for one copy into a reference that sums over the copies. The formula
        // is captured by value because the parameter is gone once sum returns, while the inputs
        // outlive the call and can be captured by reference.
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
                               // The move goes against the normal and stops at a plane 0.2 radii
                               // deep: a vertex already at that depth gets 0 from the max. At the
                               // centre it is 1.3 * 0.7 * 0.2 = 0.182.
                               const vec3 p = (x - in.centres[k]) / r, m = -in.normals[k];
                               return m * (clayRamp(length(p), a) * r * strength * std::max(0.2f - dot(p, m), 0.0f));
                           }),
                           "Sub, " + copies);
        clay->addSubDirPass(in, r, a, strength, 0.3f, true);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               // Local copies, so the inputs stay as they are whatever
                               // frameFromTwoAxes does with its arguments.
                               vec3 d = in.seconds[k], m = in.normals[k];
                               const mat3 f = frameFromTwoAxes(d, m, false, false);
                               const vec3 q = clayRowTimes(x - in.centres[k], f) / r;
                               // The chisel works in a box instead of a sphere: one radius to each
                               // side in x and y, and 0.3 radii in z.
                               const bool sx = std::fabs(q.x) <= 1, sy = std::fabs(q.y) <= 1,
                                          sz = std::fabs(q.z) <= 0.3f;
                               // Raises a vertex towards the plane at 0.3 radii, so one already on
                               // it doesn't move. At the box centre h is 0.3, giving 0.3 * 0.7 *
                               // 1.3 = 0.273 along the normal.
                               float h = std::max(0.3f * float(sx && sy) - q.z, 0.0f);
                               // Different shoulders on the two axes: full strength up to 0.2
                               // across x but up to 0.7 along y, with both falling to 0 at the box
                               // side.
                               h *= clayS(clayClamp01((std::fabs(q.x) - 1) / (0.2f - 1)))
                                   * clayS(clayClamp01((std::fabs(q.y) - 1) / (0.7f - 1))) * float(sz);
                               return in.normals[k] * (h * strength * r);
                           }),
                           "Chisel, " + copies);
        clay->creasePass(in, r, a, strength, true);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               vec3 d = in.seconds[k], m = in.normals[k];
                               const vec3 p = (x - in.centres[k]) / r;
                               const vec3 q = clayRowTimes(p, frameFromTwoAxes(d, m, false, false));
                               // The eighth power makes the groove narrow: at |q.y| = 0.1 the
                               // factor is about 0.43, at 0.5 it is about 0.004. Beyond the radius
                               // t may turn negative, but there the ramp is already 0.
                               const float t = 1.0f - std::fabs(q.y);
                               return in.normals[k]
                                   * (clayRamp(length(p), a) * clayS(clayClamp01(1.0f - std::fabs(q.x)))
                                      * std::pow(t, 8.0f) * strength * -r);
                           }),
                           "Crease, " + copies);
        clay->deformPass(in, r, a);
        expectDeformations(
            sum([&](const vec3& x, size_t k) { return in.seconds[k] * clayRamp(length((x - in.centres[k]) / r), a); }),
            "Deform, " + copies);
        clay->pinchPass(in, -0.6f, r);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const vec3 u = x - in.centres[k];
                               // Quartic falloff that reaches 0 at the radius. The negative amount
                               // pushes vertices away from the centre: at half the radius b is
                               // 0.75, so the move is 0.5625 * 0.6, about 0.34 of u.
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
                               // The part of p along the axis doesn't change in a rotation, so
                               // just the perpendicular part v enters. Subtracting 1 from the
                               // cosine turns the rotated vector into a displacement.
                               const vec3 v = p - ax * dot(p, ax);
                               return (v * (std::cos(angle) - 1) + cross(ax, v) * std::sin(angle))
                                   * ((1 - rho) * (1 - rho));
                           }),
                           "Twist, " + copies);
        clay->selectPaintPass(in, r, a, 0.8f);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               // Selection weights travel in the x channel of the deformation
                               // texture, with y and z at 0. Overlapping copies add up without a
                               // clamp, so a weight may pass 1 here.
                               return vec3(0.8f * clayRamp(length((x - in.centres[k]) / r), a), 0, 0);
                           }),
                           "Paint weights, " + copies);
        clay->selectGradientPass(in, 0.9f);
        expectDeformations(sum([&](const vec3& x, size_t k) {
                               const float s =
                                   dot(x - in.centres[k], in.seconds[k] / dot(in.seconds[0], in.seconds[0]));
                               return vec3(0.9f * (1 - clayClamp01(s)), 0, 0);
                           }),
                           "Gradient, " + copies);
    }
}

TEST_F(ClayPassesGLTest, AVertexAtTheRadiusAndAShortGradientGetNoWeight)
{
    ClayBrushInputs in = clayCopiesAt({start[12]}, vec3(1e-5f, 0, 0), vec3(0, 0, 1));
    // The radius is exactly the distance between vertices 12 and 13, which puts 13 on the rim,
    // where the ramp must give an exact 0, while 12 sits at the centre with nearly full weight.
    clay->selectPaintPass(in, length(start[13] - start[12]), 0.5f, 1.0f);
    EXPECT_EQ(texelsOf(clay->deformations)[13].x, 0.0f) << "exactly at r";
    EXPECT_GT(texelsOf(clay->deformations)[12].x, 0.99f);
    // The drag is 1e-5 long, so its squared length of 1e-10 would make the projection meaningless.
    // The pass must give zero weights instead of dividing by it.
    clay->selectGradientPass(in, 1.0f);
    for (const vec3& d : texelsOf(clay->deformations))
        EXPECT_EQ(d.x, 0.0f) << "a drag under 1e-4";
}

// The expected values are displacements, the transformed point minus the original, measured from
// the pivot c.
TEST_F(ClayPassesGLTest, TransformsAboutThePivotMatchTheirCases)
{
    const vec3 c = clay->normOffset;
    const float pi = 3.14159265f;
    clay->rotatePass(c, vec3(0, 1, 0), pi / 2);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 v = x - c;
            // A quarter turn about y takes (1, 0, 0) to (0, 0, -1); subtracting v leaves the
            // displacement.
            return vec3(v.z, v.y, -v.x) - v;
        },
        "Rotate by a quarter about y");
    // An amount of 0 moves nothing, so the argument is a change of scale and not a factor.
    clay->scalePass(c, 0.0f);
    expectDeformations([](const vec3&, size_t) { return vec3(); }, "Scale by 0");
    // In these passes the second vector is the end point of the drag, not an offset. The drag goes
    // from 2 to 3 along x, so the stretch is (3 - 2) / 2 = 0.5; its 5 units along y must be
    // ignored.
    ClayBrushInputs in = clayCopiesAt({c + vec3(2, 0, 0)}, c + vec3(3, 5, 0), vec3(0, 0, 1));
    clay->scaleDirectionPass(c, in, vec3(1, 0, 0));
    expectDeformations([&](const vec3& x, size_t) { return vec3(0.5f * (x.x - c.x), 0, 0); }, "ScaleDirection");
    in = clayCopiesAt({c + vec3(0, 2, 0)}, c + vec3(1, 2, 0), vec3(0, 0, 1));
    clay->skewPass(c, in, 0);
    expectDeformations([&](const vec3& x, size_t) { return vec3(0.5f * (x.y - c.y), 0, 0); }, "Skew");
    in = clayCopiesAt({c + vec3(2, 0, 0)}, vec3(), vec3());
    // The bend radius is the handle's distance over the angle, here 2 / 1e-6, which is too large
    // for accurate single-precision differences. The result must still be no movement.
    clay->bendPass(c, in, 0, 1e-6f);
    expectDeformations([](const vec3&, size_t) { return vec3(); }, "Bend by nearly 0");
    clay->bendPass(c, in, 0, 0.5f);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 v = x - c;
            // The x axis is wrapped on a circle of radius 4. A vertex at v = (2, 0) has phi = 0.5
            // and lands at 4 * sin 0.5 = 1.918 and 4 * cos 0.5 - 4 = -0.490, so its displacement
            // is about (-0.082, -0.490).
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
            // The angle grows with the height over the pivot, so vertices level with the pivot
            // stay in place and those below it turn the other way.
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
    // Without restartPositions the second commit builds on the first, so the offset is applied
    // twice.
    clay->applyDeformationsPass();
    const std::vector<vec3> twice = positionsOf(clay->positionsIndex.current);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(length(twice[i] - (start[i] + d * 2.0f)), 0.0f, CLAY_PASS_TOLERANCE) << "accumulated, " << i;

    // Now each commit starts from the current positions and writes to the previous texture without
    // swapping. Two commits therefore give one offset, which lets a drag be redrawn from its
    // start.
    clay->restartPositions = true;
    clay->applyDeformationsPass();
    clay->applyDeformationsPass();
    // The indices are read from the triple after the commits, because accumulating commits may
    // change which texture is current.
    const std::vector<vec3> preview = positionsOf(clay->positionsIndex.previous);
    EXPECT_EQ(positionsOf(clay->positionsIndex.current), twice) << "the current texture stays";
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(length(preview[i] - (twice[i] + d)), 0.0f, CLAY_PASS_TOLERANCE) << "start + d, " << i;
}

TEST_F(ClayPassesGLTest, TheStampKeepsItsImageAspectAndMirrorsOnMirroredCopies)
{
    // Four columns of one row each of a 4 x 2 image: the image is twice as wide as high.
    const std::vector<float> texels = {0.25f, 0, 0, 1, 0.5f, 0, 0, 1, 0.75f, 0, 0, 1, 1.0f, 0, 0, 1,
                                       0.1f,  0, 0, 1, 0.2f, 0, 0, 1, 0.3f,  0, 0, 1, 0.4f, 0, 0, 1};
    const Shared<Texture2D> image = floatImage(4, 2, texels);
    // The alpha image is global state, so it is cleared again below. Until then the local image
    // must stay alive; the checks in between are non-fatal and don't leave the test early.
    Rendering::instance().Alpha = image.object;
    const vec3 n(0, 0, 1);
    ClayBrushInputs in = clayCopiesAt({vec3(2.13f, 1.91f, 0.0f), vec3(1.87f, 2.09f, 0.0f)}, vec3(1.7f, 0.4f, 0.0f), n);
    // Bit k of the mask marks copy k, so the second copy is mirrored, matching k == 1 in the
    // reference.
    in.mirrorMask = 2;
    const float strength = 0.6f;
    for (bool centred : {true, false}) {
        clay->stampPass(in, strength, true, centred);
        // The stamp's reach is sqrt(2) times the drag's length, so the square cut at 0.707 of it
        // below has a half side of about that length, with its corners on the sphere.
        const float g = length(in.seconds[0]), reach = float(1.4142 * double(g));
        expectDeformations(
            [&](const vec3& x, size_t) {
                vec3 total;
                for (size_t k = 0; k < 2; ++k) {
                    vec3 d = in.seconds[k], m = n;
                    const bool mirrored = k == 1;
                    // The flag picks the function that builds the frame from the drag and the
                    // normal; the rest of the reference is the same for both kinds of stamp.
                    const mat3 f = centred ? frameFromTwoAxes(d, m, false, mirrored)
                                           : frameFromTwoAxesKeepFirst(d, m, false, mirrored);
                    const vec3 p = (x - in.centres[k]) / reach, q = clayRowTimes(p, f);
                    // A copy adds nothing outside its sphere or its square, but the other copy may
                    // still reach the vertex, so the loop goes on.
                    if (dot(p, p) > 1 || std::fabs(q.x) >= 0.707f || std::fabs(q.y) >= 0.707f)
                        continue;
                    // u spans the whole square, while v is scaled by 4 / 2 to keep the image's
                    // aspect. It leaves 0..1 beyond |q.y| of about 0.354, and the clamp below then
                    // repeats the edge row.
                    const float u = 0.707f * 4 / 4 * q.x + 0.5f, v = 0.707f * 4 / 2 * q.y + 0.5f;
                    const int tx = std::min(std::max(int(std::floor(u * 4)), 0), 3);
                    const int ty = std::min(std::max(int(std::floor(v * 2)), 0), 1);
                    // Takes the red channel of the nearest texel. All eight red values differ, so
                    // a swapped row or column or a wrong mirroring gives another height.
                    total = total + n * (texels[size_t(4 * (ty * 4 + tx))] * strength * g);
                }
                return total;
            },
            centred ? "centred stamp" : "stamp at the ends");
    }
    Rendering::instance().Alpha = nullptr;
    // Filled with ones first, since otherwise an untouched texture and one cleared to zero would
    // look alike.
    clay->fillDeformations(vec3(1, 1, 1));
    clay->stampPass(in, strength, true, true);
    EXPECT_EQ(texelsOf(clay->deformations)[0], vec3(1, 1, 1)) << "no alpha image: nothing drawn";
}

TEST_F(ClayPassesGLTest, DeformVolumeSpreadsTheDragByItsKernel)
{
    const vec3 drag(0.6f, 0.2f, 0.3f);
    ClayBrushInputs in = clayCopiesAt({vec3(2.1f, 1.9f, 0.0f)}, drag, vec3(0, 0, 1));
    // This pass takes a frame for each copy, which clayCopiesAt doesn't fill in.
    in.frames.push_back(basisFromAxis(drag));
    const float r = 1.6f;
    clay->deformVolumePass(in, length(drag), r);
    expectDeformations(
        [&](const vec3& x, size_t) {
            const vec3 u = x - in.centres[0];
            const float t2 = dot(u, u) / (r * r);
            if (t2 >= 1)
                return vec3();
            // A falls from 1 at the centre to 0 at the radius, and B is 0 at both ends, so the
            // move fades out without a step. At t = 0.5, A is 1 - 0.125 * 2.5 = 0.6875 and B is 3
            // / (r * r).
            const float t = std::sqrt(t2), A = 1 - t2 * t * (4 - 3 * t), B = 12 * (t - t2) / (r * r);
            const mat3& f = in.frames[0];
            const vec3 f0 = f.axis(0), f1 = f.axis(1), f2 = f.axis(2);
            // At the centre u is 0, so the B term vanishes and the vertex moves along the frame's
            // third axis by the full length of the drag.
            return (f2 * A + (cross(u, f0) * dot(u, f1) - cross(u, f1) * dot(u, f0)) * B) * (length(drag) * A);
        },
        "DeformVolume");
}

// The grid with vertex 6 fixed and vertex 12 a sharp corner (all four of its edges sharp).
class ClaySmoothGLTest : public ClayPassesGLTest {
protected:
    void SetUp() override
    {
        // Calls the base of the parent fixture, because the flags must be on the mesh before the
        // clay is built from it and uploaded.
        GLTest::SetUp();
        PolygonSoup soup = grid(4);
        for (size_t i = 0; i < soup.points.size(); ++i)
            soup.points[i].z = 0.1f * std::sin(float(i));
        auto mesh = buildMesh(soup);
        mesh->verts[6].flags |= 0x04;
        mesh->verts[12].setSharp(true);
        // Testing both ends marks both half-edges of a pair, so the crease is seen from the faces
        // on either side.
        for (size_t e = 0; e < mesh->edges.size(); ++e)
            if (mesh->edges[e].v1 == 12 || mesh->edges[e].v0 == 12)
                mesh->edges[e].setSharp(true);
        clay = std::make_unique<Clay>(*mesh);
        ASSERT_TRUE(clay->buildGeometry());
        bindVertexTargets();
        start = positionsOf(clay->positionsIndex.current);
    }
};

TEST_F(ClaySmoothGLTest, SmoothAveragesTheRingButFixedVerticesAndSharpCornersStay)
{
    const Clay& c = *clay;
    const vec3 centre(2.2f, 1.8f, 0.0f);
    const float r = 2.6f, amount = 0.6f;
    clay->smoothPass(clayCopiesAt({centre}, vec3(), vec3()), amount, r);
    expectDeformations(
        [&](const vec3& x, size_t i) {
            const MeshVertex& v = c.verts[i];
            const vec3 p = (x - centre) / r;
            // Fixed vertices and those at or beyond the radius keep their place, and the ring
            // isn't walked for them.
            if (v.hasFlag(0x04) || dot(p, p) >= 1)
                return vec3();
            const bool sharp = v.sharp();
            vec3 sum;
            int count = 0;
            // Half-edge e ends at the vertex, so its start is a neighbour. The next half-edge
            // leaves the vertex and its twin comes back in from the next face. The walk goes one
            // way, so at a border vertex it covers the whole fan just when v.e is the incoming
            // border half-edge.
            for (int e = v.e;;) {
                const MeshEdge& edge = c.edges[size_t(e)];
                // A sharp vertex averages over its sharp and border edges, a smooth one over its
                // smooth edges, so creases keep their line while the surface around them relaxes.
                if ((edge.sharp() || edge.border()) == sharp) {
                    sum = sum + start[size_t(edge.v0)];
                    ++count;
                }
                const MeshEdge& next = c.edges[size_t(edge.e1)];
                // A border has no twin to continue on, so its far end is counted here and the walk
                // stops.
                if (next.border()) {
                    sum = sum + start[size_t(next.v1)];
                    ++count;
                    break;
                }
                e = next.h;
                if (e == v.e)
                    break;
            }
            // More than two sharp edges make a corner, which has no single crease line to slide
            // along; vertex 12 has four. The test for 0 avoids dividing by an empty count.
            if (count == 0 || (sharp && count > 2))
                return vec3();
            // Moves towards the average by the amount times a falloff that is 1 at the brush
            // centre and 0 at the radius.
            return (sum / float(count) - x) * ((1 - dot(p, p)) * (1 - dot(p, p)) * amount);
        },
        "Smooth");
    const std::vector<vec3> d = texelsOf(clay->deformations);
    EXPECT_EQ(d[6], vec3()) << "fixed";
    EXPECT_EQ(d[12], vec3()) << "a sharp corner";
    EXPECT_NE(d[7], vec3());
    EXPECT_NE(d[2], vec3()) << "a border vertex moves along its border";
}

// Decoded channels: colour-alpha, light-thickness (0..8191), roughness, metalness (0..4095).
struct ClayChannels {
    float ca[4], lt[4], rm[2];
};
// Each word holds 13 bits of colour-alpha from bit 19, 13 bits of light-thickness from bit 6, and
// 6 bits of roughness or metalness at the bottom. The 12-bit roughness keeps its upper half in
// word 0 and its lower half in word 2, metalness likewise in words 1 and 3: roughness 100 is 1 in
// word 0 and 36 in word 2.
ClayChannels clayDecoded(const MaterialWords& w)
{
    ClayChannels c;
    for (int i = 0; i < 4; ++i) {
        c.ca[i] = float(w[size_t(i)] >> 19);
        c.lt[i] = float((w[size_t(i)] >> 6) & 0x1fffu);
    }
    c.rm[0] = float((w[0] & 63u) << 6 | (w[2] & 63u));
    c.rm[1] = float((w[1] & 63u) << 6 | (w[3] & 63u));
    return c;
}
// The inverse of clayDecoded. Fractions are cut off, and the masks keep a value within its field.
// Values must not be negative, so callers clamp after extrapolating.
MaterialWords clayEncoded(const ClayChannels& c)
{
    MaterialWords w{};
    const uint32_t rm[2] = {uint32_t(c.rm[0]) & 0xfffu, uint32_t(c.rm[1]) & 0xfffu};
    const uint32_t low[4] = {rm[0] >> 6, rm[1] >> 6, rm[0] & 63u, rm[1] & 63u};
    for (int i = 0; i < 4; ++i)
        w[size_t(i)] = (uint32_t(c.ca[i]) & 0x1fffu) << 19 | (uint32_t(c.lt[i]) & 0x1fffu) << 6 | low[i];
    return w;
}
// Linear mix without a clamp, so t may pass 1: mixing 10 towards 4 with t = 2 gives -2.
float clayMixed(float a, float b, float t) { return a + (b - a) * t; }

// The grid of data type 1, each corner its own material.
class ClayMaterialGLTest : public ClayPassesGLTest {
protected:
    void SetUp() override
    {
        // Skips the parent's SetUp for the same reason as the smoothing fixture: data type and
        // corner materials must be set before the upload.
        GLTest::SetUp();
        auto mesh = buildMesh(grid(4));
        mesh->setDataType(1);
        for (size_t e = 0; e < mesh->edges.size(); ++e) {
            Material m;
            m.setColorBits(int(100 * e), int(8191 - 50 * e), 4000, 3000);
            m.setLightBits(int(20 * e), 10, 8000, 77);
            m.setRoughness(int(60 * e));
            m.setMetalness(4095 - int(e));
            mesh->edgeAttributes[e] = m.words;
        }
        // Raises the first colour channel of half-edge 3 to the field's maximum of 8191 and keeps
        // the 19 bits below it. The jump against its neighbours drives the extrapolation out of
        // range.
        mesh->edgeAttributes[3][0] = (mesh->edgeAttributes[3][0] & 0x7ffffu) | 8191u << 19;
        clay = std::make_unique<Clay>(*mesh);
        ASSERT_TRUE(clay->buildGeometry());
        bindVertexTargets();
        start = positionsOf(clay->positionsIndex.current);
        before = materialsOf(clay->materialsIndex.current);
    }

    std::vector<MaterialWords> materialsOf(int index) const
    {
        // Covers the padding texels as well, so tests can check that they stay zero. The words are
        // read as one run, since a vector of four-word arrays is contiguous.
        std::vector<MaterialWords> words(size_t(clay->layout.halfEdges.texels()));
        clay->readMaterials(index, &words[0][0]);
        return words;
    }

    std::vector<MaterialWords> before;
};

TEST_F(ClayMaterialGLTest, PaintMovesTheMaskedChannelsByTheWeightClampedTo1)
{
    // Just colour, the fourth light-thickness channel and roughness are expected to move. The
    // brush carries values for alpha, the other light channels and metalness too, and those must
    // be ignored.
    const std::array<vec4, 4> brush = {vec4(8000, 200, 1000, 50), vec4(10, 20, 30, 40), vec4(1, 0, 0, 1),
                                       vec4(1000, 3000, 1, 0)};
    // With 0.5 a channel lands halfway; with 3 it must land on the brush's value, not beyond it.
    for (float weight : {0.5f, 3.0f}) {
        // A copy, because the pass swaps the clay's own triple and the old indices are needed for
        // the comparison.
        const ClayTriple triple = clay->materialsIndex;
        // The round before ended with a material pass, so the vertex targets and their viewport
        // are bound again before the weights are filled in.
        bindVertexTargets();
        clay->fillDeformations(vec3(weight, 0, 0));
        const std::vector<MaterialWords> from = materialsOf(triple.current);
        clay->materialPass(brush);
        EXPECT_EQ(clay->materialsIndex.current, triple.previous) << "painting swaps the triple";
        const std::vector<MaterialWords> after = materialsOf(clay->materialsIndex.current);
        const float w = std::min(weight, 1.0f);
        for (size_t e = 0; e < clay->edges.size(); ++e) {
            ClayChannels c = clayDecoded(from[e]);
            for (int i = 0; i < 3; ++i)
                c.ca[i] = clayMixed(c.ca[i], brush[0][i], w);
            c.lt[3] = clayMixed(c.lt[3], brush[1].w, w);
            c.rm[0] = clayMixed(c.rm[0], brush[3].x, w);
            // The comparison can be exact: for integer channels a mix by 0.5 or 1 has no rounding
            // error in float, and the fraction is then cut off.
            EXPECT_EQ(after[e], clayEncoded(c)) << "weight " << weight << ", half-edge " << e;
            EXPECT_EQ(after[e][3] >> 19, from[e][3] >> 19) << "alpha unmasked";
        }
        for (size_t e = clay->edges.size(); e < after.size(); ++e)
            EXPECT_EQ(after[e], MaterialWords{}) << "padding";
    }
}

TEST_F(ClayMaterialGLTest, SmoothingExtrapolatesWithoutSpillingIntoTheNeighbouringFields)
{
    // Smoothing doesn't clamp the weight to 1 as painting does. With 2 a channel becomes twice the
    // average minus its own value, which can leave its field's range.
    clay->fillDeformations(vec3(2.0f, 0, 0));
    clay->smoothMaterialPass();
    const std::vector<MaterialWords> after = materialsOf(clay->materialsIndex.current);
    const Clay& c = *clay;
    for (size_t e = 0; e < c.edges.size(); ++e) {
        ClayChannels sum{};
        int count = 0;
        // Starts at the first half-edge of the corner's fan, so materials are averaged within the
        // region bounded by creases and borders.
        const int startEdge = c.sharpStartEdge(int(e));
        // The limit of 64 steps keeps a broken ring from hanging the test.
        for (int k = startEdge, steps = 0; steps < 64; ++steps) {
            // Steps to the half-edge leaving the vertex, whose material belongs to the corner at
            // its far end. The average is thus taken over neighbouring corners, without the
            // corner's own value.
            k = c.edges[size_t(k)].e1;
            const ClayChannels n = clayDecoded(before[size_t(k)]);
            for (int i = 0; i < 4; ++i) {
                sum.ca[i] += n.ca[i];
                sum.lt[i] += n.lt[i];
            }
            sum.rm[0] += n.rm[0];
            sum.rm[1] += n.rm[1];
            ++count;
            const MeshEdge& edge = c.edges[size_t(k)];
            // A border or crease ends the fan after its corner has been counted; a twin equal to
            // the start means that the ring is closed. At least one corner is counted, so the
            // division below is defined.
            if (edge.border() || edge.sharp() || edge.h == startEdge)
                break;
            k = edge.h;
        }
        ClayChannels own = clayDecoded(before[e]);
        // Clamps to the field's range before encoding, since a value past it would run into the
        // bits of the neighbouring field or wrap round.
        auto extrapolate = [&](float v, float s, float hi) {
            return std::min(std::max(clayMixed(v, s / float(count), 2.0f), 0.0f), hi);
        };
        for (int i = 0; i < 4; ++i) {
            own.ca[i] = extrapolate(own.ca[i], sum.ca[i], 8191);
            own.lt[i] = extrapolate(own.lt[i], sum.lt[i], 8191);
        }
        own.rm[0] = extrapolate(own.rm[0], sum.rm[0], 4095);
        own.rm[1] = extrapolate(own.rm[1], sum.rm[1], 4095);
        const MaterialWords expected = clayEncoded(own);
        for (size_t k = 0; k < 4; ++k) {
            // One unit of tolerance, because the division by the count can round differently on
            // the GPU and the cut-off fraction then changes the integer.
            EXPECT_NEAR(double(after[e][k] >> 19), double(expected[k] >> 19), 1.0) << e << " colour " << k;
            EXPECT_NEAR(double((after[e][k] >> 6) & 0x1fffu), double((expected[k] >> 6) & 0x1fffu), 1.0) << e;
        }
        // 64 is one step of the upper six bits of metalness, so a small rounding difference
        // passes, while a spill that changes those bits by more is caught.
        EXPECT_NEAR(clayDecoded(after[e]).rm[1], own.rm[1], 64.0) << e << " metalness keeps its field";
    }
}

} // namespace
} // namespace tav::test
