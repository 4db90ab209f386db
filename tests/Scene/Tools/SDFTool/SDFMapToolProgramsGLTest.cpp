// The SDF map tool's programs on the real context: the object shader assembled around the user's
// map function builds in the drawing styles, and the voxel include samples the user's field scaled
// and cut to the tool's box.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Support/GLTest.h"
#include "Support/ReadbackTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tav {
namespace {

constexpr const char* SPHERE_MAP = "float map(vec3 p) { return length(p) - 0.5; }\n";

ShaderCodeKey meshKey(int style)
{
    const bool opaque = style == Rendering::COLOR || style == Rendering::PBR;
    return ShaderCodeKey(ElementKindMesh, false, true, false, style, opaque ? rtOPAQUE : rtSIMPLE, 0);
}

class SDFMapToolProgramsGLTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        savedSwitch = ObjectShadersActive;
        ObjectShadersActive = true;
    }
    void TearDown() override { ObjectShadersActive = savedSwitch; }

    bool savedSwitch = false;
};

TEST_F(SDFMapToolProgramsGLTest, TheAssembledProgramBuildsInEveryDrawingStyle)
{
    SDFMapTool tool(SPHERE_MAP, mat34(), mat34(), Material());
    ASSERT_TRUE(tool.assembleShaderCode());
    for (int style : {int(Rendering::MATCAP), int(Rendering::SHADED), int(Rendering::COLOR), int(Rendering::PBR)}) {
        SCOPED_TRACE("style " + std::to_string(style));
        EXPECT_TRUE(tool.objectShader.use(meshKey(style)));
        ASSERT_TRUE(tool.objectShader.programs[style]);
        EXPECT_TRUE(tool.objectShader.programs[style]->compiled);
        EXPECT_GE(glGetUniformLocation(tool.objectShader.programs[style]->ID, "iScale"), 0);
    }
}

// One slice of a sphere of radius 0.5 at scale 2 (radius 1) in a box of extent 1.2: the field
// where the box is farther, the box's distance beyond it.
TEST_F(SDFMapToolProgramsGLTest, TheVoxelIncludeSamplesTheScaledFieldCutToTheBox)
{
    Shader program;
    program.text = std::string("#define VERTEX_SHADER\n#include \":/shaders/Include/FullScreenVertex.h\"\n"
                               "#define FRAGMENT_SHADER\n"
                               // what the map tool's voxel program declares before the user's code
                               "uniform vec3 iOBB_center;\nuniform vec3 iOBB_half_size;\n"
                               "layout(location = 0) out float oDistance;\n")
        + SPHERE_MAP + "#include \":/shaders/Include/sdf_map_tool_frag_voxelize.h\"\n";
    Shader::ErrorMap errors;
    ASSERT_TRUE(program.compile(errors)) << errors[Shader::FragmentStage];

    constexpr int size = 8;
    constexpr float voxel = 0.2f, slice = 2.0f, offsetX = -0.8f, offsetY = -0.75f, offsetZ = -0.5f;
    test::ReadbackTarget target(size, {test::FLOAT1_TARGET});
    ASSERT_TRUE(target.bind());
    OpenGLManager::instance().disable(GL_DEPTH_TEST);
    ASSERT_TRUE(program.enable());
    Shader::setUniform("SDF_slice", slice);
    Shader::setUniform("iVoxelSize", voxel);
    Shader::setUniform("iOffset", vec3(offsetX, offsetY, offsetZ));
    Shader::setUniform("iScale", 2.0f);
    Shader::setUniform("iOBB_center", vec3(0.1f, 0.0f, 0.0f));
    Shader::setUniform("iOBB_half_size", vec3(1.2f, 1.2f, 1.2f));
    test::drawFullScreenStrip();
    useProgram(0);
    const std::vector<float> values = target.floats(0);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = (x + 0.5) * voxel + offsetX, py = (y + 0.5) * voxel + offsetY, pz = slice * voxel + offsetZ;
            const double sphere = std::sqrt(px * px + py * py + pz * pz) - 1.0;
            // The box of half size 0.6 about (0.1, 0, 0).
            const double ux = std::fabs(px - 0.1) - 0.6, uy = std::fabs(py) - 0.6, uz = std::fabs(pz) - 0.6;
            const double outside = std::sqrt(std::pow(std::max(ux, 0.0), 2) + std::pow(std::max(uy, 0.0), 2)
                                             + std::pow(std::max(uz, 0.0), 2));
            const double box = outside + std::min(std::max(ux, std::max(uy, uz)), 0.0);
            EXPECT_NEAR(values[size_t(y * size + x)], std::max(sphere, box), 1e-5) << x << ", " << y;
        }
}

} // namespace
} // namespace tav
