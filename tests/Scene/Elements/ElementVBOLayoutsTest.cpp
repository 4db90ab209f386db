// Layout keys, attribute layouts and program choice of the mesh and curve layers, read back from
// the real context.

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Elements/ElementVBO.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Tests that switch fast rendering or bind a mesh's vertex array change state held by singletons.
// TearDown puts both back before the base fixture's own teardown, so a test need not undo them
// itself, even when an ASSERT leaves it early.
class ElementVBOLayoutsTest : public ElementCountFixture<GLTest> {
protected:
    void TearDown() override
    {
        // A leftover true would shift the keys of the opaque, transparent and simple kinds by 512
        // in whichever test runs next.
        Rendering::instance().RenderFast = false;
        // The last mesh drawn may have left its own array bound, so the shared one is bound again
        // through the manager.
        OpenGLManager::instance().setVertexArray(sharedVertexArray);
        ElementCountFixture::TearDown();
    }
    static void setFast(bool fast) { Rendering::instance().RenderFast = fast; }
};

// A key: base + 1024 with an object shader, + 512 fast where `fast`, + 256 for data type 1 where
// `dataType`.
struct KeyRule {
    // Zero stands for a kind that has no layout of its own.
    uint32_t base;
    bool fast;
    bool dataType;
};

// The expected key, worked out apart from the code under test. For rule {1, true, true} with
// object shader, fast and data type 1 it is 1 + 1024 + 512 + 256 = 1793; with all three off it is
// 1.
uint32_t keyOf(const KeyRule& rule, bool objectShader, bool fast, bool dataType1)
{
    // Without an object shader a base of 0 must stay 0 whatever the switches say, because key 0
    // means that nothing is bound. With an object shader the same rule gives 1024, a usable key.
    if (rule.base == 0 && !objectShader)
        return 0;
    // Bases 520 and 521 already lie above 512 and have fast off, so the fast switch leaves them
    // alone; a mesh overlay of data type 1 gets 520 + 256 = 776.
    return rule.base + (objectShader ? 1024 : 0) + (rule.fast && fast ? 512 : 0)
        + (rule.dataType && dataType1 ? 256 : 0);
}

// Runs 14 kinds through both data types, both object-shader settings and both speeds: 112
// combinations, each checked for a mesh and for a curve.
TEST_F(ElementVBOLayoutsTest, LayoutKeysOfEveryKindAndSwitch)
{
    struct Row {
        int kind;
        KeyRule mesh, curve;
    };
    // Mesh and curve rules differ in two rows: an overlay has a layout for meshes but none for
    // curves, and lines use 521 for meshes but 520 for curves.
    const Row rows[] = {
        {rtOPAQUE, {1, true, true}, {1, true, true}},        {rtTRANSPARENT, {1, true, true}, {1, true, true}},
        {rtOVERLAY, {520, false, true}, {0, false, false}},  {3, {0, false, false}, {0, false, false}},
        {rtPAINTOPAQUE, {2, false, true}, {2, false, true}}, {rtPAINTTRANSPARENT, {2, false, true}, {2, false, true}},
        {6, {0, false, false}, {0, false, false}},           {rtSIMPLE, {3, true, false}, {3, true, false}},
        {rtCOLOR, {4, false, true}, {4, false, true}},       {rtDEPTH, {5, false, false}, {5, false, false}},
        {rtSHADOW, {6, false, false}, {6, false, false}},    {rtDEPTHPEEL, {7, false, false}, {7, false, false}},
        {rtLINES, {521, false, false}, {520, false, false}}, {13, {0, false, false}, {0, false, false}},
    };
    TestMesh mesh;
    SegmentCurve curve;
    for (const Row& row : rows)
        for (int dataType : {0, 1})
            for (bool objectShader : {false, true})
                for (bool fast : {false, true}) {
                    // The key depends on this global switch, so it has to be set before either key
                    // is asked for.
                    setFast(fast);
                    mesh.dataType = curve.dataType = dataType;
                    const TRenderState pass(row.kind);
                    EXPECT_EQ(mesh.vertexArrayKey(pass, objectShader), keyOf(row.mesh, objectShader, fast, dataType))
                        << "mesh kind " << row.kind << " type " << dataType << " os " << objectShader << " fast "
                        << fast;
                    EXPECT_EQ(curve.vertexArrayKey(pass, objectShader), keyOf(row.curve, objectShader, fast, dataType))
                        << "curve kind " << row.kind << " type " << dataType << " os " << objectShader << " fast "
                        << fast;
                }
}

