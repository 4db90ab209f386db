// Immediate shapes on the real context: silhouettes of spheres, capsules, boxes and the rounded box
// against their exact outlines, box outlines lighting only the edges, the uniforms read back from
// the programs, the culling state, bones, and an element drawn in one colour. The frames go to
// shapes-*.png beside the executable.

#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"

#include "Math/Angles.h"
#include "Math/Rotation.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/Mesh/Primitives/ShapeProfiles.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The figures further down assume 64 pixels a side: pixel 32 is taken as the middle of the target,
// and 0.8 * 64 / 2 = 25.6 pixels make one world unit.
constexpr int PIXELS = GBuffer::SIZE;
// World size of one pixel under the fixture's camera (x and y scaled by 0.8 onto -1..1).
constexpr double PIXEL = 2.0 / (0.8 * PIXELS);

// Signed distance of a point of the screen plane (world x, y) to a silhouette; negative inside.
using Outline = std::function<double(double x, double y)>;

Outline circle(double cx, double cy, double r)
{
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

// Rectangle of half sizes (hx, hy) about the origin with corners rounded by r (r = 0: sharp).
Outline roundedRectangle(double hx, double hy, double r)
{
    // The half sizes are those of the core before the rounding is added. For (0.4, 0.25) and r =
    // 0.12 the point (0.52, 0) gives qx = 0.12 and the distance 0.12 + 0 - 0.12 = 0. The second
    // term is the one that counts inside the core, where both q are negative.
    return [=](double x, double y) {
        const double qx = std::fabs(x) - hx, qy = std::fabs(y) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}

// The points within r of the segment from (-h, 0) to (h, 0).
Outline stadium(double h, double r)
{
    // Clamping |x| - h at 0 makes the distance plain |y| beside the segment and the distance to
    // its nearer end beyond it.
    return [=](double x, double y) { return std::hypot(std::max(std::fabs(x) - h, 0.0), y) - r; };
}

// The screen outline of a box of half extents `half` turned by R, its faces pushed out by r: the
// convex hull of the eight projected corners, grown by r.
Outline turnedBox(const dmat3& R, const vec3& half, double r)
{
    std::vector<dvec2> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs, so 0 to 7 run through the eight corners.
        const dvec3 c((i & 1 ? 1 : -1) * double(half.x), (i & 2 ? 1 : -1) * double(half.y),
                      (i & 4 ? 1 : -1) * double(half.z));
        // The camera looks along z without perspective, so dropping z after the turn projects the
        // corner.
        const dvec3 p = transformVector(R, c);
        corners.push_back(dvec2(p.x, p.y));
    }
    // Monotone chain, counter-clockwise.
    std::sort(corners.begin(), corners.end(),
              [](const dvec2& a, const dvec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the signed area of the triangle o, a, b: positive when the path turns left.
    auto turn = [](const dvec2& o, const dvec2& a, const dvec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<dvec2> hull;
    // The first pass builds the lower chain from left to right, the second the upper chain over
    // the reversed points.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (const dvec2& p : corners) {
            // The bound start + 2 keeps the second pass from removing points of the first chain.
            // Testing with <= also drops collinear and coincident points, which appear when box
            // corners project onto each other, so no edge of zero length reaches the division
            // below.
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of a chain is the first of the other and would be stored twice.
        hull.pop_back();
        std::reverse(corners.begin(), corners.end());
    }
    // The hull is captured by value because the function is returned and outlives the local
    // vector.
    return [hull, r](double x, double y) {
        double outside = -1e9, nearest = 1e9;
        for (size_t i = 0; i < hull.size(); ++i) {
            const dvec2 a = hull[i], b = hull[(i + 1) % hull.size()];
            const dvec2 e = b - a, q = dvec2(x, y) - a;
            const double t = std::clamp(dot(q, e) / dot(e, e), 0.0, 1.0);
            nearest = std::min(nearest, length(q - e * t));
            // For a counter-clockwise hull this is the distance to the right of the edge's line. A
            // positive value for any edge means outside; the distance itself comes from the
            // nearest segment, which is also right beyond a corner.
            outside = std::max(outside, (e.y * q.x - e.x * q.y) / length(e));
        }
        return (outside > 0.0 ? nearest : -nearest) - r;
    };
}

// The inverse of the camera's mapping. Pixel 32 of 64 has its centre at (32.5 / 32 - 1) / 0.8 =
// 0.0195, half a pixel from the origin.
double pixelCentre(int i) { return ((i + 0.5) / (PIXELS / 2.0) - 1.0) / 0.8; }

// The object ids of the whole id target, bottom row first.
std::vector<int32_t> objectIds(const GBuffer&)
{
    // Four integers per pixel are read and the first kept. The parameter is unnamed because the
    // pixels come from the framebuffer bound for reading, so the target must still be bound when
    // this is called.
    std::vector<int32_t> ids(size_t(PIXELS * PIXELS * 4));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, PIXELS, PIXELS, GL_RGBA_INTEGER, GL_INT, ids.data());
    std::vector<int32_t> first(size_t(PIXELS * PIXELS));
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = ids[4 * i];
    return first;
}

// Pixels whose centre lies more than a pixel inside the outline must be drawn, those more than a
// pixel outside must not; the answer names the first that breaks the rule.
std::string coverageFaults(const GBuffer& target, const Outline& outline, int32_t object)
{
    const std::vector<int32_t> ids = objectIds(target);
    int faults = 0;
    std::string first;
    for (int y = 0; y < PIXELS; ++y)
        for (int x = 0; x < PIXELS; ++x) {
            // The band within one pixel of the outline is left untested, as rasterisation and the
            // facets of round shapes may fall on either side there.
            const double d = outline(pixelCentre(x), pixelCentre(y));
            const bool drawn = ids[size_t(y * PIXELS + x)] == object;
            if ((d < -PIXEL && !drawn) || (d > PIXEL && drawn)) {
                // Every fault is counted but only the first described, which keeps the message
                // short when a whole shape is missing.
                if (faults++ == 0)
                    first =
                        "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + (drawn ? "drawn" : "missing");
            }
        }
    return faults == 0 ? std::string() : std::to_string(faults) + " faults, first " + first;
}

// The depth the fixture's camera gives a point at height z.
float depthAt(double z) { return float((-0.5 * z + 1.0) / 2.0); }

// The shape's z axis onto world x (x onto -z): a proper rotation.
mat34 zOntoX(const dvec3& t = dvec3()) { return toMat34(dmat3{{0, 0, -1, 0, 1, 0, 1, 0, 0}}, t); }

class ShapeDrawingTest : public ElementDrawTest {
protected:
    ShapeDrawingTest() : ElementDrawTest("shapes-") {}

    // The rounded-box template is program-wide and lives on; made before the element count is taken.
    static void SetUpTestSuite() { BoxRounded::instance(); }
    // Its program goes while the context is current; the next use makes it again.
    static void TearDownTestSuite() { gCustomShaderBoxRoundedMesh.reset(); }

    void TearDown() override
    {
        // Tests change the render style and the object shader switch, which are global, so they
        // are set back here for the tests that follow.
        Rendering::instance().RenderStyle = Rendering::MATCAP;
        ObjectShadersActive = true;
        ElementDrawTest::TearDown();
    }

    static Shader* enabled(Shader* program)
    {
        // EXPECT and not ASSERT, because ASSERT can only return from a function without a value.
        // The caller receives the pointer even when it is null.
        EXPECT_TRUE(program && program->enable());
        return program;
    }

    // Four different values, so a swapped or repeated component shows in the comparison. The first
    // is the object id that the coverage checks look for.
    const InstanceIds ids = {7, 8, 9, 10};
    const Material material = redMaterial();
};

TEST_F(ShapeDrawingTest, SphereCapsuleAndBoxCoverTheirSilhouettesWithinAPixel)
{
    ShaderManager& programs = ShaderManager::instance();
    // The false means not two-sided, so culling is in force and faces turned away must vanish.
    const TRenderState culled(rtSIMPLE, false);
    struct Case {
        const char* name;
        Shader* program;
        std::function<void(const InstanceIds&, const Material&)> draw;
        Outline outline;
        dvec3 nearPoint; // on the surface facing the camera: its depth and normal (+z) are checked
    };
    const Case cases[] = {
        {"sphere", programs.ShaderRevolutionRender,
         [&](const InstanceIds& i, const Material& m) {
             drawSphere(culled, translation(dvec3(0.1, -0.05, 0)), 0.6f, i, m, 0);
         },
         circle(0.1, -0.05, 0.6), dvec3(0.1, -0.05, 0.6)},
        {"capsule", programs.ShaderRevolutionRender,
         [&](const InstanceIds& i, const Material& m) { drawCapsule(culled, zOntoX(), 0.3f, 0.5f, i, m, 0); },
         stadium(0.5, 0.3), dvec3(0, 0, 0.3)},
        {"box", programs.ShaderBoxRender,
         [&](const InstanceIds& i, const Material& m) { drawBox(culled, mat34(), vec3(0.6f, 0.35f, 0.25f), i, m, 0); },
         roundedRectangle(0.6, 0.35, 0.0), dvec3(0, 0, 0.25)},
        {"box turned", programs.ShaderBoxRender,
         [&](const InstanceIds& i, const Material& m) { drawBox(culled, zOntoX(), vec3(0.6f, 0.35f, 0.25f), i, m, 0); },
         roundedRectangle(0.25, 0.35, 0.0), dvec3(0, 0, 0.6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GBuffer target;
        // The shape calls draw with the program that is enabled at the time, so it has to be
        // enabled before each draw.
        ASSERT_TRUE(enabled(c.program));
        c.draw(ids, material);
        save(target.normals(), c.name);
        EXPECT_EQ(coverageFaults(target, c.outline, ids[0]), "");
        // World to pixel by the camera's scale: x = 0.1 gives (0.08 + 1) * 32 = 34.56, pixel 34.
        const int px = int((0.8 * c.nearPoint.x + 1.0) * PIXELS / 2.0);
        const int py = int((0.8 * c.nearPoint.y + 1.0) * PIXELS / 2.0);
        // For the sphere the near point has z = 0.6 and depth 0.35, its far side 0.65, so drawing
        // the wrong side is far outside the tolerance.
        EXPECT_NEAR(target.depth(px, py), depthAt(c.nearPoint.z), 2e-3f) << "the near side, culled from behind";
        EXPECT_GT(target.floats(2, px, py)[2], 0.95f) << "the normal faces the camera";
        EXPECT_EQ(target.ints(0, px, py), ids);
    }
}

TEST_F(ShapeDrawingTest, BoxOutlineLightsOnlyTheTwelveEdges)
{
    GBuffer target;
    Shader* program = enabled(ShaderManager::instance().ShaderBoxRenderFast);
    drawBoxOverlay(TRenderState(rtSIMPLE), mat34(), vec3(0.1f, 0.05f, 0.0f), vec3(0.5f, 0.4f, 0.3f), ids);
    save(target.normals(), "outline");

    // Seen from +z the twelve edges outline the rectangle x in -0.4..0.6, y in -0.35..0.45.
    const Outline rectangle = [](double x, double y) { return roundedRectangle(0.5, 0.4, 0.0)(x - 0.1, y - 0.05); };
    const std::vector<int32_t> lit = objectIds(target);
    int onEdges = 0;
    for (int y = 0; y < PIXELS; ++y)
        for (int x = 0; x < PIXELS; ++x) {
            // Only lit pixels are judged here, so this proves that nothing off the edges is drawn;
            // the count afterwards proves that the edges are there.
            if (lit[size_t(y * PIXELS + x)] != ids[0])
                continue;
            EXPECT_LE(std::fabs(rectangle(pixelCentre(x), pixelCentre(y))), PIXEL) << x << ", " << y;
            ++onEdges;
        }
    // About one pixel per column or row along each side: 2 (25.6 + 20.5) less the corners.
    EXPECT_GE(onEdges, 80);
    // The upper side lies at y = 0.05 + 0.4 = 0.45, which falls in pixel row 43.
    const int top = int((0.8 * 0.45 + 1.0) * PIXELS / 2.0);
    EXPECT_EQ(target.ints(0, 32, top), ids);
    EXPECT_EQ(target.flags(32, top), (1u | 8u) << 26) << "an empty flag word with the curve tag";
    EXPECT_EQ(target.ints(0, 32, 34)[0], -1) << "inside the outline";

    // A box drawn next with the same program is not moved by the outline's centre.
    GBuffer again;
    drawBox(TRenderState(rtSIMPLE), mat34(), vec3(0.5f, 0.2f, 0.2f), ids, material, 0);
    EXPECT_EQ(coverageFaults(again, roundedRectangle(0.5, 0.2, 0.0), ids[0]), "");
    // Uniforms keep their value in the program between draws. Unless drawBox writes the centre
    // itself, the outline's 0.1 would still be found here.
    float centre[3];
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "center"), centre);
    EXPECT_EQ(centre[0], 0.0f);
}

TEST_F(ShapeDrawingTest, RoundedBoxCompilesForBothPassKindsAndCoversHalfExtentsPlusRounding)
{
    const struct {
        const char* name;
        int style;
        int kind;
        bool objectShadersOn;
    } cases[] = {
        {"PBR style, opaque pass", Rendering::PBR, rtOPAQUE, true},
        {"matcap style, simple pass", Rendering::MATCAP, rtSIMPLE, true},
        {"object shaders switched off", Rendering::MATCAP, rtSIMPLE, false},
    };
    const vec3 half(0.4f, 0.25f, 0.3f);
    const float rounding = 0.12f;
    // Slot 0 is for PBR and slot 1 for matcap. The third case writes slot 1 again, so the
    // comparison at the end is between the two styles.
    Shader* programsByStyle[2] = {nullptr, nullptr};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rendering::instance().RenderStyle = c.style;
        ObjectShadersActive = c.objectShadersOn;
        GBuffer target;
        Shader* program = BoxRounded::instance().enableShader();
        ASSERT_TRUE(program && program->compiled);
        ASSERT_TRUE(program->enable());
        // OpenGL answers -1 for an output the linked program does not have, so this tells the
        // opaque variant, with its colour output at 4, from the simple one.
        EXPECT_EQ(glGetFragDataLocation(program->ID, "oColorAlpha"), c.kind == rtOPAQUE ? 4 : -1);
        drawRoundedBox(TRenderState(c.kind, false), mat34(), half, rounding, ids, material, 3);
        save(target.normals(), c.kind == rtOPAQUE ? "rounded-box-opaque" : "rounded-box-simple");

        EXPECT_EQ(coverageFaults(target, roundedRectangle(half.x, half.y, rounding), ids[0]), "");
        // The rounding is added to the half extents: the top lies at 0.3 + 0.12 = 0.42, giving the
        // depth (1 - 0.21) / 2 = 0.395.
        EXPECT_NEAR(target.depth(32, 32), depthAt(half.z + rounding), 2e-3f);
        EXPECT_GT(target.floats(2, 32, 32)[2], 0.99f);
        // The colour attachment is compared only for the opaque pass, whose program writes to it.
        if (c.kind == rtOPAQUE)
            expectNear4(target.floats(4, 32, 32), material.colorAlpha(), 1e-5f, "colour");
        float b[4];
        glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "b"), b);
        // One uniform carries both sizes: the half extents in its first three components and the
        // rounding in the fourth.
        EXPECT_EQ(vec4(b[0], b[1], b[2], b[3]), vec4(half.x, half.y, half.z, rounding));
        programsByStyle[c.style == Rendering::PBR ? 0 : 1] = program;
    }
    EXPECT_NE(programsByStyle[0], programsByStyle[1]) << "one variant per render style";
}

