// Generated object-shader variants on the real context: each one compiles, links and, drawn
// through the instanced pass of the element buffers, writes the G-buffer targets of its pass.
// The frames go to object-shader-*.png beside the executable.

#include "OpenGL/Shaders/ObjectShaderSource.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/Elements/ElementDrawFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tav::test {
namespace {

// Builds object-shader programs from a key and optional pieces of user code, draws a flat cube
// with them and compares single G-buffer pixels with the values handed to the draw. Both tests
// take the same path: compiledVariant makes the program, drawInstanced draws with it, and the
// GBuffer created before the draw is then read back. The shader count taken in SetUp is compared
// again in TearDown, so a program has to be destroyed before its test body ends.
class ObjectShaderVariantsTest : public ElementDrawTest {
protected:
    ObjectShaderVariantsTest() : ElementDrawTest("object-shader-") {}

    void SetUp() override
    {
        ElementDrawTest::SetUp();
        liveShaders = Shader::COUNT;
    }
    void TearDown() override
    {
        // Holds because the tests keep their programs in local unique_ptrs, which are gone by now.
        // A program kept in a fixture member would still be counted here.
        EXPECT_EQ(Shader::COUNT, liveShaders);
        ElementDrawTest::TearDown();
    }

    // The variant's program, its stages joined as the object shader joins them, compiled.
    static std::unique_ptr<Shader> compiledVariant(const ShaderCodeKey& key, const ObjectShaderParts& parts)
    {
        auto program = std::make_unique<Shader>();
        // Both stages come from the same key and parts, with only the flag differing, so what the
        // vertex stage hands over matches what the fragment stage reads. The two defines mark
        // where each stage begins in the joined text.
        program->text = "#define VERTEX_SHADER\n" + buildObjectShaderSource(true, key, parts) + "\n"
            + "#define FRAGMENT_SHADER\n" + buildObjectShaderSource(false, key, parts);
        Shader::ErrorMap errors;
        const bool compiled = program->compile(errors);
        EXPECT_TRUE(compiled) << "vertex: " << errors[Shader::VertexStage]
                              << "\nfragment: " << errors[Shader::FragmentStage]
                              << "\nlink: " << errors[Shader::LinkStage];
        // A failed compile is already reported above with the log of each stage; the null lets the
        // caller stop before it draws.
        return compiled ? std::move(program) : nullptr;
    }

    // Enables the program and draws the element through the object-shader layout.
    static void drawInstanced(Element& e, Shader& program, const TRenderState& pass, const Material& material,
                              int instances, const mat34& M)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the pixel checks after
        // the call still run and fail as well.
        ASSERT_TRUE(program.enable());
        ASSERT_TRUE(e.beginRender(pass, true));
        // The first three ids arrive in the target as given, while the -1 in fourth place is read
        // back as the element's own id.
        e.renderInstanced(pass, M, {3, 4, 5, -1}, material, 0, 0.0f, instances);
        e.endRender(pass, true);
    }

    int liveShaders = 0;
};

// Replaces the local vertex code and the main fragment code by hand-written GLSL that fills the
// same outputs. The "user code" case therefore expects the same pixels as "plain", and the
// instancing test extends these parts.
ObjectShaderParts userCode()
{
    ObjectShaderParts parts;
    parts[PartVertexMainLocal] = "lPosition = iMatrices[LOCAL] * vec4(iPosition, 1);\n"
                                 "lNormal = iNormalMatrices[LOCAL] * iNormal;";
    // The normal is turned towards the viewer on back faces, and its fourth component carries the
    // render flag of the side that is seen: x for the front, y for the back.
    parts[PartFragmentMain] = "oNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, "
                              "iRenderFlags.y);\noColorAlpha = iObjectColorAlpha;\noLightThick = "
                              "iObjectLightThick;\noRoughMetal = iObjectRoughMetal;";
    return parts;
}

// A white object over per-vertex materials of half green, so the painted colour shows as it is.
void paintPerVertex(Mesh& box, const Material& painted)
{
    box.dataType = 1;
    // One copy of the packed material for each entry of edges, so the two arrays stay equally
    // long.
    box.edgeAttributes.resize(box.edges.size(), painted.words);
    box.setBuffersDirty(true);
}