// What one attribute location reads, as GL reports it.
struct Location {
    bool enabled = false;
    GLint type = 0;
    GLint size = 0;
    bool integer = false;
    bool normalized = false;
    GLint buffer = 0;
};

// GL keeps these values per vertex array, so the answer describes the array bound at the moment of
// the call. Call it between beginRender and the next bind.
Location locationState(GLuint index)
{
    GLint enabled = 0, type = 0, size = 0, integer = 0, normalized = 0, buffer = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    // This is the buffer recorded when the attribute pointer was set, not the one bound to
    // GL_ARRAY_BUFFER now.
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    return {enabled != 0, type, size, integer != 0, normalized != 0, buffer};
}

// Expected attribute per location: 'p' position, 'n' normal, 'i' ids, 'm' material, '-' none.
void expectLayout(const Mesh& mesh, const char* layout, const std::string& what)
{
    // Reads four characters of the layout, so a shorter text must be padded with '-', as in
    // "pi--".
    for (GLuint k = 0; k < 4; ++k) {
        const Location at = locationState(k);
        const char expected = layout[k];
        EXPECT_EQ(at.enabled, expected != '-') << what << " location " << k;
        // A location that is off has no pointer worth comparing, and one that is wrongly off was
        // already reported by the line above.
        if (expected == '-' || !at.enabled)
            continue;
        // Position in the mesh's buffer list: positions 0, normals 1, ids 2, materials 3. For
        // "pimn", location 2 must read buffer 3 and location 3 buffer 1.
        const int buffer = expected == 'p' ? 0 : expected == 'n' ? 1 : expected == 'i' ? 2 : 3;
        EXPECT_EQ(at.buffer, GLint(mesh.buffers[size_t(buffer)]->id)) << what << " location " << k;
        switch (expected) {
        case 'p': EXPECT_TRUE(at.type == GL_FLOAT && at.size == 3 && !at.integer) << what << " location " << k; break;
        // The packed format holds four components in one 32-bit word, hence size 4 for a normal.
        // Without the normalized flag the shader would receive raw integers instead of values from
        // -1 to 1.
        case 'n':
            EXPECT_TRUE(at.type == GL_INT_2_10_10_10_REV && at.size == 4 && at.normalized && !at.integer)
                << what << " location " << k;
            break;
        // Ids must reach the shader as integers. A pointer set without the integer flag would
        // convert them to floats, with the same type and size reported here.
        case 'i': EXPECT_TRUE(at.type == GL_INT && at.size == 3 && at.integer) << what << " location " << k; break;
        default: EXPECT_TRUE(at.type == GL_UNSIGNED_INT && at.size == 4 && at.integer) << what << " location " << k;
        }
    }
}