// Turned obliquely, every face, edge strip and corner patch shows where it belongs: the outline is
// the projected box grown by the rounding, with nothing missing inside.
TEST_F(ShapeDrawingTest, TurnedBoxesKeepTheirOutlines)
{
    // A turn of 0.7 radians about an axis with three non-zero components leaves no face parallel
    // to the screen, so several faces, strips and patches show at once.
    const dvec3 axis = normalizedVec3d(dvec3(1, 1, 0.5));
    const dmat3 R = rotationFromAxisSinCos(axis, std::sin(0.7), std::cos(0.7));
    const vec3 half(0.45f, 0.3f, 0.2f);
    const TRenderState culled(rtSIMPLE, false);
    {
        // The inner scope ends the first target before the rounded box gets its own.
        GBuffer target;
        ASSERT_TRUE(enabled(ShaderManager::instance().ShaderBoxRender));
        drawBox(culled, toMat34(R), half, ids, material, 0);
        save(target.normals(), "box-oblique");
        EXPECT_EQ(coverageFaults(target, turnedBox(R, half, 0.0), ids[0]), "");
    }
    GBuffer target;
    Shader* program = BoxRounded::instance().enableShader();
    ASSERT_TRUE(enabled(program));
    drawRoundedBox(culled, toMat34(R), half, 0.1f, ids, material, 0);
    save(target.normals(), "rounded-box-oblique");
    EXPECT_EQ(coverageFaults(target, turnedBox(R, half, 0.1), ids[0]), "");
}

