// The draw passes of the element layer on the real context: a unit cube drawn into a G-buffer of
// id, component, normal and material targets, its uniforms and culling read back, the item pass's
// two copies and a curve's lines. The frames go to element-passes.png beside the executable.

#include "Math/Matrix4.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/FlatBones.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace tav::test {
namespace {

// A GBuffer has to exist before anything is drawn, because its constructor binds and clears the
// target. The centred cube reaches 0.5 * 0.8 * 32 = 12.8 pixels to each side of the middle, so it
// covers about 19.2 to 44.8 in x and y: pixel 32 is inside it and pixel 2 outside.
class ElementVBODrawTest : public ElementDrawTest {
protected:
    ElementVBODrawTest() : ElementDrawTest("element-passes-") {}

    // Enables the pass's program and draws the element once with the plain pass.
    static void draw(Element& e, Shader* program, const TRenderState& pass, const mat34& M, const Material& material,
                     const InstanceIds& ids = {3, 4, 5, -1})
    {
        // A failed ASSERT leaves only this helper; the calling test runs on with nothing drawn.
        // The program's uniforms and the culling state are read back after the return, so they
        // have to outlast endRender.
        ASSERT_TRUE(program && program->enable());
        ASSERT_TRUE(e.beginRender(pass, false));
        e.render(pass, M, ids, material, 0, 0.0f);
        e.endRender(pass, false);
    }
};

TEST_F(ElementVBODrawTest, OpaquePassWritesIdsComponentsNormalFlagsAndMaterial)
{
    GBuffer target;
    auto box = flatCube();
    const Material material = redMaterial();
    draw(*box, box->shaderFor(TRenderState(rtOPAQUE)), TRenderState(rtOPAQUE), centred, material);
    save(target.normals(), "opaque");

    EXPECT_EQ(target.ints(0, 32, 32), (std::array<int32_t, 4>{3, 4, 5, box->id})) << "own id for -1";
    const std::array<int32_t, 4> cpf = target.ints(1, 32, 32);
    EXPECT_EQ(cpf[0], 0);
    EXPECT_EQ(cpf[2], 1) << "the +z face";
    const std::array<float, 4> n = target.floats(2, 32, 32);
    EXPECT_NEAR(n[0], 0.0f, 1e-3f);
    EXPECT_NEAR(n[1], 0.0f, 1e-3f);
    EXPECT_NEAR(n[2], 1.0f, 1e-3f);
    EXPECT_EQ(target.flags(32, 32), material.renderFlags(false, 0));
    const vec2 rm = material.roughMetal(false);
    expectNear4(target.floats(3, 32, 32), vec4(rm.x, rm.y, 0, 0), 1e-5f, "roughness-metalness");
    expectNear4(target.floats(4, 32, 32), material.colorAlpha(), 1e-5f, "colour");
    expectNear4(target.floats(5, 32, 32), material.lightThick(), 1e-5f, "light");
    EXPECT_EQ(target.ints(0, 2, 2)[0], -1) << "outside the cube";
}

TEST_F(ElementVBODrawTest, UniformsOfThePlainPassReadBack)
{
    GBuffer target;
    auto box = buildMesh(cube());
    box->normScale = 2.0f; // the normalisation halves the stored points first
    const mat34 M = scaling(dvec3(2, 3, 4), dvec3(0.1, 0.2, 0.3));
    Shader* program = ShaderManager::instance().ShaderMeshRender;
    const TRenderState pass(rtSIMPLE, true, true, false);
    draw(*box, program, pass, M, redMaterial());

    float pmv[16], normal[9], flags[2];
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "ProjectionModelViewMatrix"), pmv);
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "NormalMatrix"), normal);
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "RenderFlags"), flags);
    // W = diag(1, 1.5, 2) with translation (0.1, 0.2, 0.3), then the projection.
    const float expected[16] = {0.8f, 0, 0, 0, 0, 1.2f, 0, 0, 0, 0, -1.0f, 0, 0.08f, 0.16f, -0.15f, 1};
    // The matrix comes back column by column, so the translation sits in elements 12 to 14: 0.8 *
    // 0.1 = 0.08, 0.8 * 0.2 = 0.16 and -0.5 * 0.3 = -0.15.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pmv[i], expected[i], 1e-6f) << i;
    // Inverse transpose diag(1, 2/3, 1/2), scaled to determinant 1 (times the cube root of 3).
    const float k = std::cbrt(3.0f);
    // The determinant before scaling is 1 * 2/3 * 1/2 = 1/3; a factor k on all three axes
    // multiplies it by k^3 = 3, which gives 1.
    const float normalDiagonal[3] = {k, k * 2.0f / 3.0f, k * 0.5f};
    // Elements 0, 4 and 8 are the diagonal.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(normal[4 * i], normalDiagonal[i], 1e-5f) << i;
    uint32_t words[2];
    // The two floats carry bit patterns, the first for front faces and the second for back faces.
    // They are copied, not converted, since a flag word read as a float need not be an ordinary
    // number.
    std::memcpy(words, flags, sizeof words);
    EXPECT_EQ(words[0], redMaterial().renderFlags(false, 0));
    EXPECT_EQ(words[0] ^ words[1], 1u << 4) << "back faces marked";
}

