// While the SDF programs have not compiled, every tool of an SDF group draws its own box with the
// cube's program on the real context: the root and its member each cover the square of their
// shape's box, corners included, with their own ids.

#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Communicate.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

int pixelOfWorld(double w) { return int((w * 0.8 + 1.0) * 0.5 * GBuffer::SIZE); }

class SDFToolBoxesGLTest : public ElementDrawTest {
protected:
    SDFToolBoxesGLTest() : ElementDrawTest("sdf-boxes-") {}

    void SetUp() override
    {
        // The tools share the one cube: made before the element count starts.
        SimpleCube::instance();
        ElementDrawTest::SetUp();
        // Each test starts as the program does, before its SDF programs compile.
        if (ShaderManager::instance().SDFState != 0)
            releaseSDFPrograms();
        Rendering::instance().RenderStyle = Rendering::MATCAP;
    }
    void TearDown() override
    {
        Communicate::instance().setMessage(std::string());
        releaseSDFPrograms();
        ElementDrawTest::TearDown();
    }

    RecordingPause unrecorded;
    Root root;
};

TEST_F(SDFToolBoxesGLTest, EachToolDrawsItsBoxUntilTheProgramsHaveCompiled)
{
    SDFPrimitive ball;
    ball.shape = SDFPrimitive::SPHERE_SHAPE;
    ball.dims = vec3(0.6f, 0.6f, 0.6f);
    ball.operation = 1;
    auto* group = static_cast<SDFTool*>(
        root.addChild(new SDFTool(ball, translation(dvec3(-0.5, 0.0, 0.0)), mat34(), Material())));
    SDFPrimitive block = ball;
    block.shape = 2;
    block.dims = vec3(0.4f, 0.8f, 0.4f);
    block.shapeParam = 0.0f;
    group->addChild(new SDFTool(block, translation(dvec3(1.0, 0.0, 0.0)), mat34(), Material()));

    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    root.update(tools, matrices, parents, extras, true, W, -1, -1);
    ASSERT_EQ(group->memberList.size(), 2u);

    GBuffer target;
    const TRenderState pass(rtSIMPLE);
    int32_t object = 40;
    for (const SDFInstance& member : group->memberList) {
        SDFTool& tool = *member.tool;
        Shader* program = tool.selectShader(tool.element(), pass);
        ASSERT_TRUE(program) << "the cube's own program while compiling";
        ASSERT_TRUE(program->enable());
        tool.render(tool.element(), pass, member.matrix, mat34(), InstanceIds{++object, 0, 0, 0});
    }
    ASSERT_LT(ShaderManager::instance().SDFState, 3) << "two frames of the compile message";
    save(target.normals(), "compiling");

    auto idAt = [&](double x, double y) { return target.ints(0, pixelOfWorld(x), pixelOfWorld(y))[0]; };
    // The sphere's box: the square of half size 0.3 about x = -0.5, corners too.
    EXPECT_EQ(idAt(-0.5, 0.0), 41);
    EXPECT_EQ(idAt(-0.5 + 0.25, 0.25), 41) << "a corner of the box, outside the sphere";
    EXPECT_EQ(idAt(-0.5 - 0.25, -0.25), 41);
    EXPECT_EQ(idAt(-0.5 - 0.36, 0.0), -1);
    // The member's box: half sizes 0.2 and 0.4 about x = 0.5.
    EXPECT_EQ(idAt(0.5, 0.35), 42);
    EXPECT_EQ(idAt(0.5 + 0.16, -0.35), 42);
    EXPECT_EQ(idAt(0.5 + 0.26, 0.0), -1);
    EXPECT_EQ(idAt(0.5, 0.46), -1);
    EXPECT_EQ(idAt(0.0, 0.0), -1);
}

} // namespace
} // namespace tav::test