// A program on the given vertex stage whose fragment stage uses every per-object uniform, so that
// each one that is sent can be read back.
Shader* probeProgram(const char* vertexFile)
{
    // A linker may remove uniforms that do not affect an output, and these would then have no
    // location to read. Adding them all into the two outputs keeps them; the drawn values have no
    // other meaning.
    const char* fragment = "uniform ivec4 ObjectItemsElement;\nuniform ivec4 iObjectItemsElement;\n"
                           "uniform vec2 RenderFlags;\nuniform vec4 ObjectColorAlpha;\nuniform vec4 ObjectLightThick;\n"
                           "uniform vec2 ObjectRoughMetal;\nflat in ivec3 vComponentPatchFace;\nin vec3 vNormal;\n"
                           "layout(location = 0) out ivec4 oIds;\nlayout(location = 2) out vec4 oNormal;\n"
                           "void main()\n{\n    oIds = ObjectItemsElement + iObjectItemsElement + "
                           "ivec4(vComponentPatchFace, 0);\n    oNormal = vec4(vNormal, RenderFlags.x + "
                           "RenderFlags.y) + ObjectColorAlpha + ObjectLightThick + vec4(ObjectRoughMetal, 0, 0);\n}\n";
    return ShaderManager::instance().programFromFileAndText(vertexFile, fragment, "", "").object;
}