TEST_F(ElementVBODrawTest, RenderFlagWordsDifferOnlyInTheMarkedSimplePass)
{
    struct Case {
        int kind;
        bool twoSided, markBackFaces, flipped, mirrored;
        bool frontFlipped, differ;
    };
    // The words differ when the pass is simple, two-sided and marking back faces; each of the last
    // three cases drops one of these. In the first four the front word is flipped when exactly one
    // of flipped and mirrored holds, as a mirror reverses the winding too and both together cancel
    // out.
    const Case cases[] = {
        {rtSIMPLE, true, true, false, false, false, true}, {rtSIMPLE, true, true, true, false, true, true},
        {rtSIMPLE, true, true, false, true, true, true},   {rtSIMPLE, true, true, true, true, false, true},
        {rtSIMPLE, false, true, true, true, false, false}, {rtSIMPLE, true, false, true, false, false, false},
        {rtOPAQUE, true, true, true, false, false, false},
    };
    GBuffer target;
    auto box = buildMesh(cube());
    const Material material = redMaterial();
    for (const Case& c : cases) {
        const TRenderState pass(c.kind, c.twoSided, c.markBackFaces, c.flipped);
        Shader* program = box->shaderFor(pass);
        // Negating x maps 0..1 to -1..0, and the shift of 0.5 brings it back to -0.5..0.5, so the
        // mirrored cube covers the same pixels as the centred one.
        const mat34 M = c.mirrored ? scaling(dvec3(-1, 1, 1), dvec3(0.5, -0.5, -0.5)) : centred;
        draw(*box, program, pass, M, material);
        float flags[2];
        glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "RenderFlags"), flags);
        uint32_t words[2];
        std::memcpy(words, flags, sizeof words);
        EXPECT_EQ(words[0], material.renderFlags(c.frontFlipped, 0)) << "case kind " << c.kind;
        EXPECT_EQ(words[0] != words[1], c.differ);
        if (c.differ)
            EXPECT_EQ(words[0] ^ words[1], 1u << 4);
    }
}

TEST_F(ElementVBODrawTest, CullingFollowsMirrorFlippedTwoSidedAndFast)
{
    GBuffer target;
    auto box = buildMesh(cube());
    for (bool mirrored : {false, true})
        for (bool flipped : {false, true})
            for (bool twoSided : {false, true})
                for (bool fast : {false, true}) {
                    // No expectation below depends on this, so the fast mode must leave culling as
                    // it is. TearDown switches it off again.
                    Rendering::instance().RenderFast = fast;
                    const TRenderState pass(rtSIMPLE, twoSided, false, flipped);
                    const mat34 M = mirrored ? scaling(dvec3(-1, 1, 1), dvec3(0.5, -0.5, -0.5)) : centred;
                    draw(*box, box->shaderFor(pass), pass, M, Material());
                    GLint mode = 0;
                    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
                    const std::string what = std::string(mirrored ? "mirrored" : "plain") + (flipped ? " flipped" : "")
                        + (twoSided ? " two-sided" : "") + (fast ? " fast" : "");
                    EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, !twoSided) << what;
                    // The mode has no effect while culling is off, so it is checked for one-sided
                    // passes. Mirrored and flipped each swap the culled side: one alone gives
                    // GL_FRONT, none or both give GL_BACK.
                    if (!twoSided)
                        EXPECT_EQ(mode, GLint(mirrored == flipped ? GL_BACK : GL_FRONT)) << what;
                }
}

