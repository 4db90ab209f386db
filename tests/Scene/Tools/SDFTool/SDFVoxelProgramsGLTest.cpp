// The SDF voxel programs on the real context: groups written straight into the programs' arrays
// (or the uniform block) are sampled on a small grid of slices, and every value equals the CPU
// reference: each shape, each combine code with its material weights, joints, shells, clips,
// arrays, and a bracketed group against the plain fold.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "SDFProgramReference.h"
#include "Support/GLTest.h"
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

// The grid is coarse on purpose to keep each draw cheap: pixel centres run from -1.015 to 1.055 in
// x and from -0.955 to 1.115 in y, enough to cross shapes about half a unit in size near the
// origin.
constexpr int GRID = 10;
constexpr float VOXEL = 0.23f;
const Vec3f OFFSET = {-1.13f, -1.07f, -0.61f};
// Slices are given in voxels, not units: with VOXEL and OFFSET they lie at z = -0.61, 0.08 and
// 0.54, so one passes close to the centre of a shape placed at the origin.
constexpr float SLICES[] = {0.0f, 3.0f, 5.0f};

// The point the reference is asked about must be the one the program shades. x and y get the half
// pixel of a fragment centre, z does not: pixel (0, 0) of slice 3 is (-1.015, -0.955, 0.08). The
// same VOXEL, OFFSET and slice go to the program as uniforms in draw, so a change here has to be
// made there too.
Vec3f voxelPoint(int x, int y, float slice)
{
    return {(float(x) + 0.5f) * VOXEL + OFFSET[0], (float(y) + 0.5f) * VOXEL + OFFSET[1], slice * VOXEL + OFFSET[2]};
}

// What one draw of a voxel program gives per pixel: distance, colour, light, roughness-metalness.
struct VoxelImage {
    std::vector<float> distance, color, light, roughMetal;
};

// Full 32-bit float formats keep negative distances and leave room for the 1e-4 tolerance; a
// normalized format would clamp and round them.
Shared<Texture2D> target(GLenum internalFormat, GLenum format)
{
    return Shared<Texture2D>(new Texture2D(GRID, GRID, internalFormat, format, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST));
}

// Reads from the framebuffer bound at the moment, so it has to run before draw disables its FBO.
// Row 0 is the bottom row, which is y = 0 in voxelPoint. Each row is a whole number of 4-byte
// floats, so the default pack alignment adds no padding.
std::vector<float> readColour(int attachment, GLenum format, int channels)
{
    std::vector<float> values(size_t(GRID * GRID * channels));
    glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + attachment));
    glReadPixels(0, 0, GRID, GRID, format, GL_FLOAT, values.data());
    return values;
}

// The std140 record of one slot in the block "SDFs".
void writeRecord(uint8_t* out, const SDFSlot& s)
{
    // Clearing first gives the padding bytes a defined value; the fields written below end exactly
    // at byte 256 (192 + 64).
    std::memset(out, 0, 256);
    auto put = [&](size_t offset, const void* data, size_t bytes) { std::memcpy(out + offset, data, bytes); };
    put(0, s.sphere.data(), 16);
    put(16, s.ids.data(), 16);
    const float one = 1.0f;
    // std140 starts each matrix column on a 16-byte boundary, while the slot holds its 12 floats
    // packed. Column 3, the translation, is taken from floats 9 to 11 and lands at byte 80; its
    // fourth component at byte 92 is set to 1, those of the other columns stay 0.
    for (size_t column = 0; column < 4; ++column) {
        put(32 + 16 * column, &s.transform[3 * column], 12);
        if (column == 3)
            put(32 + 16 * column + 12, &one, 4);
    }
    put(96, s.dimsR.data(), 16);
    put(112, s.dimsAux.data(), 16);
    put(128, s.step.data(), 16);
    put(144, s.n.data(), 16);
    put(160, s.clip0.data(), 16);
    put(176, s.clip1.data(), 16);
    put(192, s.bezier.data(), 64);
}

class SDFVoxelProgramsGLTest : public test::SDFProgramsSuite<test::GLTest> {
protected:
    // Lays one field of all slots end to end, the layout a glUniform*v array call reads. N has to
    // equal the component count of that call: with fewer values per slot, GL would read past the
    // end of the vector. The temporary vector lives until the end of the full call expression,
    // long enough for GL to copy it.
    template <class Value, size_t N, class Field>
    static std::vector<Value> gather(const SDFGroupReference& g, Field field)
    {
        std::vector<Value> values;
        for (const SDFSlot& s : g.primitives)
            for (size_t k = 0; k < N; ++k)
                values.push_back((s.*field)[k]);
        return values;
    }