TEST_F(ObjectShaderVariantsTest, VariantsCompileLinkAndWriteTheirTargets)
{
    struct Case {
        const char* name;
        ShaderCodeKey key;
        ObjectShaderParts parts;
        bool fast;
        bool normal;   // the normal target holds the face normal
        bool material; // the colour target holds the material colour
    };
    // The flags of a case say which targets are worth reading: the two rtSIMPLE cases skip the
    // colour, and the fast case skips the normal, while ids, face and flags are checked for all of
    // them.
    const Case cases[] = {
        {"plain",
         ShaderCodeKey(ElementKindMesh, false, true, false, Rendering::MATCAP, rtOPAQUE, 0),
         {},
         false,
         true,
         true},
        {"user code", ShaderCodeKey(ElementKindMesh, false, true, false, Rendering::MATCAP, rtOPAQUE, 0), userCode(),
         false, true, true},
        {"fast without normal",
         ShaderCodeKey(ElementKindMesh, false, false, true, Rendering::MATCAP, rtOPAQUE, 0),
         {},
         true,
         false,
         true},
        {"simple pass",
         ShaderCodeKey(ElementKindMesh, false, true, false, Rendering::MATCAP, rtSIMPLE, 0),
         {},
         false,
         true,
         false},
        {"data type 1",
         ShaderCodeKey(ElementKindMesh, false, true, false, Rendering::MATCAP, rtOPAQUE, 1),
         {},
         false,
         true,
         true},
        {"skin snake",
         ShaderCodeKey(ElementKindMesh, true, true, false, Rendering::MATCAP, rtSIMPLE, 0),
         {},
         false,
         true,
         false},
    };
    const Material material = redMaterial();
    const Material white;
    // Green is 4096 against a full 8191, which is 0.50006. The check below expects 0.5 and allows
    // 3e-4, so this rounding passes.
    const Material painted(vec4(0, 4096, 0, 8191), vec4(0, 0, 0, 0), 1024.0f, 0.0f, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on the shared instance in every round, false included, so the fast case does not
        // carry over into the cases after it.
        Rendering::instance().RenderFast = c.fast;
        // A new target for each case, so pixels left by the previous variant cannot satisfy the
        // checks.
        GBuffer target;
        auto box = flatCube();
        const bool perVertex = c.key.dataType == 1;
        if (perVertex)
            paintPerVertex(*box, painted);
        std::unique_ptr<Shader> program = compiledVariant(c.key, c.parts);
        ASSERT_TRUE(program);
        const Material& drawn = perVertex ? white : material;
        drawInstanced(*box, *program, TRenderState(c.key.passKind), drawn, 1, centred);

        EXPECT_EQ(target.ints(0, 32, 32), (std::array<int32_t, 4>{3, 4, 5, box->id}));
        EXPECT_EQ(target.ints(1, 32, 32)[2], 1) << "the +z face";
        EXPECT_EQ(target.flags(32, 32), drawn.renderFlags(false, 0));
        if (c.normal) {
            const std::array<float, 4> n = target.floats(2, 32, 32);
            // The fourth component is replaced by zero before comparing, because that slot holds a
            // render flag and not a part of the normal.
            expectNear4({n[0], n[1], n[2], 0.0f}, vec4(0, 0, 1, 0), 2e-3f, "normal");
        }
        if (c.material) {
            const vec4 colour = drawn.colorAlpha();
            // The painted colour multiplies the object's own, so a white object leaves (0, 0.5, 0)
            // visible, with the alpha of the object.
            const vec4 want = perVertex ? vec4(0, 0.5f * colour.y, 0, colour.w) : colour;
            expectNear4(target.floats(4, 32, 32), want, 3e-4f, "colour");
        }
        EXPECT_EQ(target.ints(0, 2, 2)[0], -1) << "outside the cube";
    }
}

// Two instances, set apart by the user's local code: each copy writes its instance number into the
// third id, and nothing lies between them.
TEST_F(ObjectShaderVariantsTest, RenderInstancedDrawsTwoInstancesOfAGeneratedVariant)
{
    ObjectShaderParts parts = userCode();
    parts[PartVertexIOFunctions] = "flat out int vInstance;";
    // This assignment replaces the whole part, so the position and normal lines of userCode are
    // repeated. Scaling by 0.4 about the middle and moving to 0.1 or 0.9 puts the copies at x from
    // -0.1 to 0.3 and from 0.7 to 1.1, before the object matrix is applied.
    parts[PartVertexMainLocal] =
        "lPosition = iMatrices[LOCAL] * vec4(iPosition, 1);\n"
        "lPosition = (lPosition - 0.5) * 0.4 + vec3(gl_InstanceID == 0 ? 0.1 : 0.9, 0.5, 0.5);\n"
        "lNormal = iNormalMatrices[LOCAL] * iNormal;\n"
        "vInstance = gl_InstanceID;";
    // Name and type must match the vertex output for the program to link, and GLSL requires flat
    // on an integer input of the fragment stage.
    parts[PartFragmentIOFunctions] = "flat in int vInstance;";
    // Appended, so the target writes of userCode stay in place; only the third id, passed in as 5,
    // is replaced by the instance number.
    parts[PartFragmentMain] += "\noObjectItemsElement.z = vInstance;";
    GBuffer target;
    auto box = flatCube();
    const ShaderCodeKey key(ElementKindMesh, false, true, false, Rendering::MATCAP, rtOPAQUE, 0);
    std::unique_ptr<Shader> program = compiledVariant(key, parts);
    ASSERT_TRUE(program);
    drawInstanced(*box, *program, TRenderState(rtOPAQUE), redMaterial(), 2, centred);
    save(target.normals(), "two-instances");

    // The copies cover x in -0.6..-0.2 and 0.2..0.6, times 0.8 on screen.
    EXPECT_EQ(target.ints(0, 20, 32)[2], 0) << "the first instance";
    EXPECT_EQ(target.ints(0, 44, 32)[2], 1) << "the second instance";
    EXPECT_EQ(target.ints(0, 32, 32)[0], -1) << "between the copies";
    EXPECT_NEAR(target.floats(2, 44, 32)[2], 1.0f, 2e-3f) << "the copy's normal faces the camera";
}

} // namespace
} // namespace tav::test