// Every per-object uniform set to -7, so that the ones a draw leaves alone read back as -7.
void fillSentinels(const Shader& program)
{
    auto at = [&](const char* name) { return glGetUniformLocation(program.ID, name); };
    // Sixteen values serve the largest uniform, the 4 by 4 matrix; the smaller ones read the front
    // of the same array. glUniform writes to the current program, so the one given must be
    // enabled.
    const float minus[16] = {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7};
    glUniformMatrix4fv(at("ProjectionModelViewMatrix"), 1, GL_FALSE, minus);
    glUniformMatrix3fv(at("NormalMatrix"), 1, GL_FALSE, minus);
    glUniform4i(at("ObjectItemsElement"), -7, -7, -7, -7);
    glUniform4i(at("iObjectItemsElement"), -7, -7, -7, -7);
    glUniform2fv(at("RenderFlags"), 1, minus);
    glUniform4fv(at("ObjectColorAlpha"), 1, minus);
    glUniform4fv(at("ObjectLightThick"), 1, minus);
    glUniform2fv(at("ObjectRoughMetal"), 1, minus);
}

template <size_t N>
std::array<float, N> readFloats(const Shader& program, const char* name)
{
    // N must be the uniform's number of components, since OpenGL writes that many floats whatever
    // the size of the array.
    std::array<float, N> values{};
    glGetUniformfv(program.ID, glGetUniformLocation(program.ID, name), values.data());
    return values;
}