    // Writes the group into the current program: arrays, or the block for a block program.
    void upload(const SDFGroupReference& g, GLuint program, bool block)
    {
        const int n = int(g.primitives.size());
        auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
        glUniform1i(at("SDF_count"), n);
        glUniform1i(at("BEZIER_SEGMENTS"), g.bezierSegments);
        if (block) {
            // The buffer covers the full capacity of the block, not just n records, because GL
            // wants the bound range to be at least as large as the block. Records past n stay
            // zero, and n must not exceed gMaxSDFs.
            ubo.size = gMaxSDFs * 256;
            ASSERT_TRUE(ubo.compile());
            std::vector<uint8_t> bytes(size_t(ubo.size));
            for (int i = 0; i < n; ++i)
                writeRecord(&bytes[size_t(256 * i)], g.primitives[size_t(i)]);
            ASSERT_TRUE(ubo.update(bytes.data(), int(bytes.size())));
            // Two links are needed: the program's block to binding point 0, and the buffer to the
            // same point. With either one missing the program would not read these records.
            const GLuint index = glGetUniformBlockIndex(program, "SDFs");
            ASSERT_NE(index, GL_INVALID_INDEX);
            glUniformBlockBinding(program, index, 0);
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo.ID);
        } else {
            // Twelve floats per slot form four columns of three, already column by column, so no
            // transpose is asked for.
            glUniformMatrix4x3fv(at("SDF_transform"), n, GL_FALSE, gather<float, 12>(g, &SDFSlot::transform).data());
            glUniform4fv(at("SDF_sphere"), n, gather<float, 4>(g, &SDFSlot::sphere).data());
            glUniform4iv(at("SDF_ids"), n, gather<int32_t, 4>(g, &SDFSlot::ids).data());
            glUniform4fv(at("SDF_dims_r"), n, gather<float, 4>(g, &SDFSlot::dimsR).data());
            glUniform4fv(at("SDF_dims_aux"), n, gather<float, 4>(g, &SDFSlot::dimsAux).data());
            glUniform4fv(at("SDF_step"), n, gather<float, 4>(g, &SDFSlot::step).data());
            glUniform4iv(at("SDF_n"), n, gather<int32_t, 4>(g, &SDFSlot::n).data());
            glUniform4fv(at("SDF_clip0"), n, gather<float, 4>(g, &SDFSlot::clip0).data());
            glUniform4fv(at("SDF_clip1"), n, gather<float, 4>(g, &SDFSlot::clip1).data());
            glUniformMatrix4fv(at("SDF_bezier"), n, GL_FALSE, gather<float, 16>(g, &SDFSlot::bezier).data());
        }
        // The material arrays are plain uniforms for block programs as well, so they are set
        // outside the branch. Where a program has no such active uniform, the location is -1 and
        // GL ignores the call.
        glUniform4fv(at("SDF_color"), n, gather<float, 4>(g, &SDFSlot::color).data());
        glUniform4fv(at("SDF_light"), n, gather<float, 4>(g, &SDFSlot::light).data());
        glUniform3fv(at("SDF_rough_metal_falloff"), n, gather<float, 3>(g, &SDFSlot::roughMetalFalloff).data());
        // There is one operation pair fewer than there are primitives: three primitives need two
        // entries in ops. A plain fold has none and skips the call, as &g.ops[0][0] needs at least
        // one entry.
        if (!g.ops.empty())
            glUniform2iv(at("SDF_ops"), n - 1, &g.ops[0][0]);
    }

    // Renders one slice into four float targets and reads them back. It returns a value, so its
    // checks are EXPECT and a failed one does not stop the draw.
    VoxelImage draw(Shader* program, const SDFGroupReference& g, float slice, bool block)
    {
        FBO fbo(FBO::dsNone, GRID, GRID);
        // The order of attachment fixes the numbers used later: 0 is distance, 1 colour, 2 light,
        // 3 roughness and metalness, the same as in the readColour calls.
        fbo.addTexture(target(GL_R32F, GL_RED));
        for (int i = 0; i < 3; ++i)
            fbo.addTexture(target(GL_RGBA32F, GL_RGBA));
        EXPECT_TRUE(fbo.enable());
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                  GL_COLOR_ATTACHMENT3};
        glDrawBuffers(4, buffers);
        glViewport(0, 0, GRID, GRID);
        OpenGLManager::instance().disable(GL_DEPTH_TEST);

        // Enabling comes before upload and the three glUniform calls, which all act on the current
        // program.
        EXPECT_TRUE(program->enable()) << program->name;
        upload(g, program->ID, block);
        glUniform1f(glGetUniformLocation(program->ID, "SDF_slice"), slice);
        glUniform1f(glGetUniformLocation(program->ID, "iVoxelSize"), VOXEL);
        glUniform3f(glGetUniformLocation(program->ID, "iOffset"), OFFSET[0], OFFSET[1], OFFSET[2]);
        // The four strip vertices use no vertex buffer, but a core profile context still refuses
        // to draw without a vertex array bound, so an empty one is made for this draw.
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vertexArray);
        useProgram(0);

        VoxelImage image;
        image.distance = readColour(0, GL_RED, 1);
        image.color = readColour(1, GL_RGBA, 4);
        image.light = readColour(2, GL_RGBA, 4);
        image.roughMetal = readColour(3, GL_RGBA, 4);
        fbo.disable();
        return image;
    }

    // Every voxel of every slice against the reference; with `materials` the material outputs too.
    void expectMatchesReference(Shader* program, const SDFGroupReference& g, bool materials, bool block = false)
    {
        for (float slice : SLICES) {
            const VoxelImage image = draw(program, g, slice, block);
            // The count starts again for each slice, and the loops stop at the first voxel that
            // brings it to three, so a broken program gives a short report with positions. One
            // voxel may add several failures, so the total can pass three.
            int failures = 0;
            for (int y = 0; y < GRID && failures < 3; ++y)
                for (int x = 0; x < GRID && failures < 3; ++x) {
                    const Vec3f p = voxelPoint(x, y, slice);
                    const test::SDFValueReference want = test::groupValue(g, p);
                    const size_t i = size_t(y * GRID + x);
                    const std::string at = "at (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", "
                        + std::to_string(p[2]) + ")";
                    const float got = image.distance[i];
                    // Written as a negated <= so that a NaN, for which every comparison is false,
                    // counts as a failure; a plain > would let it through.
                    if (!(std::fabs(got - want.d) <= 1e-4f)) {
                        ADD_FAILURE() << "distance " << got << " want " << want.d << " " << at;
                        ++failures;
                    }
                    if (!materials)
                        continue;
                    for (size_t k = 0; k < 4; ++k) {
                        if (!(std::fabs(image.color[4 * i + k] - want.color[k]) <= 1e-4f)
                            || !(std::fabs(image.light[4 * i + k] - want.light[k]) <= 1e-4f)) {
                            ADD_FAILURE() << "material channel " << k << " " << at;
                            ++failures;
                        }
                    }
                    // Only the first two of the four channels read are compared, as the reference
                    // holds roughness and metalness there.
                    for (size_t k = 0; k < 2; ++k)
                        if (!(std::fabs(image.roughMetal[4 * i + k] - want.roughMetal[k]) <= 1e-4f)) {
                            ADD_FAILURE() << "rough-metal " << k << " " << at;
                            ++failures;
                        }
                }
        }
    }

    ShaderManager& programs = ShaderManager::instance();
    UBO ubo;
};

