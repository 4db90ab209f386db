/*
 * Checks how buildShaderStages splits one text with section markers and two define lists into a
 * vertex and a fragment source. Each test compares whole strings, so the order of lines and the
 * empty lines count as well. The work is on text alone; one test also writes a file for an include
 * to find.
 */
#include "OpenGL/Shaders/ShaderStages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace tav {
namespace {

TEST(ShaderStagesTest, DefineListsBecomeDefineLinesAfterTheVersion)
{
    // The two spaces in "A  B" must not yield an empty define between A and B.
    const ShaderStages stages = buildShaderStages("#define VERTEX_SHADER\nvoid main() {}\n", "A  B", "");
    EXPECT_EQ(stages.vertex, "#version 400 core\n#define A\n#define B\nvoid main() {}\n");
    EXPECT_TRUE(stages.fragment.empty());
}

TEST(ShaderStagesTest, SectionsAlternateAndDropMarkersAndThePreambleButKeepEmptyLines)
{
    // The second vertex section continues the first, so v2 follows v1 although fragment lines
    // stand between them.
    const std::string text = "ignored before any marker\n"
                             "#define VERTEX_SHADER // vertex part\n"
                             "v1\n"
                             "\n"
                             "  \n"
                             "#define FRAGMENT_SHADER\n"
                             "f1\n"
                             "#define VERTEX_SHADER\n"
                             "v2\n";
    const ShaderStages stages = buildShaderStages(text, "", "");
    EXPECT_EQ(stages.vertex, "#version 400 core\nv1\n\n  \nv2\n");
    EXPECT_EQ(stages.fragment, "#version 400 core\nf1\n");
}

TEST(ShaderStagesTest, AStageWithItsOwnVersionGetsNoSecondOneAndDefinesComeFirst)
{
    const ShaderStages stages =
        buildShaderStages("#define VERTEX_SHADER\nv\n#define FRAGMENT_SHADER\n#version 400 core\nf\n", "", "X");
    EXPECT_EQ(stages.fragment, "#define X\n#version 400 core\nf\n");
}

TEST(ShaderStagesTest, FragmentDefinesAloneMakeAFragmentStage)
{
    // The text has no fragment marker; the define list alone makes the stage, whereas an empty
    // list leaves it empty.
    EXPECT_EQ(buildShaderStages("#define VERTEX_SHADER\nv\n", "", "ONLY").fragment,
              "#version 400 core\n#define ONLY\n");
}

TEST(ShaderStagesTest, VertexOutputsAreNamedByLinesBeginningWithOut)
{
    // Only vNormal and vDepth count: the others lack a name, are indented, start with "flat" or
    // belong to the fragment stage.
    const ShaderStages stages =
        buildShaderStages("#define VERTEX_SHADER\nout vec3 vNormal;\nout \n  out float ignored;\nflat out int later;\n"
                          "out float vDepth;\n#define FRAGMENT_SHADER\nout vec4 colour;\n",
                          "", "");
    EXPECT_EQ(stages.vertexOutputs, (std::vector<std::string>{"vNormal", "vDepth"}));
}

TEST(ShaderStagesTest, IncludesAreReplacedByTheFileOrKeptWhenItDoesNotOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("Common.h").toStdString();
    // The stream is a temporary, so the file is closed before it is read. Its last line has no
    // newline, yet the following line must not be joined to it; its own include stays as text.
    std::ofstream(path) << "float shared();\n#include \"never.h\"";

    const ShaderStages stages =
        buildShaderStages("#define VERTEX_SHADER\n#include \"" + path + "\"\n#include \"missing.h\"\nv\n", "", "");
    EXPECT_EQ(stages.vertex, "#version 400 core\nfloat shared();\n#include \"never.h\"\n#include \"missing.h\"\nv\n");
}

} // namespace
} // namespace tav