InstanceIds readIds(const Shader& program, const char* name)
{
    InstanceIds values{};
    glGetUniformiv(program.ID, glGetUniformLocation(program.ID, name), values.data());
    return values;
}

uint32_t bitsOf(float f)
{
    // The flag words travel as floats, and some bit patterns are NaN, which is unequal even to
    // itself. Copying the bits allows an exact comparison.
    uint32_t word;
    std::memcpy(&word, &f, sizeof word);
    return word;
}

TEST_F(ShapeDrawingTest, PerObjectUniformsReadBackByPassKindIdsAndFastOption)
{
    // The marker bit in the first id is what sends the four ids to iObjectItemsElement instead of
    // ObjectItemsElement, as the last two cases show.
    const InstanceIds handle = {HANDLE_ID | 3, 4, 5, 6};
    const InstanceIds pivot = {PIVOT_ID | 3, 4, 5, 6};
    const struct {
        const char* name;
        int kind;
        InstanceIds ids;
        bool fast;
        // Which groups of uniforms the draw must write; a group marked false must still hold -7
        // afterwards. The projection matrix has no entry because it is expected in every case.
        bool plainIds, flags, normalMatrix, materialUniforms, itemIds;
    } cases[] = {
        {"opaque", rtOPAQUE, ids, false, true, true, true, true, false},
        {"simple: no material", rtSIMPLE, ids, false, true, true, true, false, false},
        {"colour pass: the matrix alone", rtCOLOR, ids, false, false, false, false, false, false},
        {"shadow pass: the matrix alone", rtSHADOW, ids, false, false, false, false, false, false},
        {"fast: no normal matrix", rtOPAQUE, ids, true, true, true, false, true, false},
        {"tool handle id", rtOPAQUE, handle, false, false, false, false, false, true},
        {"pivot id", rtOPAQUE, pivot, false, false, false, false, false, true},
    };
    Shader* program = probeProgram(":/shaders/Mesh/vRevolution.glsl");
    ASSERT_TRUE(program && program->enable());
    // Different scales and offsets per axis, so that transposed or exchanged entries of the
    // matrices are noticed.
    const mat34 T = scaling(dvec3(1, 2, 4), dvec3(0.1, 0.2, 0.3));
    const int tag = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rendering::instance().RenderFast = c.fast;
        // Filled again for each case, just before the draw; otherwise values sent by the case
        // before would pass for values sent by this one.
        fillSentinels(*program);
        GBuffer target;
        drawSphere(TRenderState(c.kind), T, 0.25f, c.ids, material, tag);

        const std::array<float, 16> pmv = readFloats<16>(*program, "ProjectionModelViewMatrix");
        // Column by column, as OpenGL stores it. The diagonal is 0.8 * 1, 0.8 * 2 and -0.5 * 4,
        // and the translation in entries 12 to 14 is 0.08, 0.16 and -0.5 * 0.3 = -0.15.
        const float expected[16] = {0.8f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, -2.0f, 0, 0.08f, 0.16f, -0.15f, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(pmv[size_t(i)], expected[i], 1e-6f) << i;
        const InstanceIds untouched = {-7, -7, -7, -7};
        EXPECT_EQ(readIds(*program, "ObjectItemsElement"), c.plainIds ? c.ids : untouched);
        EXPECT_EQ(readIds(*program, "iObjectItemsElement"), c.itemIds ? c.ids : untouched);
        const std::array<float, 2> flags = readFloats<2>(*program, "RenderFlags");
        if (c.flags) {
            // The transform does not mirror, so front and back get the same word.
            EXPECT_EQ(bitsOf(flags[0]), material.renderFlags(false, tag));
            EXPECT_EQ(bitsOf(flags[1]), material.renderFlags(false, tag));
        } else {
            EXPECT_EQ(flags[0], -7.0f);
        }
        const std::array<float, 9> normal = readFloats<9>(*program, "NormalMatrix");
        // The inverse transpose diag(1, 1/2, 1/4) scaled to determinant 1.
        const float unitNormal[9] = {2, 0, 0, 0, 1, 0, 0, 0, 0.5f};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(normal[size_t(i)], c.normalMatrix ? unitNormal[i] : -7.0f, 1e-6f) << i;
        const std::array<float, 4> colour = readFloats<4>(*program, "ObjectColorAlpha");
        const std::array<float, 4> light = readFloats<4>(*program, "ObjectLightThick");
        const std::array<float, 2> roughMetal = readFloats<2>(*program, "ObjectRoughMetal");
        if (c.materialUniforms) {
            expectNear4(colour, material.colorAlpha(), 0.0f, "colour");
            expectNear4(light, material.lightThick(), 0.0f, "light");
            const vec2 unsignedRoughMetal = material.roughMetal(false);
            EXPECT_EQ(roughMetal[0], unsignedRoughMetal.x);
            EXPECT_EQ(roughMetal[1], unsignedRoughMetal.y);
        } else {
            EXPECT_EQ(colour[0], -7.0f);
            EXPECT_EQ(light[0], -7.0f);
            EXPECT_EQ(roughMetal[0], -7.0f);
        }
    }
}