// What the four dims mean depends on the shape: shape 0 takes its radius from the first and leaves
// the rest 0.
SDFSlot primitive(int shape, test::Vec4f dims)
{
    SDFSlot s;
    s.shape(shape);
    s.dimsR = dims;
    return s;
}

// A group without ops, so upload leaves SDF_ops alone.
SDFGroupReference single(const SDFSlot& s)
{
    SDFGroupReference g;
    g.primitives = {s};
    return g;
}

// A sphere, then a scaled box of a different material combined by `code` with blend radius 0.25.
SDFGroupReference pairCombinedBy(int code)
{
    SDFSlot first = primitive(0, {0.5f, 0, 0, 0});
    first.translated(-0.25f, 0.0f, 0.0f);
    first.color = {1.0f, 0.0f, 0.0f, 1.0f};
    first.light = {0.1f, 0.2f, 0.3f, 0.4f};
    first.roughMetalFalloff = {0.2f, 0.8f, 1.0f};
    SDFSlot second = primitive(2, {0.35f, 0.3f, 0.4f, 0.05f});
    // Local space is group space shrunk by 0.8 about the box centre at (0.3, 0.1, 0): scale 1.25.
    second.transform = {0.8f, 0, 0, 0, 0.8f, 0, 0, 0, 0.8f, -0.24f, -0.08f, 0.0f};
    second.dimsAux = {1.25f, 0.25f, 0, 0};
    second.ids[0] = 2;
    second.combine(code);
    second.color = {0.0f, 0.5f, 1.0f, 0.5f};
    second.light = {0.9f, 0.7f, 0.5f, 0.3f};
    second.roughMetalFalloff = {0.6f, 0.1f, 0.7f};
    SDFGroupReference g;
    g.primitives = {first, second};
    return g;
}