// Mirrored in x, the cube's outside turns clockwise on screen: culling must keep it, not the far
// face seen from inside.
TEST_F(ElementVBODrawTest, AMirroredCubeShowsItsOutside)
{
    GBuffer target;
    auto box = flatCube();
    // The false makes the pass one-sided and so turns culling on. In a two-sided pass the depth
    // test alone would show the near face and the test would prove nothing.
    draw(*box, box->shaderFor(TRenderState(rtSIMPLE)), TRenderState(rtSIMPLE, false),
         scaling(dvec3(-1, 1, 1), dvec3(0.5, -0.5, -0.5)), Material());
    save(target.normals(), "mirrored");
    EXPECT_EQ(target.ints(1, 32, 32)[2], 1) << "the near +z face";
    EXPECT_NEAR(target.floats(2, 32, 32)[2], 1.0f, 1e-3f) << "its normal faces the camera";
}

TEST_F(ElementVBODrawTest, ColourPassDrawsOneColourAndDepthPassOnlyDepth)
{
    GBuffer target;
    auto box = buildMesh(cube());
    Shader* colour = box->shaderFor(TRenderState(rtCOLOR));
    ASSERT_TRUE(colour->enable());
    // The uniform goes to the program in use, hence the enable before it. It stays in the program
    // when draw enables it again.
    Shader::setUniform("Color", vec4(0.25f, 0.5f, 0.75f, 1.0f));
    // Draw buffers belong to the bound framebuffer, so the bind comes first. The single output
    // then lands in the normal target, which holds floats and can be read back as a colour.
    target.fbo.bind(2);
    const GLenum first = GL_COLOR_ATTACHMENT2;
    glDrawBuffers(1, &first);
    draw(*box, colour, TRenderState(rtCOLOR), centred, redMaterial());
    // Three pixels well apart on the front face, to show that no shading varies over it.
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{22, 40}, std::pair{41, 23}})
        expectNear4(target.floats(2, x, y), vec4(0.25f, 0.5f, 0.75f, 1.0f), 1e-6f, "one colour");

    // The new target binds itself in place of the first and starts with depth 1. The front face at
    // z = 0.5 gives -0.25 after the projection, a depth of 0.375; the corner keeps 1.
    GBuffer depthOnly;
    draw(*box, box->shaderFor(TRenderState(rtSHADOW)), TRenderState(rtSHADOW), centred, redMaterial());
    EXPECT_LT(depthOnly.depth(32, 32), 1.0f);
    EXPECT_EQ(depthOnly.depth(2, 2), 1.0f);
}

TEST_F(ElementVBODrawTest, PerVertexMaterialsAfterASwitchToDataTypeOne)
{
    GBuffer target;
    auto box = buildMesh(cube());
    // Drawn once before the switch, so that the second draw has to replace buffers already in use.
    draw(*box, box->shaderFor(TRenderState(rtOPAQUE)), TRenderState(rtOPAQUE), centred, Material());

    Material painted(vec4(0, 4096, 0, 8191), vec4(0, 0, 0, 0), 1024.0f, 0.0f, false);
    box->dataType = 1; // the switch a paint stroke makes
    box->edgeAttributes.resize(box->edges.size(), painted.words);
    // Marked after the attributes are filled in, one entry for each edge; the next draw must pick
    // them up instead of the buffers of the first.
    box->setBuffersDirty(true);
    // The cube is drawn again at the same depth, which GL_LESS rejects, so without the clear the
    // pixels of the first draw would stay.
    target.clear();
    const Material object; // white, so the painted colour shows as it is
    draw(*box, box->shaderFor(TRenderState(rtOPAQUE)), TRenderState(rtOPAQUE), centred, object);
    EXPECT_EQ(box->shaderFor(TRenderState(rtOPAQUE)), ShaderManager::instance().ShaderMeshRenderMeshPBR);
    const vec4 objectColour = object.colorAlpha();
    // The painted colour multiplies the object's, so 4096 halves the green, while the painted
    // roughness below is added to it: 1024 / 4096 = 0.25 plus rm.x.
    expectNear4(target.floats(4, 32, 32), vec4(0, 0.5f * objectColour.y, 0, objectColour.w), 3e-4f, "painted colour");
    const vec2 rm = object.roughMetal(true);
    EXPECT_NEAR(target.floats(3, 32, 32)[0], 1024.0f / 4096.0f + rm.x, 1e-4f);
}

