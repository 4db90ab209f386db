// The SDF map tool's program assembled from its code, and its box.

#include "Scene/SceneFixtures.h"

#include "OpenGL/Passes/Rendering.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tav::test {
namespace {

// An include's text, empty when it is not there: the assembly takes it as it is.
std::string resource(const char* path)
{
    QFile file(path);
    // Text mode turns line ends into a plain \n, the form the expected sections are written in.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? file.readAll().toStdString() : std::string();
}

// ObjectShadersActive is global and a test here also turns it off, so its value is saved before
// each test and put back afterwards, even when an assertion ends the test early.
class SDFMapToolTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        savedSwitch = ObjectShadersActive;
        ObjectShadersActive = true;
    }
    void TearDown() override
    {
        ObjectShadersActive = savedSwitch;
        SceneTest::TearDown();
    }

    bool savedSwitch = false;
};

// The sections follow the flow of the shader: section 1 writes lPosition and lNormal, which
// section 2 takes to world space, and section 0 declares the matrices that section 2 fills and
// section 3 receives.
TEST_F(SDFMapToolTest, TheProgramIsAssembledAroundTheUserCode)
{
    const std::string code = "float map(vec3 p) { return length(p) - 0.5; }\n";
    SDFMapTool tool(code, mat34(), mat34(), Material());
    EXPECT_TRUE(tool.objectShader.enabled);
    // Cleared first, so that finding it set after the assembly shows that the assembly itself
    // asked for the recompile.
    tool.objectShader.recompileRequested = false;
    ASSERT_TRUE(tool.assembleShaderCode());
    const std::vector<std::string>& s = tool.objectShader.sections;
    EXPECT_EQ(s[0], "flat out mat4x3 ModelToWorldMatrix;\nflat out mat4x3 WorldToModelMatrix;\n");
    EXPECT_EQ(s[1], "lPosition  = iMatrices[LOCAL] * vec4(iPosition, 1);\n"
                    "lPosition  = lPosition * iOBB_half_size + iOBB_center;\n"
                    "lNormal    = iNormalMatrices[LOCAL] * iNormal;\n");
    EXPECT_EQ(s[2], "wPosition = iMatrices[WORLD] * vec4(lPosition, 1);\n"
                    "wNormal   = iNormalMatrices[WORLD] * lNormal;\n"
                    "ModelToWorldMatrix = iMatrices[WORLD];\n"
                    "WorldToModelMatrix = iWorldToModelMatrix;\n");
    EXPECT_EQ(s[3], "uniform   int MAX_ITERATIONS = 50;\nuniform float Correction = 1;\n"
                    "flat in mat4x3 ModelToWorldMatrix;\nflat in mat4x3 WorldToModelMatrix;\n\n" +
                        code + "\n\n" + resource(":/shaders/Include/sdf_map_tool_frag_io.h"));
    EXPECT_EQ(s[4], resource(":/shaders/Include/sdf_map_tool_frag_main.h"));
    // Two uniform lines, two input lines and one blank line stand before the user's code, so its
    // first line is the sixth of the section.
    EXPECT_EQ(tool.codePrefixLines, 5);
    EXPECT_TRUE(tool.objectShader.recompileRequested);

    // Unchanged code leaves the program as it is.
    tool.objectShader.sections[4] = "kept";
    tool.objectShader.recompileRequested = false;
    EXPECT_TRUE(tool.assembleShaderCode());
    EXPECT_EQ(tool.objectShader.sections[4], "kept");
    EXPECT_FALSE(tool.objectShader.recompileRequested);

    // New code ends the early return: the next assembly must put it into section 3.
    tool.setCode("float map(vec3 p) { return p.x; }\n");
    EXPECT_TRUE(tool.assembleShaderCode());
    EXPECT_NE(tool.objectShader.sections[3].find("return p.x;"), std::string::npos);

    // Nothing while object shaders are off.
    ObjectShadersActive = false;
    tool.setCode("float map(vec3 p) { return 1.0; }\n");
    EXPECT_FALSE(tool.assembleShaderCode());
    // The refused call leaves the sections with the code of the last successful assembly.
    EXPECT_EQ(tool.objectShader.sections[3].find("return 1.0;"), std::string::npos);
}

// The y limits are given in reverse, 0.5 down to -0.5, and the box still has min below max. Each
// limit is multiplied by half the cube's normScale, so a z range of -0.5 to 1 becomes -0.25 s to
// 0.5 s.
TEST_F(SDFMapToolTest, TheBoxIsTheOrderedClipBoxOnTheCube)
{
    SDFMapTool tool("", mat34(), mat34(), Material());
    tool.parameters.clipMin = vec3(-1, 0.5f, -0.5f);
    tool.parameters.clipMax = vec3(1, -0.5f, 1);
    tool.parameters.scale = 7.0f; // plays no part
    const float s = SimpleCube::instance().mesh->normScale;
    const Box box = tool.boundingBox();
    // Multiplying by 0.5 or 0.25 only changes a float's exponent, so the corners can be compared
    // exactly.
    EXPECT_EQ(box.min, dvec3(-0.5f * s, -0.25f * s, -0.25f * s));
    EXPECT_EQ(box.max, dvec3(0.5f * s, 0.25f * s, 0.5f * s));
}

} // namespace
} // namespace tav::test