TEST_F(SDFVoxelProgramsGLTest, EveryShapeMatchesTheReference)
{
    const float arc8[] = {0.125f, -1.1399f, 1.5f}, arc9[] = {-0.085f, 0.68394f, -0.6f};
    // The entries stand in shape order, so an index is also the shape number; the extra parameters
    // set below rely on that. A new shape belongs at the end.
    std::vector<SDFSlot> shapes = {
        primitive(0, {0.6f, 0, 0, 0}),
        primitive(1, {0.7f, 0.4f, 0.5f, 0}),
        primitive(2, {0.6f, 0.4f, 0.5f, 0.1f}),
        primitive(3, {0.5f, 0.7f, 0, 0.1f}),
        primitive(4, {0.6f, 0.2f, 0, 0}),
        primitive(5, {0.4f, 0.1f, 0.3f, 0}),
        primitive(6, {0.3f, 0.5f, 0, 0}),
        primitive(7, {0.2f, 0.35f, 0.5f, 0}),
        primitive(8, {0.2f, 0.3f, 0.5f, 0}),
        primitive(9, {0.2f, 0.3f, 0.5f, 0}),
        primitive(10, {0.6f, 0.5f, 0.1f, 3.0f}),
        primitive(11, {0.6f, 0.5f, 0.08f, 3.0f}),
        primitive(12, {0.6f, 0.5f, 0.02f, 3.0f}),
        primitive(13, {0.5f, 0, 0, 0}),
        primitive(14, {0.5f, 0.15f, 2.0f, 0}),
    };
    // The two arc shapes keep three extra floats at the start of bezier, and the remaining floats
    // stay as the slot had them.
    std::memcpy(shapes[8].bezier.data(), arc8, sizeof arc8);
    std::memcpy(shapes[9].bezier.data(), arc9, sizeof arc9);
    shapes[11].clip0[3] = 0.1f;
    shapes[11].clip1[3] = 0.05f;
    shapes[12].clip0[3] = 0.1f;
    shapes[12].clip1[3] = 0.06f;
    shapes[13].bezier = {-0.6f, 0, 0, 0.1f, -0.2f, 0.5f, 0, 0.2f, 0.2f, -0.5f, 0.1f, 0.2f, 0.6f, 0, 0, 0.1f};
    for (const SDFSlot& s : shapes) {
        SCOPED_TRACE("shape " + std::to_string(s.ids[1]));
        expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, single(s), false);
    }
}

TEST_F(SDFVoxelProgramsGLTest, EveryCombineCodeMatchesTheReferenceWithItsMaterialWeights)
{
    for (int code = 0; code < 24; ++code) {
        SCOPED_TRACE("combine code " + std::to_string(code));
        SDFGroupReference g = pairCombinedBy(code);
        expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, g, false);
        // upload never looks at pbr; it only reaches the reference. It is set before the material
        // pass so that the reference is evaluated for the same kind of program as the one drawn.
        g.pbr = true;
        expectMatchesReference(programs.ShaderSDF_Voxel_PBR_Uniforms, g, true);
    }
}

// The block programs read the same primitives from their std140 records.
TEST_F(SDFVoxelProgramsGLTest, TheBlockProgramsReadTheRecordsAsTheArrays)
{
    for (int code : {0, 10, 16, 19}) {
        SCOPED_TRACE("combine code " + std::to_string(code));
        SDFGroupReference g = pairCombinedBy(code);
        // Repeating the second primitive twice, 0.5 apart in x, makes the result depend on the
        // step and n records at bytes 128 and 144 too, where a wrong offset would otherwise go
        // unseen.
        g.primitives[1].arrayKind(1);
        g.primitives[1].n = {2, 1, 1, 1};
        g.primitives[1].step = {0.5f, 0, 0, 0};
        expectMatchesReference(programs.ShaderSDF_Voxel_UBO, g, false, true);
        g.pbr = true;
        expectMatchesReference(programs.ShaderSDF_Voxel_PBR_UBO, g, true, true);
    }
}

