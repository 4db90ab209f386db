// The clay's draws on the real context: the programs by pass kind, and a sharp-edged cube drawn
// as a clay (its mirror built inside the first draw) writing the same ids, normals and depth as
// the mesh it came from in the passes where both use the mesh fragment stage (the mesh's paint
// passes have a program of their own); mirrored transforms, corner materials.

#include "Math/Rotation.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tav::test {
namespace {

// Draws a clay made from a cube mesh into a framebuffer and checks what arrives there, over the
// whole target or at one pixel, or checks which programs the clay picks. The static helper runs
// the sequence the drawing tests share: look up the program, enable it, begin, render, end. It
// takes no target, so a test constructs its GBuffer before drawing and reads it afterwards.
// RenderFast lives in the Rendering singleton and steers the program choice, so the tables of
// cases set it before each lookup or draw.
class ClayRenderGLTest : public ElementDrawTest {
protected:
    ClayRenderGLTest() : ElementDrawTest("clay-passes-") {}

    static void draw(Element& e, const TRenderState& pass, const mat34& M, const Material& material)
    {
        Shader* program = e.shaderFor(pass);
        // A failed assertion returns from this helper only; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(program && program->enable());
        ASSERT_TRUE(e.beginRender(pass, false));
        // Clay and mesh receive the same constants, so a difference in the ids target comes from
        // the element and not from the call.
        e.render(pass, M, {3, 4, 5, 9}, material, 0, 0.0f);
        e.endRender(pass, false);
    }
};

TEST_F(ClayRenderGLTest, EachPassKindHasItsProgram)
{
    const ShaderManager& p = ShaderManager::instance();
    Clay clay(*flatCube());
    struct Case {
        int kind;
        bool fast;
        int dataType;
        Shader* program;
        Shader* snake;
    };
    // The data type chooses the program in the opaque and transparent passes, the fast flag in the
    // paint and simple ones. A shadow pass keeps one depth program under both settings and has no
    // snake program; an overlay has neither.
    const Case cases[] = {
        {rtOPAQUE, false, 0, p.ShaderClayRenderPBR, p.ShaderClaySnakeRenderPBR},
        {rtTRANSPARENT, true, 1, p.ShaderClayRenderMeshPBR, p.ShaderClaySnakeRenderMeshPBR},
        {rtOPAQUE, false, 1, p.ShaderClayRenderMeshPBR, p.ShaderClaySnakeRenderMeshPBR},
        {rtPAINTOPAQUE, false, 1, p.ShaderClayRender, p.ShaderClaySnakeRender},
        {rtPAINTTRANSPARENT, true, 0, p.ShaderClayRenderFast, p.ShaderClaySnakeRenderFast},
        {rtSIMPLE, true, 1, p.ShaderClayRenderFast, p.ShaderClaySnakeRenderFast},
        {rtSIMPLE, false, 0, p.ShaderClayRender, p.ShaderClaySnakeRender},
        {rtSHADOW, false, 1, p.ShaderClayRenderDepthOnly, nullptr},
        {rtSHADOW, true, 0, p.ShaderClayRenderDepthOnly, nullptr},
        {rtOVERLAY, false, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Rendering::instance().RenderFast = c.fast;
        clay.setDataType(c.dataType);
        const TRenderState pass(c.kind);
        EXPECT_EQ(clay.shaderFor(pass), c.program) << c.kind << " fast " << c.fast << " type " << c.dataType;
        EXPECT_EQ(clay.passShader(pass), c.snake) << c.kind << " fast " << c.fast << " type " << c.dataType;
    }
}

TEST_F(ClayRenderGLTest, ASharpCubeDrawsAsItsMeshDoes)
{
    const auto box = flatCube();
    const Material material = redMaterial();
    struct Case {
        const char* name;
        int kind;
        bool fast;
    };
    const Case cases[] = {{"opaque", rtOPAQUE, false},
                          {"transparent", rtTRANSPARENT, false},
                          {"simple", rtSIMPLE, false},
                          {"simple fast", rtSIMPLE, true},
                          {"shadow", rtSHADOW, false}};
    // A turned cube shows three faces.
    mat34 turned = centred;
    dmat3 rotation = rotationX(0.6);
    rotation *= rotationY(0.4);
    turned *= rotation;
    for (const Case& c : cases) {
        Rendering::instance().RenderFast = c.fast;
        const TRenderState pass(c.kind, false);
        // A new clay per case makes its first draw happen in that pass kind, so building the
        // mirror on demand is exercised in all five.
        Clay clay(*box);
        GBuffer fromClay;
        draw(clay, pass, turned, material);
        ASSERT_TRUE(clay.mirrored()) << c.name;
        if (c.kind != rtSHADOW)
            save(fromClay.normals(), c.name);
        GBuffer fromMesh;
        draw(*box, pass, turned, material);
        // Two empty targets would agree at every pixel; this flag fails the case unless the mesh
        // covered at least one.
        bool anyDrawn = false;
        for (int y = 0; y < GBuffer::SIZE; ++y)
            for (int x = 0; x < GBuffer::SIZE; ++x) {
                // Both framebuffers are read at each pixel, so each is bound again before its own
                // reads.
                fromClay.fbo.bind(1);
                const auto ids = fromClay.ints(0, x, y), cpf = fromClay.ints(1, x, y);
                const auto n = fromClay.floats(2, x, y);
                const float depth = fromClay.depth(x, y);
                fromMesh.fbo.bind(1);
                anyDrawn = anyDrawn || fromMesh.depth(x, y) < 1.0f;
                // Depth is compared ahead of the skip below because the shadow pass is checked on
                // nothing else.
                EXPECT_NEAR(depth, fromMesh.depth(x, y), 1e-6f) << c.name << " depth at " << x << ", " << y;
                if (c.kind == rtSHADOW)
                    continue;
                EXPECT_EQ(ids, fromMesh.ints(0, x, y)) << c.name << " ids at " << x << ", " << y;
                EXPECT_EQ(cpf, fromMesh.ints(1, x, y)) << c.name << " component, patch, face at " << x << ", " << y;
                const auto m = fromMesh.floats(2, x, y);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(n[size_t(k)], m[size_t(k)], 1e-3f) << c.name << " normal at " << x << ", " << y;
            }
        EXPECT_TRUE(anyDrawn) << c.name;
    }
}

// The frame rebuilds every element before its draws: a built clay keeps its vertex arrays.
TEST_F(ClayRenderGLTest, ASecondFrameRemakesNoVertexArray)
{
    Clay clay(*flatCube());
    const TRenderState pass(rtSIMPLE, false);
    GBuffer target;
    ASSERT_TRUE(clay.rebuildIfNeeded());
    draw(clay, pass, centred, Material());
    // Without this, two empty lists would pass the final comparison.
    ASSERT_FALSE(clay.vertexArrays.empty());
    // Held by value, so the second draw cannot change what the live member is compared with.
    const auto firstArrays = clay.vertexArrays;
    EXPECT_FALSE(clay.buffersDirty());
    ASSERT_TRUE(clay.rebuildIfNeeded());
    draw(clay, pass, centred, Material());
    EXPECT_EQ(clay.vertexArrays, firstArrays);
}

TEST_F(ClayRenderGLTest, AMirroredClayCullsItsFrontFacesAndShowsItsOutside)
{
    Clay clay(*flatCube());
    // The scale factors multiply to -1, which reverses the winding of the triangles on screen:
    // outward faces now count as back faces, so the front ones must be culled.
    mat34 mirrored = scaling(dvec3(-1, 1, 1), dvec3(0.5, -0.5, -0.5));
    GBuffer target;
    draw(clay, TRenderState(rtSIMPLE, false), mirrored, Material());
    EXPECT_EQ(OpenGLManager::instance().isEnabled(GL_CULL_FACE), true);
    // Zero is no valid cull mode, so a query that wrote nothing could not pass for GL_FRONT.
    GLint culled = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    EXPECT_EQ(culled, GL_FRONT);
    const auto n = target.floats(2, 32, 32);
    EXPECT_NEAR(n[2], 1.0f, 1e-3f) << "the +z face, facing the camera";
}

TEST_F(ClayRenderGLTest, PaintedCornersShowInTheColourTarget)
{
    auto box = flatCube();
    box->setDataType(1);
    Material corner;
    // The corners are painted before the clay is constructed, since it takes its data from this
    // mesh.
    corner.setColorBits(0, 8191, 0, 8191);
    for (size_t e = 0; e < box->edges.size(); ++e)
        box->edgeAttributes[e] = corner.words;
    Clay clay(*box);
    GBuffer target;
    draw(clay, TRenderState(rtOPAQUE, false), centred, Material());
    const auto colour = target.floats(4, 32, 32);
    EXPECT_NEAR(colour[0], 0.0f, 1e-3f);
    // 8191 / 8192 is about 0.99988 and its square about 0.99976, well within the tolerance.
    EXPECT_NEAR(colour[1], 8191.0f / 8192.0f * (8191.0f / 8192.0f), 1e-3f) << "the corner's colour times the object's";
}

} // namespace
} // namespace tav::test