TEST_F(ElementVBODrawTest, ItemPassDrawsTwoCopies)
{
    GBuffer target;
    auto box = buildMesh(cube());
    Shader* program = box->passShader(TRenderState(rtSIMPLE));
    ASSERT_TRUE(program && program->enable());
    const TRenderState pass(rtSIMPLE);
    const mat34 itemA = scaling(dvec3(0.4, 0.4, 0.4), dvec3(-0.6, -0.2, -0.2));
    // A step from the first copy to the second, not a placement of its own: the second copy is the
    // first moved by 0.8 in x.
    const mat34 itemB = translation(dvec3(0.8, 0, 0));
    // The draw helper calls render, so this test keeps the same order of begin, draw and end by
    // hand. The bones are bound before the items are drawn and live until after endRender.
    ASSERT_TRUE(box->beginRender(pass, false));
    FlatBones bones;
    bones.bind();
    box->renderItems(pass, mat34(), itemA, true, itemB, {7, 1, 2, 9}, Material(), 0, 0.0f, 2);
    box->endRender(pass, false);
    save(target.normals(), "items");
    // The copies cover x in -0.6..-0.2 and 0.2..0.6, times 0.8 on screen; nothing in between.
    EXPECT_EQ(target.ints(0, 20, 32)[0], 7);
    // In pixels the copies cover columns 16.6 to 26.9 and 37.1 to 47.4, so 20 and 44 are inside
    // them and 32 is in the gap.
    EXPECT_EQ(target.ints(0, 44, 32)[0], 7);
    EXPECT_EQ(target.ints(0, 32, 32)[0], -1);
}

TEST_F(ElementVBODrawTest, ACurveDrawsItsSegmentsInTheLineColour)
{
    GBuffer target;
    const GLenum colourTarget = GL_COLOR_ATTACHMENT2;
    glDrawBuffers(1, &colourTarget);
    SegmentCurve curve({vec3(-1, 0, 0), vec3(1, 0, 0), vec3(0, -1, 0), vec3(0, 1, 0)});
    // drawCurve is called without the draw helper, so the program has to be enabled here.
    ASSERT_TRUE(ShaderManager::instance().ShaderCurveColor->enable());
    curve.drawCurve(mat34(), {255, 128, 0, 255});
    save(target.normals(), "curve");
    const vec4 orange(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    int lit = 0;
    // The line at y = 0 runs on the border between rows 31 and 32, and either may be lit. Adding
    // up the rows around it accepts both but still fails on a missing or doubled line.
    for (int y = 30; y <= 33; ++y)
        lit += target.floats(2, 10, y)[3] > 0.0f ? 1 : 0;
    EXPECT_EQ(lit, 1) << "one pixel row of the horizontal line";
    // The vertical line has the same choice between columns 31 and 32, so the lit one is compared.
    const bool left = target.floats(2, 31, 12)[3] > 0.0f;
    expectNear4(target.floats(2, left ? 31 : 32, 12), orange, 1e-6f, "the vertical line");
    EXPECT_EQ(target.floats(2, 10, 10)[3], 0.0f) << "off the lines";
}

TEST_F(ElementVBODrawTest, DestroyingAClonedCopyLeavesTheSourceDrawable)
{
    GBuffer target;
    auto box = buildMesh(cube());
    Shader* program = box->shaderFor(TRenderState(rtSIMPLE));
    draw(*box, program, TRenderState(rtSIMPLE), centred, Material());
    {
        std::unique_ptr<Element> copy(box->clone());
        // Drawing the copy makes it use its buffers before the end of this block destroys it.
        draw(*copy, program, TRenderState(rtSIMPLE), centred, Material());
    }
    target.clear();
    // The new id 11 and the clear before it tell this draw from the earlier ones, which wrote 3.
    draw(*box, program, TRenderState(rtSIMPLE), centred, Material(), {11, 0, 0, 0});
    EXPECT_EQ(target.ints(0, 32, 32)[0], 11);
}

} // namespace
} // namespace tav::test