// Drawing fast shows both sides of a two-sided shape alike, so a mirrored one counts as unmirrored.
TEST_F(ShapeDrawingTest, SimplePassMarksBackFacesOfMirroredTwoSidedShapes)
{
    Shader* program = probeProgram(":/shaders/Mesh/vRevolution.glsl");
    ASSERT_TRUE(program && program->enable());
    // One negative scale makes the determinant negative, which reverses the winding of the
    // triangles on the screen.
    const mat34 mirrored = scaling(dvec3(-1, 1, 1), dvec3());
    for (bool fast : {false, true})
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(std::string(fast ? "fast, " : "") + (flipped ? "flipped" : "not flipped"));
            Rendering::instance().RenderFast = fast;
            GBuffer target;
            drawSphere(TRenderState(rtSIMPLE, true, true, flipped), mirrored, 0.25f, ids, material, 2);
            const std::array<float, 2> flags = readFloats<2>(*program, "RenderFlags");
            // Mirroring and the flipped flag cancel each other, hence the inequality used as
            // exclusive or. Drawn slowly the mark is set when not flipped; drawn fast the
            // mirroring is ignored and it is set when flipped.
            const uint32_t front = material.renderFlags(!fast != flipped, 2);
            EXPECT_EQ(bitsOf(flags[0]), front);
            // The back face's word differs from the front's in this single bit, whichever of the
            // two has it set.
            EXPECT_EQ(bitsOf(flags[1]), front ^ 0x10u);
        }
}

TEST_F(ShapeDrawingTest, CullingFollowsTheMirroringAndTheFlippedFlag)
{
    // Included to show that the culling follows the mirroring for a handle id too, though such an
    // id changes which uniforms are sent.
    const InstanceIds handle = {HANDLE_ID, 0, 0, 0};
    const struct {
        const char* name;
        TRenderState state;
        double xScale;
        InstanceIds ids;
        bool culled;
        GLenum face;
    } cases[] = {
        {"plain", TRenderState(rtSIMPLE, false), 1, ids, true, GL_BACK},
        {"flipped", TRenderState(rtSIMPLE, false, false, true), 1, ids, true, GL_FRONT},
        {"mirrored", TRenderState(rtSIMPLE, false), -1, ids, true, GL_FRONT},
        {"mirrored and flipped", TRenderState(rtSIMPLE, false, false, true), -1, ids, true, GL_BACK},
        {"two-sided", TRenderState(rtSIMPLE, true), -1, ids, false, GL_BACK},
        {"handle id, mirrored", TRenderState(rtSIMPLE, false), -1, handle, true, GL_FRONT},
    };
    ASSERT_TRUE(enabled(ShaderManager::instance().ShaderRevolutionRender));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected state, so a draw that leaves culling alone
        // fails instead of passing by luck.
        OpenGLManager::instance().setEnabled(GL_CULL_FACE, !c.culled);
        GBuffer target;
        drawCylinder(c.state, scaling(dvec3(c.xScale, 1, 1), dvec3()), 0.3f, 0.3f, c.ids, material, 0);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.culled ? GL_TRUE : GL_FALSE);
        // The culled face matters only while culling is on, so the face entered for the two-sided
        // case is not compared.
        if (c.culled) {
            GLint face = 0;
            glGetIntegerv(GL_CULL_FACE_MODE, &face);
            EXPECT_EQ(GLenum(face), c.face);
        }
    }
}

