// The SDF group drawing programs on the real context, through an orthographic camera looking down
// -z at groups written straight into the programs' arrays: the winning ids and depths cover the
// silhouette, the culling spheres discard a ray that misses an intersection, and a ray out of
// iterations draws its point of closest approach. The overlay program draws the bare shape
// translucent, with its ids.

#include "OpenGL/Shaders/ShaderManager.h"
#include "SDFProgramReference.h"
#include "Support/GLTest.h"
#include "Support/ReadbackTarget.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tav {
namespace {

using test::SDFGroupReference;
using test::SDFSlot;
using test::Vec3f;

constexpr int SIZE = 32;
// The camera sees x and y in [-S, S] and depth from z = S (0) to z = -S (1).
constexpr float S = 1.0f;
// Sent as the group's first id. Drawn pixels are expected to show the winning primitive's own id
// in that place instead.
constexpr int32_t OBJECT_ID = 0x70000;

// Takes the pixel's centre, where OpenGL samples: pixel 0 is at -0.96875 and pixel 31 at 0.96875.
float worldOfPixel(int i) { return ((float(i) + 0.5f) / float(SIZE) * 2.0f - 1.0f) * S; }
// Must agree with the z row of worldToScreen in draw. For example, z = 0.2 has depth 0.4.
float depthOfZ(float z) { return 0.5f - 0.5f * z / S; }

// The unit cube's 36 corners, centred on the origin.
std::vector<float> cubeTriangles()
{
    static const int faces[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    // Six faces of two triangles each make 36 corners and 108 floats. Subtracting 0.5 puts them
    // between -0.5 and 0.5, so scaling by a full extent gives a box of that size.
    std::vector<float> corners;
    for (const auto& face : faces)
        for (int k : {0, 1, 2, 0, 2, 3})
            for (int axis = 0; axis < 3; ++axis)
                corners.push_back(float(face[k][axis]) - 0.5f);
    return corners;
}

// Row 0 is the bottom of the view. Pixel (x, y) has index i = y * SIZE + x, with one depth at i
// and four ids and four normal values from 4 * i.
struct DrawnImage {
    std::vector<int32_t> ids;
    std::vector<float> depth;
    std::vector<float> normal;
};

class SDFDrawingProgramsGLTest : public test::SDFProgramsSuite<test::GLTest> {
protected:
    template <size_t N, class Field>
    static std::vector<float> floats(const SDFGroupReference& g, Field field)
    {
        // Lays one field of all slots end to end, as the array uniforms expect it. N is the number
        // of components per slot, so two transforms give 24 floats.
        std::vector<float> values;
        for (const SDFSlot& s : g.primitives)
            for (size_t k = 0; k < N; ++k)
                values.push_back(float((s.*field)[k]));
        return values;
    }
    static std::vector<int32_t> ints(const SDFGroupReference& g, std::array<int32_t, 4> SDFSlot::*field)
    {
        std::vector<int32_t> values;
        for (const SDFSlot& s : g.primitives)
            values.insert(values.end(), (s.*field).begin(), (s.*field).end());
        return values;
    }

    // Draws the group box (centre, full extent) with the group program and reads the targets back.
    DrawnImage draw(Shader* program, const SDFGroupReference& g, Vec3f centre, Vec3f extent, int iterations = 100)
    {
        // One attachment per output of the program, plus depth. The first holds the ids and the
        // third the normals.
        test::ReadbackTarget target(SIZE, {test::INT4_TARGET, test::INT4_TARGET, test::FLOAT4_TARGET}, true);
        EXPECT_TRUE(target.bind());
        // OpenGL writes no depth while the depth test is off, and the tests read the depths back.
        OpenGLManager::instance().enable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);

        EXPECT_TRUE(program->enable()) << program->name;
        const GLuint id = program->ID;
        // A name the program doesn't have gives location -1, which glUniform calls ignore without
        // an error. A misspelt name therefore shows only in the picture.
        auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
        // Two 4x3 matrices by columns, each three axes and then a zero translation. A call with
        // count 1 reads just the first twelve values.
        const float identity43[24] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        const float identity3[27] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix4x3fv(at("iMatrices"), 2, GL_FALSE, identity43);
        glUniformMatrix4x3fv(at("iWorldToModelMatrix"), 1, GL_FALSE, identity43);
        glUniformMatrix3fv(at("iNormalMatrices"), 3, GL_FALSE, identity3);
        // Without a rotation, screen-space normals keep their world axes, so a normal facing the
        // eye has a positive z.
        glUniformMatrix3fv(at("iWorldToScreenRotation"), 1, GL_FALSE, identity3);
        // Column-major: clip = (x, y, -z) / S; screen = clip / 2 + 1/2; and back.
        const float projView[16] = {1 / S, 0, 0, 0, 0, 1 / S, 0, 0, 0, 0, -1 / S, 0, 0, 0, 0, 1};
        // Maps the view to 0..1 on each axis, with z reversed: x = -1 gives 0, and z = 1 gives
        // depth 0.
        const float worldToScreen[16] = {0.5f / S, 0, 0, 0, 0, 0.5f / S, 0, 0, 0, 0, -0.5f / S, 0, 0.5f, 0.5f, 0.5f, 1};
        // The exact inverse: depth 0.4 goes back to z = -2 * 0.4 + 1 = 0.2. The march needs both
        // directions to agree, so change the two matrices together.
        const float screenToWorld[16] = {2 * S, 0, 0, 0, 0, 2 * S, 0, 0, 0, 0, -2 * S, 0, -S, -S, S, 1};
        glUniformMatrix4fv(at("iProjViewMatrix"), 1, GL_FALSE, projView);
        glUniformMatrix4fv(at("iWorldToScreen"), 1, GL_FALSE, worldToScreen);
        glUniformMatrix4fv(at("iScreenToWorld"), 1, GL_FALSE, screenToWorld);
        glUniform2f(at("iResolution"), float(SIZE), float(SIZE));
        // The 7 is looked for again in the fourth component of the normal target.
        glUniform2f(at("iRenderFlags"), 7.0f, 9.0f);
        glUniform4i(at("iObjectItemsElement"), OBJECT_ID, 5, 6, 7);
        glUniform3f(at("iOBB_center"), centre[0], centre[1], centre[2]);
        glUniform3f(at("iOBB_half_size"), extent[0], extent[1], extent[2]);
        glUniform1i(at("MAX_ITERATIONS"), iterations);
        glUniform1i(at("SDF_count"), int(g.primitives.size()));
        glUniform1i(at("BEZIER_SEGMENTS"), g.bezierSegments);
        const int n = int(g.primitives.size());
        // Uniforms keep their values between draws, so each array is written for all n slots in
        // use. The temporary vectors live until the end of their call, which is long enough
        // because OpenGL copies the data.
        glUniformMatrix4x3fv(at("SDF_transform"), n, GL_FALSE, floats<12>(g, &SDFSlot::transform).data());
        glUniform4fv(at("SDF_sphere"), n, floats<4>(g, &SDFSlot::sphere).data());
        glUniform4iv(at("SDF_ids"), n, ints(g, &SDFSlot::ids).data());
        glUniform4fv(at("SDF_dims_r"), n, floats<4>(g, &SDFSlot::dimsR).data());
        glUniform4fv(at("SDF_dims_aux"), n, floats<4>(g, &SDFSlot::dimsAux).data());
        glUniform4fv(at("SDF_step"), n, floats<4>(g, &SDFSlot::step).data());
        glUniform4iv(at("SDF_n"), n, ints(g, &SDFSlot::n).data());
        glUniform4fv(at("SDF_clip0"), n, floats<4>(g, &SDFSlot::clip0).data());
        glUniform4fv(at("SDF_clip1"), n, floats<4>(g, &SDFSlot::clip1).data());
        glUniformMatrix4fv(at("SDF_bezier"), n, GL_FALSE, floats<16>(g, &SDFSlot::bezier).data());

        const std::vector<float> corners = cubeTriangles();
        GLuint vertexArray = 0, buffer = 0;
        // A core profile context accepts attribute pointers only while a vertex array is bound.
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size() / 3));
        glDisableVertexAttribArray(0);
        // Unbinds and deletes everything made here, so that no state from this draw reaches the
        // next one.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vertexArray);
        useProgram(0);

