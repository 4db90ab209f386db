// An object shader builds the variant of a draw's key on use, on the real context: the default code
// compiles and applies, equal code shares one program, a failed build is not retried until a
// recompile is asked for, and a new element data type builds again.

#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using ObjectShaderUseTest = GLTest;

ShaderCodeKey meshKey(int style, int dataType = 0)
{
    return ShaderCodeKey(ElementKindMesh, false, true, false, style, rtSIMPLE, dataType);
}

void giveDefaultCode(ObjectShader& shader)
{
    for (int i = 0; i < ObjectShader::SECTION_COUNT; ++i)
        shader.sections[size_t(i)] = objectShaderDefaultCode[size_t(i)];
    shader.enabled = true;
}

TEST_F(ObjectShaderUseTest, DefaultCodeBuildsItsVariantAndEqualCodeSharesTheProgram)
{
    ObjectShader first, second;
    giveDefaultCode(first);
    giveDefaultCode(second);
    ASSERT_TRUE(first.use(meshKey(Rendering::MATCAP)));
    ASSERT_TRUE(second.use(meshKey(Rendering::MATCAP)));
    EXPECT_EQ(first.programs[Rendering::MATCAP].object, second.programs[Rendering::MATCAP].object);
    EXPECT_TRUE(first.programs[Rendering::MATCAP]->compiled);

    // Another style builds a variant of its own; not enabled, the shader does not apply.
    EXPECT_TRUE(first.use(meshKey(Rendering::SHADED)));
    EXPECT_EQ(first.programs.size(), 2u);
    first.enabled = false;
    EXPECT_FALSE(first.use(meshKey(Rendering::MATCAP)));
}

TEST_F(ObjectShaderUseTest, AFailedBuildWaitsForARecompileAndANewDataTypeBuildsAgain)
{
    ObjectShader shader;
    giveDefaultCode(shader);
    shader.sections[1] = "this is not GLSL;";
    EXPECT_FALSE(shader.use(meshKey(Rendering::MATCAP)));
    EXPECT_FALSE(shader.programs[Rendering::MATCAP]);

    shader.sections[1] = objectShaderDefaultCode[1];
    EXPECT_FALSE(shader.use(meshKey(Rendering::MATCAP))) << "not tried again by itself";
    shader.requestRecompile();
    EXPECT_TRUE(shader.use(meshKey(Rendering::MATCAP)));

    const Shader* plain = shader.programs[Rendering::MATCAP].object;
    EXPECT_TRUE(shader.use(meshKey(Rendering::MATCAP, 1)));
    EXPECT_NE(shader.programs[Rendering::MATCAP].object, plain) << "per-vertex materials: another text";
    EXPECT_EQ(shader.lastDataType, 1);
}

// A shader that does not apply compiles no variant for any render style; switched on again, it
// builds the one asked for.
TEST_F(ObjectShaderUseTest, AShaderThatDoesNotApplyBuildsNothing)
{
    struct Case {
        const char* name;
        bool enabled, objectShadersOn;
    };
    const Case cases[] = {
        {"not enabled", false, true},
        {"object shaders off", true, false},
    };
    const bool savedActive = ObjectShadersActive;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectShader shader;
        giveDefaultCode(shader);
        shader.enabled = c.enabled;
        ObjectShadersActive = c.objectShadersOn;
        for (int style = 0; style < Rendering::COUNT; ++style)
            EXPECT_FALSE(shader.use(meshKey(style)));
        EXPECT_TRUE(shader.programs.empty());
        EXPECT_TRUE(shader.attemptedKeys.empty());

        shader.enabled = true;
        ObjectShadersActive = true;
        EXPECT_TRUE(shader.use(meshKey(Rendering::MATCAP)));
        EXPECT_EQ(shader.programs.size(), 1u);
    }
    ObjectShadersActive = savedActive;
}

TEST_F(ObjectShaderUseTest, WithoutCodeNothingIsBuilt)
{
    ObjectShader shader;
    shader.enabled = true;
    EXPECT_FALSE(shader.use(meshKey(Rendering::MATCAP)));
    EXPECT_TRUE(shader.programs.empty());
}

} // namespace
} // namespace tav::test