TEST_F(ElementVBOLayoutsTest, MeshLayoutsReadBackFromTheVertexArrays)
{
    struct Case {
        int kind;
        bool objectShader;
        int dataType;
        bool fast;
        const char* layout;
    };
    // Data type 1 puts the materials at location 2 and moves the normals to 3 in the opaque
    // layout, while fast drops the normals: "pin-" becomes "pimn" or "pi--". Simple ignores the
    // data type unless an object shader draws. Kind 3 has no fast variant, so its row keeps the
    // normals although fast is on.
    const Case cases[] = {
        {rtOPAQUE, false, 0, false, "pin-"},
        {rtOPAQUE, false, 0, true, "pi--"},
        {rtOPAQUE, false, 1, false, "pimn"},
        {rtTRANSPARENT, false, 1, true, "pim-"},
        {rtSIMPLE, false, 0, false, "pin-"},
        {rtSIMPLE, false, 1, true, "pi--"},
        {rtPAINTOPAQUE, false, 1, false, "pm--"},
        {rtCOLOR, false, 0, false, "p---"},
        {rtDEPTHPEEL, false, 0, false, "pi--"},
        {rtSHADOW, false, 1, false, "p---"},
        {3, true, 0, true, "pin-"},
        {rtLINES, true, 1, false, "pimn"},
    };
    for (const Case& c : cases) {
        // A new mesh for each case starts without vertex arrays, so no layout made by an earlier
        // row can be found again.
        auto mesh = buildMeshOf<Mesh>(cube(), 0, c.dataType);
        setFast(c.fast);
        const TRenderState pass(c.kind);
        // If nothing was bound, the attribute queries would describe some other array, so the test
        // stops here.
        ASSERT_TRUE(mesh->beginRender(pass, c.objectShader)) << "kind " << c.kind;
        expectLayout(*mesh, c.layout, "kind " + std::to_string(c.kind) + (c.objectShader ? " object shader" : ""));
        mesh->endRender(pass, c.objectShader);
    }
}

TEST_F(ElementVBOLayoutsTest, KindsWithoutALayoutAreSkippedUnlessAnObjectShaderDraws)
{
    auto mesh = buildMesh(cube());
    // These kinds have base 0: the key is 0 without an object shader and 1024 with one.
    for (int kind : {3, 6, 13}) {
        EXPECT_FALSE(mesh->beginRender(TRenderState(kind), false)) << kind;
        ASSERT_TRUE(mesh->beginRender(TRenderState(kind), true)) << kind;
        mesh->endRender(TRenderState(kind), true);
    }
    // The three kinds share key 1024, so the second and third find the array the first one made.
    EXPECT_EQ(mesh->vertexArrays.count(1024), 1u);
    EXPECT_EQ(mesh->vertexArrays.size(), 1u);
}

// A paint stroke switches the data type without touching the vertex arrays; the object-shader key
// of kind 7 does not change with it, yet location 2 must now read the materials.
TEST_F(ElementVBOLayoutsTest, ADataTypeSwitchLaysTheArraysOutAgain)
{
    auto mesh = buildMesh(cube());
    // With an object shader the key is 3 + 1024 = 1027 for either data type, so the key alone
    // cannot tell the old layout from the new one.
    const TRenderState pass(rtSIMPLE);
    ASSERT_TRUE(mesh->beginRender(pass, true));
    expectLayout(*mesh, "pin-", "before the switch");
    mesh->endRender(pass, true);

    mesh->dataType = 1; // as a paint stroke does, lists left as they are
    // The key gives no sign of the switch, so the dirty mark has to. Without a new layout,
    // location 2 would go on reading normals from buffer 1.
    mesh->setBuffersDirty(true);
    ASSERT_TRUE(mesh->beginRender(pass, true));
    const Location material = locationState(2);
    EXPECT_TRUE(material.integer);
    EXPECT_EQ(material.type, GLint(GL_UNSIGNED_INT));
    EXPECT_EQ(material.buffer, GLint(mesh->buffers[3]->id));
    expectLayout(*mesh, "pimn", "after the switch");
    mesh->endRender(pass, true);
}

TEST_F(ElementVBOLayoutsTest, CurvesReadPositionsAtLocationZeroInEveryDrawnKind)
{
    SegmentCurve curve({vec3(0, 0, 0), vec3(1, 0, 0)});
    // The curve's overlay rule has base 0, so there is nothing to bind and beginRender refuses.
    EXPECT_FALSE(curve.beginRender(TRenderState(rtOVERLAY), false));
    // Three different keys, 1, 3 and 520, which must agree on where the positions are.
    for (int kind : {rtOPAQUE, rtSIMPLE, rtLINES}) {
        ASSERT_TRUE(curve.beginRender(TRenderState(kind), false)) << kind;
        const Location at = locationState(0);
        EXPECT_TRUE(at.enabled && at.type == GL_FLOAT && at.size == 3) << kind;
        EXPECT_EQ(at.buffer, GLint(curve.buffers[0]->id));
        EXPECT_FALSE(locationState(1).enabled) << kind;
        curve.endRender(TRenderState(kind), false);
    }
}