        DrawnImage image;
        // The target is still alive and holds the picture, although the program and the buffers
        // are gone.
        image.ids = target.ints(0);
        image.normal = target.floats(2);
        image.depth = target.depths();
        return image;
    }
};

// A sphere primitive with matching culling sphere, which the tests can replace afterwards.
SDFSlot sphereAt(float x, float y, float z, float r, int32_t id)
{
    SDFSlot s;
    s.shape(0);
    s.dimsR = {r, 0, 0, 0};
    s.translated(x, y, z);
    s.ids[0] = id;
    // The fourth value is a squared radius, a little larger than the shape so that culling can't
    // cut its edge: r = 0.5 gives 0.51 * 0.51 = 0.2601.
    s.sphere = {x, y, z, (r + 0.01f) * (r + 0.01f)};
    return s;
}

// Where the ray of a pixel first meets a sphere (x, y, z, r): the front z, or nothing.
bool frontOfSphere(float px, float py, const std::array<float, 4>& sphere, float& z)
{
    const float dx = px - sphere[0], dy = py - sphere[1];
    // The square of half the chord the ray cuts through the sphere. It is negative when the ray
    // misses, and then z is left as it was.
    const float h = sphere[3] * sphere[3] - dx * dx - dy * dy;
    if (h < 0.0f)
        return false;
    // The eye looks down -z, so the front is the larger of the two solutions.
    z = sphere[2] + std::sqrt(h);
    return true;
}

