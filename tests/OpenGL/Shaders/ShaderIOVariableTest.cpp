/*
 * Checks the GLSL declarations of shader variables, first one at a time for each direction, then
 * joined for a whole ObjectShader, whose outputs and inputs must agree in name, type and order for
 * the stages to link.
 */
#include "OpenGL/Shaders/ShaderIOVariable.h"

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ShaderIOVariableTest, DeclarationExamples)
{
    struct Case {
        uint8_t interpolation, type;
        const char* name;
        bool out;
        const char* declaration;
    };
    // Interpolation 0 writes no qualifier, while 1, 2 and 3 give smooth, flat and noperspective. A
    // variable without a name yields no text at all.
    const Case cases[] = {
        {1, 2, "vNormal", true, "smooth out vec3 vNormal;\n"},
        {0, 4, "id", false, "in int id;\n"},
        {2, 11, "vBits", false, "flat in uvec4 vBits;\n"},
        {3, 18, "vFrame", true, "noperspective out mat4x3 vFrame;\n"},
        {0, 0, "v", true, "out float v;\n"},
        {1, 15, "vPair", false, "smooth in mat2x3 vPair;\n"},
        {2, 3, "", true, ""},
        {0, 19, "vOdd", false, "in  vOdd;\n"},
    };
    for (const Case& c : cases) {
        const ShaderIOVariable variable{c.interpolation, c.type, c.name};
        EXPECT_EQ(variable.glslDeclaration(c.out), c.declaration) << c.name;
    }
}

TEST(ShaderIOVariableTest, ObjectShaderDeclaresEveryVariableInOrder)
{
    ObjectShader shader;
    // The unnamed entry sits in the middle to show that it is left out without disturbing its
    // neighbours.
    shader.ioVariables = {{1, 2, "vNormal"}, {0, 0, ""}, {2, 4, "vId"}};
    EXPECT_EQ(shader.outputDeclarations(), "smooth out vec3 vNormal;\nflat out int vId;\n");
    EXPECT_EQ(shader.inputDeclarations(), "smooth in vec3 vNormal;\nflat in int vId;\n");
    EXPECT_EQ(ObjectShader().inputDeclarations(), "");
}

} // namespace
} // namespace tav