TEST_F(ShapeDrawingTest, ProfilesAndSizesReachTheirPrograms)
{
    Shader* revolution = enabled(ShaderManager::instance().ShaderRevolutionRender);
    GBuffer target;
    drawCone(TRenderState(rtSIMPLE), mat34(), 0.5f, 0.4f, ids, material, 0);
    // Built with the same arguments as the draw, so what is read back is compared with the profile
    // itself and not with copied numbers.
    const ShapeProfile cone = coneProfile(0.5f, 0.4f);
    auto at = [&](const char* name) { return glGetUniformLocation(revolution->ID, name); };
    GLint split = -1;
    glGetUniformiv(revolution->ID, at("split_normals"), &split);
    EXPECT_EQ(split, 1) << "three points, four normals";
    float value[2];
    glGetUniformfv(revolution->ID, at("points[1]"), value);
    EXPECT_EQ(vec2(value[0], value[1]), cone.points[1]);
    glGetUniformfv(revolution->ID, at("normals[3]"), value);
    EXPECT_EQ(vec2(value[0], value[1]), cone.normals[3]);
    glGetUniformfv(revolution->ID, at("angle"), value);
    EXPECT_FLOAT_EQ(value[0], float(PI / 16));
    // The side's normal a little off the point straight up the screen: (2h, r) normalised, turned
    // to +y.
    const std::array<float, 4> side = target.floats(2, 32, 40);
    expectNear4({side[0], side[1], side[2], 0.0f}, vec4(0.0f, 0.8f / 0.9434f, 0.5f / 0.9434f, 0.0f), 0.05f, "side");

    // Turned over, the base disc faces the camera with its own normal, all the way to the rim.
    GBuffer below;
    // Half a turn about x. Two signs change, so the determinant stays 1 and the culling is not
    // reversed as it would be by a mirror.
    const mat34 over = toMat34(dmat3{{1, 0, 0, 0, -1, 0, 0, 0, -1}});
    drawCone(TRenderState(rtSIMPLE, false), over, 0.5f, 0.4f, ids, material, 0);
    save(below.normals(), "cone-base");
    // Pixel 43 has its centre at x = 0.449, close to the rim at 0.5. A normal shared with the side
    // would be tilted most clearly there.
    for (int x : {32, 38, 43})
        EXPECT_GT(below.floats(2, x, 32)[2], 0.9999f) << x;

    // Drawn with the same program right after the cone, so the value 1 must be overwritten, not
    // merely left unset.
    drawSphere(TRenderState(rtSIMPLE), mat34(), 0.5f, ids, material, 0);
    glGetUniformiv(revolution->ID, at("split_normals"), &split);
    EXPECT_EQ(split, 0) << "one normal per point";

    Shader* box = enabled(ShaderManager::instance().ShaderBoxRender);
    drawBox(TRenderState(rtSIMPLE), mat34(), vec3(0.1f, 0.2f, 0.3f), ids, material, 0);
    float half[3];
    glGetUniformfv(box->ID, glGetUniformLocation(box->ID, "half_extents"), half);
    EXPECT_EQ(vec3(half[0], half[1], half[2]), vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(ShapeDrawingTest, AnnulusFacesUpAndAFirstRadiusOfZeroFillsTheDisc)
{
    ASSERT_TRUE(enabled(ShaderManager::instance().ShaderRevolutionRender));
    GBuffer target;
    // Culling is on, so the disc being visible from +z at all shows that its front faces up.
    drawAnnulus(TRenderState(rtSIMPLE, false), mat34(), 0.0f, 0.5f, ids, material, 0);
    save(target.normals(), "disc");
    EXPECT_EQ(coverageFaults(target, circle(0, 0, 0.5), ids[0]), "");
    EXPECT_NEAR(target.floats(2, 32, 32)[2], 1.0f, 1e-3f);

    GBuffer ring;
    drawAnnulus(TRenderState(rtSIMPLE, false), mat34(), 0.25f, 0.5f, ids, material, 0);
    const Outline between = [](double x, double y) {
        const double r = std::hypot(x, y);
        // The larger of the two distances is positive beyond the outer circle and also within the
        // hole. At the origin it is 0.25, so pixels drawn there count as faults.
        return std::max(r - 0.5, 0.25 - r);
    };
    EXPECT_EQ(coverageFaults(ring, between, ids[0]), "");
}

TEST_F(ShapeDrawingTest, TwoSpheresAndBones)
{
    Shader* program = probeProgram(":/shaders/Mesh/vRevolution.glsl");
    ASSERT_TRUE(program && program->enable());
    // Both helpers read what the latest draw left in the program, so they must be called before
    // the next draw.
    auto translationOfDraw = [&] {
        const std::array<float, 16> pmv = readFloats<16>(*program, "ProjectionModelViewMatrix");
        // Undo the fixture's projection diag(0.8, 0.8, -0.5).
        return dvec3(pmv[12] / 0.8, pmv[13] / 0.8, pmv[14] / -0.5);
    };
    auto firstPoint = [&] {
        const std::array<float, 2> p = readFloats<2>(*program, "points[0]");
        return vec2(p[0], p[1]);
    };
    GBuffer target;
    const TRenderState pass(rtSIMPLE);

    EXPECT_TRUE(drawMultiSphere(pass, mat34(), 0.3f, 0.5f, 0.6f, ids, material, 0));
    // The first radius belongs to the end at +h, so the top of the profile is 0.6 + 0.3 = 0.9.
    EXPECT_NEAR(firstPoint().y, 0.9f, 1e-6f) << "the pole of the sphere at +h";
    // True means that both ends were drawn as one shape, false that a single sphere was enough.
    // Here the centres are 0.2 apart and 0.1 + 0.2 < 0.5, so the larger sphere holds the smaller.
    EXPECT_FALSE(drawMultiSphere(pass, mat34(), 0.1f, 0.5f, 0.1f, ids, material, 0));
    EXPECT_EQ(firstPoint(), vec2(0.0f, 0.5f)) << "the larger sphere alone";
    EXPECT_NEAR(translationOfDraw().z, -0.1, 1e-6) << "about its own centre, at -h";
    // At no distance the equal spheres coincide, and the degenerate cone between them must not be
    // built.
    EXPECT_FALSE(drawMultiSphere(pass, mat34(), 0.5f, 0.5f, 0.0f, ids, material, 0));

    // Ends of uniform scale 0.4 and 1.0: spheres of radius 0.2 and 0.5, 1 apart.
    const mat34 small = diagonalTransform(0.4, dvec3(0, 0.5, 0));
    const mat34 large = diagonalTransform(1.0, dvec3(0, -0.5, 0));
    EXPECT_TRUE(drawBone(pass, small, large, ids, material, 2));
    // Half the distance between the ends plus the larger radius.
    EXPECT_NEAR(firstPoint().y, 0.5f + 0.5f, 1e-6f) << "the larger end at +z";
    const std::array<float, 16> pmv = readFloats<16>(*program, "ProjectionModelViewMatrix");
    // Entry 9 is the y component of the shape's z axis after projection. It is -1 because the
    // larger end lies at y = -0.5, below the smaller.
    EXPECT_NEAR(pmv[9] / 0.8, -1.0, 1e-6) << "shape +z points to the larger end";
    EXPECT_NEAR(translationOfDraw().y, 0.0, 1e-6) << "the frame sits midway";

    // The same end twice leaves no direction for the bone's axis, so it falls back to one sphere.
    // Tag 2 enlarges it by 1.01, while tag 0 further down leaves the size exact.
    EXPECT_FALSE(drawBone(pass, large, large, ids, material, 2));
    EXPECT_NEAR(readFloats<16>(*program, "ProjectionModelViewMatrix")[0], 0.8f * 1.01f, 1e-6f)
        << "the bone tag's single sphere is a little larger";
    EXPECT_EQ(firstPoint(), vec2(0.0f, 0.5f));
    EXPECT_FALSE(drawBone(pass, large, large, ids, material, 0));
    EXPECT_NEAR(readFloats<16>(*program, "ProjectionModelViewMatrix")[0], 0.8f, 1e-6f);
    // Radius 0.1 at a distance of 0.2 from the large end: 0.1 + 0.2 < 0.5, so it lies wholly
    // inside. The sphere drawn is centred on the large end, at y = -0.5.
    const mat34 inside = diagonalTransform(0.2, dvec3(0, -0.3, 0));
    EXPECT_FALSE(drawBone(pass, inside, large, ids, material, 0)) << "the larger end holds the smaller";
    EXPECT_NEAR(translationOfDraw().y, -0.5, 1e-6);
}

TEST_F(ShapeDrawingTest, ElementColoredWritesIColorAndTheIds)
{
    FBO fbo(FBO::dsDepth, PIXELS, PIXELS);
    fbo.addTexture(
        Shared<Texture2D>(new Texture2D(PIXELS, PIXELS, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    fbo.addTexture(Shared<Texture2D>(
        new Texture2D(PIXELS, PIXELS, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    ASSERT_TRUE(fbo.bind(2));
    glViewport(0, 0, PIXELS, PIXELS);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Both attachments must be named as draw buffers; the colour and the ids are written by the
    // same draw.
    glDrawBuffers(2, both);
    const GLfloat black[4] = {0, 0, 0, 0};
    const GLint none[4] = {-1, -1, -1, -1};
    glClearBufferfv(GL_COLOR, 0, black);
    // An integer attachment needs the integer form of the clear. The value -1 stands for no
    // object, so it cannot be taken for one of the ids.
    glClearBufferiv(GL_COLOR, 1, none);
    glClear(GL_DEPTH_BUFFER_BIT);

    auto box = flatCube();
    Shader* program = enabled(ShaderManager::instance().ShaderMeshHandle);
    // The colour is given in bytes and reaches the shader divided by 255: 51 / 255 = 0.2 and 204 /
    // 255 = 0.8.
    box->drawElementColored(centred, {255, 51, 0, 204}, ids, 0);

    float colour[4];
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "iColor"), colour);
    expectNear4({colour[0], colour[1], colour[2], colour[3]}, vec4(1.0f, 0.2f, 0.0f, 0.8f), 1e-6f, "iColor");
    std::array<float, 4> pixel{};
    // glReadPixels reads the attachment selected last, so the selection changes before each switch
    // between colour and ids. The format must change with it, as integer pixels need
    // GL_RGBA_INTEGER.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    expectNear4(pixel, vec4(1.0f, 0.2f, 0.0f, 0.8f), 1e-6f, "the drawn colour");
    InstanceIds written{};
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glReadPixels(32, 32, 1, 1, GL_RGBA_INTEGER, GL_INT, written.data());
    EXPECT_EQ(written, ids);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    // The clear left alpha at 0 and the drawn colour has 0.8, so alpha alone tells whether the
    // pixel was touched.
    EXPECT_EQ(pixel[3], 0.0f) << "outside the cube";
    FBO::unbind(2);
}

} // namespace
} // namespace tav::test