TEST_F(SDFDrawingProgramsGLTest, ATwoPrimitiveGroupCoversItsSilhouetteWithTheWinningIdsAndDepths)
{
    const std::array<float, 4> left = {-0.3f, 0.0f, 0.0f, 0.5f}, right = {0.35f, 0.1f, 0.2f, 0.4f};
    SDFGroupReference g;
    g.primitives = {sphereAt(left[0], left[1], left[2], left[3], 11), sphereAt(right[0], right[1], right[2], right[3], 22)};
    // The box holds both spheres with little to spare. In x it runs from -0.8 to 0.8 and the
    // spheres from -0.8 to 0.75; in z it runs from -0.525 to 0.625 and they from -0.5 to 0.6.
    const DrawnImage image = draw(ShaderManager::instance().ShaderSDF_Uniforms, g, {0.0f, 0.0f, 0.05f},
                                  {1.6f, 1.1f, 1.15f});
    int covered = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const float px = worldOfPixel(x), py = worldOfPixel(y);
            // A missed sphere keeps a z far behind everything, so the comparison and the maximum
            // below need no case for it.
            float zLeft = -1e9f, zRight = -1e9f;
            const bool onLeft = frontOfSphere(px, py, left, zLeft), onRight = frontOfSphere(px, py, right, zRight);
            // Rays grazing a silhouette need not decide as the exact shape does.
            auto nearEdge = [&](const std::array<float, 4>& s) {
                return std::fabs(std::hypot(px - s[0], py - s[1]) - s[3]) < 0.03f;
            };
            // The band of 0.03 is about half a pixel, as a pixel is 2 / 32 = 0.0625 wide.
            if (nearEdge(left) || nearEdge(right))
                continue;
            const size_t i = size_t(y * SIZE + x);
            const std::string at = "pixel " + std::to_string(x) + ", " + std::to_string(y);
            // Where no sphere is met, the target must still hold its cleared values.
            if (!onLeft && !onRight) {
                EXPECT_EQ(image.ids[4 * i], 0) << at;
                EXPECT_EQ(image.depth[i], 1.0f) << at;
                continue;
            }
            ++covered;
            // The larger z is nearer to the eye. Above the right sphere's centre its front is at
            // 0.6, which gives depth 0.2.
            const bool rightWins = zRight > zLeft;
            EXPECT_EQ(image.ids[4 * i], rightWins ? 22 : 11) << at;
            EXPECT_EQ(image.ids[4 * i + 1], 5) << at << ": the other ids pass through";
            EXPECT_NEAR(image.depth[i], depthOfZ(std::max(zLeft, zRight)), 1e-4) << at;
            EXPECT_EQ(image.normal[4 * i + 3], 7.0f) << at;
            EXPECT_GT(image.normal[4 * i + 2], 0.0f) << at << ": the normal faces the eye";
        }
    // Counts the pixels where the geometry predicts a hit, so the checks above can't pass by
    // having skipped nearly everything.
    EXPECT_GT(covered, 200);
}