TEST_F(SDFVoxelProgramsGLTest, JointsMatchTheReferenceAndReplaceTheValueOfAnIntersection)
{
    // Three joints on two combine codes give six groups, each built afresh so that no joint
    // carries over.
    for (int joint = 1; joint <= 3; ++joint)
        for (int code : {0, 12}) {
            SCOPED_TRACE("joint " + std::to_string(joint) + " code " + std::to_string(code));
            SDFGroupReference g = pairCombinedBy(code);
            g.primitives[1].joint(joint, 0.05f, 0.08f);
            expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, g, false);
        }
}

TEST_F(SDFVoxelProgramsGLTest, ShellsAndClipsBeforeAndAfterTheShellMatchTheReference)
{
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("shell " + std::to_string(mode));
        SDFSlot s = primitive(2, {0.6f, 0.4f, 0.5f, 0.05f});
        s.shell(mode, 0.1f);
        // The unclipped check has to come first: the same slot is clipped in the loop below, and
        // nothing takes the clip off again.
        expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, single(s), false);
        for (int bits : {1, 3}) {
            SCOPED_TRACE("clip bits " + std::to_string(bits));
            s.clip(bits, {0.3f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f});
            expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, single(s), false);
        }
    }
}

TEST_F(SDFVoxelProgramsGLTest, LimitedAndCircularArraysMatchTheReference)
{
    SDFSlot linear = primitive(0, {0.2f, 0, 0, 0});
    linear.arrayKind(1);
    // Three copies in x and two in y, 0.7 and 0.6 apart: spheres of radius 0.2 keep gaps of 0.3
    // and 0.2, so the field between copies is tested as well.
    linear.n = {3, 2, 1, 1};
    linear.step = {0.7f, 0.6f, 0.0f, 0.0f};
    expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, single(linear), false);

    const float angle = 6.2831855f * 0.8f;
    for (int kind : {2, 4, 6}) {
        SCOPED_TRACE("circular kind " + std::to_string(kind));
        SDFSlot ring = primitive(2, {0.15f, 0.1f, 0.05f, 0.0f});
        ring.arrayKind(kind);
        ring.n = {1, 1, 1, 4};
        // Four copies share 0.8 of a turn, 72 degrees each. The second value is 144 + 180 = 324
        // degrees, the middle of the 72 degree gap that an arc from 0 to 288 degrees leaves open.
        ring.step = {angle / 4.0f, angle / 2.0f + 3.14159265f, 0.0f, 0.6f};
        expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, single(ring), false);
    }
}

// A box minus the union of two spheres: bracketed, the second sphere is cut away with the first;
// folded, it is added back after the cut.
TEST_F(SDFVoxelProgramsGLTest, ABracketedSubtractionDiffersFromTheFoldAsItShould)
{
    SDFGroupReference g;
    SDFSlot a = primitive(2, {0.8f, 0.4f, 0.4f, 0.0f});
    SDFSlot b = primitive(0, {0.3f, 0, 0, 0});
    b.translated(-0.3f, 0.0f, 0.0f);
    b.combine(9);
    b.ids[0] = 2;
    SDFSlot c = primitive(0, {0.3f, 0, 0, 0});
    c.translated(0.4f, 0.0f, 0.0f);
    c.ids[0] = 3;
    g.primitives = {a, b, c};
    // Copied before the operations are set, so g stays the plain fold and both groups hold the
    // same three primitives.
    SDFGroupReference bracketed = g;
    bracketed.ops = {{{2, 2}}, {{2, 1}}};
    expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms, g, false);
    expectMatchesReference(programs.ShaderSDF_Voxel_Uniforms_Ops, bracketed, false);
    bracketed.pbr = true;
    expectMatchesReference(programs.ShaderSDF_Voxel_PBR_Uniforms_Ops, bracketed, true);

    // These two checks use the reference alone and show that the groups really differ, so matching
    // both says something about the programs. The point is the centre of C, 0.3 deep: a union with
    // C gives at most -0.3, while cutting C away gives at least 0.3.
    const Vec3f insideC = {0.4f, 0.0f, 0.0f};
    EXPECT_LT(test::groupValue(g, insideC).d, -0.2f) << "the fold adds C back";
    EXPECT_GT(test::groupValue(bracketed, insideC).d, 0.2f) << "the bracket cuts C away";
}

} // namespace
} // namespace tav