TEST_F(ElementVBOLayoutsTest, ProgramChoiceByKind)
{
    const ShaderManager& p = ShaderManager::instance();
    struct Row {
        int kind;
        int dataType;
        bool fast;
        Shader* shader;
        Shader* pass;
    };
    // The last column is the item pass, null for kinds that have none. In the transparent row data
    // type 1 selects the MeshPBR pair, and in the simple rows fast selects the Fast pair.
    const Row rows[] = {
        {rtOPAQUE, 0, false, p.ShaderMeshRenderPBR, p.ShaderMeshSnakeRenderPBR},
        {rtTRANSPARENT, 1, false, p.ShaderMeshRenderMeshPBR, p.ShaderMeshSnakeRenderMeshPBR},
        {rtOVERLAY, 0, false, p.ShaderMeshRenderColorOnly, nullptr},
        {rtPAINTOPAQUE, 1, false, p.ShaderMeshRenderPaint, nullptr},
        {rtPAINTTRANSPARENT, 0, false, p.ShaderMeshRenderPaint, nullptr},
        {rtSIMPLE, 0, false, p.ShaderMeshRender, p.ShaderMeshSnakeRender},
        {rtSIMPLE, 1, true, p.ShaderMeshRenderFast, p.ShaderMeshSnakeRenderFast},
        {rtCOLOR, 0, false, p.ShaderMeshColor, nullptr},
        {rtDEPTH, 0, false, p.ShaderMeshDepthPeel, nullptr},
        {rtSHADOW, 0, false, p.ShaderMeshDepth, nullptr},
    };
    TestMesh mesh;
    for (const Row& row : rows) {
        mesh.dataType = row.dataType;
        setFast(row.fast);
        EXPECT_EQ(mesh.shaderFor(TRenderState(row.kind)), row.shader) << "kind " << row.kind;
        EXPECT_EQ(mesh.passShader(TRenderState(row.kind)), row.pass) << "kind " << row.kind;
    }
    SegmentCurve curve;
    EXPECT_EQ(curve.shaderFor(TRenderState(rtSIMPLE)), p.ShaderCurveRender);
    EXPECT_EQ(curve.shaderFor(TRenderState(rtOPAQUE)), p.ShaderCurveRenderPBR);
    EXPECT_EQ(curve.passShader(TRenderState(rtSIMPLE)), p.ShaderCurveSnakeRender);
    // Lines take the PBR snake program for a curve; simple takes the plain one.
    EXPECT_EQ(curve.passShader(TRenderState(rtLINES)), p.ShaderCurveSnakeRenderPBR);
}

TEST_F(ElementVBOLayoutsTest, AMeshPassWithoutAProgramIsAnError)
{
    TestMesh mesh;
    // Depth peeling has a layout key, 7, but no mesh program. The statement runs in a child
    // process, whose error output must match the text, so the test depends on a build in which
    // assertions are active.
    EXPECT_DEATH((void)mesh.shaderFor(TRenderState(rtDEPTHPEEL)),
                 "false && \"no mesh shader\", file Scene/Elements/ElementVBO");
}

// An element leaves its vertex array bound; a full-screen pass must not draw through it.
TEST_F(ElementVBOLayoutsTest, AttributeLessDrawsBindTheSharedVertexArray)
{
    auto mesh = buildMesh(cube());
    ASSERT_TRUE(mesh->beginRender(TRenderState(rtSIMPLE), false));
    mesh->endRender(TRenderState(rtSIMPLE), false);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    // Confirms the starting point: if the shared array were bound already, the check after the
    // quad would prove nothing.
    ASSERT_NE(GLuint(bound), sharedVertexArray);

    drawFullScreenQuad();
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), sharedVertexArray);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace tav::test