// The culling spheres decide before the march: an Intersect primitive whose sphere the ray misses
// empties what came before, even where its shape would overlap; a later Add primitive draws.
TEST_F(SDFDrawingProgramsGLTest, ARayMissingTheSphereOfAnIntersectionIsDiscardedUnlessALaterPrimitiveMeetsIt)
{
    SDFSlot big = sphereAt(0.0f, 0.0f, 0.0f, 0.7f, 1);
    // Lies wholly inside the big sphere, so by shape alone the intersection would be this whole
    // sphere.
    SDFSlot cut = sphereAt(0.0f, 0.0f, 0.0f, 0.6f, 2);
    // The sphere set below replaces the one from sphereAt: with centre y = 0.6 and radius 0.3 it
    // spans y from 0.3 to 0.9.
    cut.combine(12);
    // Its culling sphere covers the upper half of the view only.
    cut.sphere = {0.0f, 0.6f, 0.0f, 0.3f * 0.3f};
    // Keeps its own culling sphere, of radius 0.21, and comes last, so it is decided after the
    // intersection.
    SDFSlot later = sphereAt(-0.5f, -0.5f, 0.0f, 0.2f, 3);
    SDFGroupReference g;
    g.primitives = {big, cut, later};
    const DrawnImage image =
        draw(ShaderManager::instance().ShaderSDF_Uniforms, g, {0.0f, 0.0f, 0.0f}, {1.6f, 1.6f, 1.6f});

    auto idAt = [&](float wx, float wy) {
        // The reverse of worldOfPixel, cut to whole pixels: 0.5 falls in pixel 24 and -0.2 in
        // pixel 12.
        const int x = int((wx / S + 1.0f) * 0.5f * float(SIZE)), y = int((wy / S + 1.0f) * 0.5f * float(SIZE));
        return image.ids[size_t(4 * (y * SIZE + x))];
    };
    // The point is 0.1 from the culling sphere's centre. Either id will do, since both shapes are
    // there.
    EXPECT_NE(idAt(0.0f, 0.5f), 0) << "within the intersection's sphere the group draws";
    // About 0.82 from the culling sphere's centre, beyond its radius of 0.3, but only 0.28 from
    // the centre of both shapes.
    EXPECT_EQ(idAt(0.2f, -0.2f), 0) << "outside it, the ray is discarded though both shapes cover it";
    EXPECT_EQ(idAt(-0.5f, -0.5f), 3) << "the later primitive's sphere brings the ray back";
}

// With two steps the march ends away from the surface: the pixel is drawn at the nearer of its
// two sample points.
TEST_F(SDFDrawingProgramsGLTest, ARayOutOfIterationsDrawsItsClosestPoint)
{
    const std::array<float, 4> ball = {0.0f, 0.0f, 0.0f, 0.6f};
    SDFGroupReference g;
    g.primitives = {sphereAt(ball[0], ball[1], ball[2], ball[3], 4)};
    const Vec3f centre = {0.0f, 0.0f, 0.0f}, extent = {1.2f, 1.2f, 1.2f};
    const DrawnImage image = draw(ShaderManager::instance().ShaderSDF_Uniforms, g, centre, extent, 2);

    // This ray passes about 0.494 from the ball's axis and would meet its surface at z = 0.34. Two
    // steps don't get that far.
    const int x = 20, y = 22;
    const float px = worldOfPixel(x), py = worldOfPixel(y);
    // The ray runs down -z from the eye, which lies inside the box twice the group box.
    float t = 0.0f, best = 1e20f, bestZ = 0.0f;
    // The box would allow a start at 1.2, but the eye's plane at z = 1 comes first.
    const float startZ = std::min(S, centre[2] + extent[2]);
    // Repeats the march on the CPU. At z = 1 the distance is about 0.515, so the next sample is at
    // z = 0.485, where the distance is about 0.092. That second point is the closest and gives a
    // depth of about 0.258, against 0.33 for the true surface.
    for (int step = 0; step < 2; ++step) {
        const float z = startZ - t;
        const float d = test::groupValue(g, {px, py, z}).d;
        if (d < best) {
            best = d;
            bestZ = z;
        }
        t += d;
    }
    ASSERT_GT(best, 1e-3f) << "the pixel must not reach the surface in two steps";
    const size_t i = size_t(y * SIZE + x);
    EXPECT_EQ(image.ids[4 * i], 4);
    EXPECT_NEAR(image.depth[i], depthOfZ(bestZ), 1e-4);
}

TEST_F(SDFDrawingProgramsGLTest, TheOverlayProgramDrawsTheBareShapeTranslucentWithItsIds)
{
    FBO fbo(FBO::dsDepth, SIZE, SIZE);
    fbo.addTexture(Shared<Texture2D>(
        new Texture2D(SIZE, SIZE, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    // An integer texture needs the integer pixel format and nearest filtering; with linear
    // filtering it would be incomplete.
    fbo.addTexture(Shared<Texture2D>(
        new Texture2D(SIZE, SIZE, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    ASSERT_TRUE(fbo.enable());
    // Sends the program's two outputs to the two attachments. A framebuffer object draws to the
    // first one only by default.
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    glViewport(0, 0, SIZE, SIZE);
    const GLfloat noColour[4] = {0, 0, 0, 0};
    const GLint noId[4] = {0, 0, 0, 0};
    // Each attachment is cleared by the call for its type, since glClear gives undefined values in
    // an integer colour buffer.
    glClearBufferfv(GL_COLOR, 0, noColour);
    glClearBufferiv(GL_COLOR, 1, noId);
    // Uncovered pixels start at the far end, so each drawn fragment passes the depth test.
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    OpenGLManager::instance().enable(GL_DEPTH_TEST);

    Shader* program = ShaderManager::instance().ShaderSimpleSDFIds;
    ASSERT_TRUE(program->enable());
    const GLuint id = program->ID;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    // The unit cube scaled to the box of half size 0.6, then the orthographic camera.
    const float m[16] = {1.2f / S, 0, 0, 0, 0, 1.2f / S, 0, 0, 0, 0, -1.2f / S, 0, 0, 0, 0, 1};
    // The same pair of matrices as in draw. The cube's scale is in m alone, so the ray is followed
    // in unscaled units, in which the ball's radius is 0.5.
    const float modelToScreen[16] = {0.5f / S, 0, 0, 0, 0, 0.5f / S, 0, 0, 0, 0, -0.5f / S, 0, 0.5f, 0.5f, 0.5f, 1};
    const float screenToModel[16] = {2 * S, 0, 0, 0, 0, 2 * S, 0, 0, 0, 0, -2 * S, 0, -S, -S, S, 1};
    glUniformMatrix4fv(at("m"), 1, GL_FALSE, m);
    glUniformMatrix4fv(at("iModelToScreen"), 1, GL_FALSE, modelToScreen);
    glUniformMatrix4fv(at("iScreenToModel"), 1, GL_FALSE, screenToModel);
    // All four ids belong to the object here, so the first comes through as well; the first and
    // the last are checked.
    glUniform4i(at("iObjectItemsElement"), 9, 8, 7, 6);
    glUniform3i(at("ids"), 0, 0, 0);
    glUniform4f(at("dims_r"), 0.5f, 0.0f, 0.0f, 0.0f);
    glUniform4i(at("nn"), 1, 1, 1, 1);
    glUniform3f(at("iOBB_center"), 0.0f, 0.0f, 0.0f);
    // Half size 0.6 leaves 0.1 around the ball, so the box doesn't cut the silhouette.
    glUniform3f(at("iOBB_half_size"), 0.6f, 0.6f, 0.6f);
    // The colour channels pass through, but the drawn alpha depends on the angle of the surface
    // and not just on the 1 given here.
    glUniform4f(at("color"), 1.0f, 0.5f, 0.25f, 1.0f);
    glUniform2f(at("iResolution"), float(SIZE), float(SIZE));

    const std::vector<float> corners = cubeTriangles();
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size() / 3));
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    useProgram(0);

    std::vector<float> colour(size_t(SIZE * SIZE * 4)), depth(size_t(SIZE * SIZE));
    std::vector<int32_t> ids(size_t(SIZE * SIZE * 4));
    // Chooses the attachment that the next colour read comes from. The depth read further down
    // doesn't depend on it.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_FLOAT, colour.data());
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA_INTEGER, GL_INT, ids.data());
    glReadPixels(0, 0, SIZE, SIZE, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // The reads above take from the bound framebuffer, so it can be released only after them.
    fbo.disable();

    const std::array<float, 4> ball = {0.0f, 0.0f, 0.0f, 0.5f};
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const float px = worldOfPixel(x), py = worldOfPixel(y);
            const float fromAxis = std::hypot(px, py);
            // Skips the pixels at the rim, where the march and the exact sphere may disagree on a
            // hit.
            if (std::fabs(fromAxis - ball[3]) < 0.03f)
                continue;
            const size_t i = size_t(y * SIZE + x);
            const std::string where = "pixel " + std::to_string(x) + ", " + std::to_string(y);
            float z = 0.0f;
            // A miss must leave the cleared alpha and id in place.
            if (!frontOfSphere(px, py, ball, z)) {
                EXPECT_EQ(colour[4 * i + 3], 0.0f) << where;
                EXPECT_EQ(ids[4 * i], 0) << where;
                continue;
            }
            // Facing the eye the normal's z is z / r: alpha grows from 0.1 to 0.5 towards the rim.
            const float c = 1.0f - z / ball[3];
            // At 0.4 from the axis the front is at z = 0.3, so c = 1 - 0.6 = 0.4 and alpha is 0.1
            // + 0.4 * 0.16 = 0.164.
            EXPECT_NEAR(colour[4 * i + 3], 0.1f + 0.4f * c * c, 2e-3) << where;
            // Compared exactly: 0.5 has an exact float value and should arrive unchanged.
            EXPECT_EQ(colour[4 * i + 1], 0.5f) << where;
            EXPECT_NEAR(depth[i], depthOfZ(z), 1e-4) << where;
            EXPECT_EQ(ids[4 * i], 9) << where;
            EXPECT_EQ(ids[4 * i + 3], 6) << where;
        }
}

} // namespace
} // namespace tav
