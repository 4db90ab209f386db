// An object shader builds the variant of a draw's key on use, on the real context: the default code
// compiles and applies, equal code shares one program, a failed build is not retried until a
// recompile is asked for, a new element data type builds again, each object keeps its own compile
// logs, and the frame's build status follows every build of the frame.

#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"
#include "Support/GLTest.h"

#include "OpenGL/Shaders/ShaderManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tav::test {
namespace {

using ObjectShaderUseTest = GLTest;

ShaderCodeKey meshKey(int style, int dataType = 0)
{
    const bool opaque = style == Rendering::COLOR || style == Rendering::PBR;
    return ShaderCodeKey(ElementKindMesh, false, true, false, style, opaque ? rtOPAQUE : rtSIMPLE, dataType);
}

// The logs of the object's last test compile for the style, all stages in one text.
std::string logsOf(const ObjectShader& shader, int style)
{
    const auto found = compileErrorTable().find({&shader, style});
    if (found == compileErrorTable().end())
        return std::string();
    std::string text;
    for (const auto& [stage, log] : found->second)
        text += log;
    return text;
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

TEST_F(ObjectShaderUseTest, EachStyleBuildsOnceAndSwitchingBackReusesItsVariant)
{
    ObjectShader shader;
    giveDefaultCode(shader);
    ASSERT_TRUE(shader.use(meshKey(Rendering::SHADED)));
    const Shader* shaded = shader.programs[Rendering::SHADED].object;
    ASSERT_TRUE(shader.use(meshKey(Rendering::PBR)));
    const Shader* pbr = shader.programs[Rendering::PBR].object;
    EXPECT_NE(pbr, shaded) << "RENDER_PBR shapes another text";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shader.use(meshKey(Rendering::SHADED)));
        ASSERT_TRUE(shader.use(meshKey(Rendering::PBR)));
    }
    EXPECT_EQ(shader.programs[Rendering::SHADED].object, shaded);
    EXPECT_EQ(shader.programs[Rendering::PBR].object, pbr);
    EXPECT_EQ(shader.attemptedKeys, (std::set<int>{Rendering::SHADED, Rendering::PBR}));
    EXPECT_EQ(shader.compileResult, 1);

    // A new data type forgets what was tried: both styles build again on their next use.
    ASSERT_TRUE(shader.use(meshKey(Rendering::SHADED, 1)));
    EXPECT_EQ(shader.attemptedKeys, std::set<int>{Rendering::SHADED});
    ASSERT_TRUE(shader.use(meshKey(Rendering::PBR, 1)));
    EXPECT_EQ(shader.attemptedKeys.size(), 2u);
}

// The second object finds the first one's compiled program in the registry: no test compile, no
// log of its own, the same GL program.
TEST_F(ObjectShaderUseTest, OneTextIsOneProgramCompiledOnce)
{
    ObjectShader first, second;
    giveDefaultCode(first);
    giveDefaultCode(second);
    // A text of this test alone, so that no earlier test has registered it.
    first.sections[3] = second.sections[3] = "float oneTextOnly() { return 7.0; }\n";
    ASSERT_TRUE(first.use(meshKey(Rendering::SHADED)));
    EXPECT_NE(compileErrorTable().find({&first, Rendering::SHADED}), compileErrorTable().end());
    ASSERT_TRUE(second.use(meshKey(Rendering::SHADED)));
    EXPECT_EQ(compileErrorTable().find({&second, Rendering::SHADED}), compileErrorTable().end());
    EXPECT_EQ(second.programs[Rendering::SHADED]->ID, first.programs[Rendering::SHADED]->ID);
    EXPECT_EQ(ObjectShader::findCachedProgram(ShaderManager::instance(), first.programText(meshKey(Rendering::SHADED)),
                                              "", "")
                  .object,
              first.programs[Rendering::SHADED].object);
    EXPECT_FALSE(ObjectShader::findCachedProgram(ShaderManager::instance(), "void main() {}", "", ""));
}

TEST_F(ObjectShaderUseTest, AlwaysOnAppliesWithObjectShadersSwitchedOff)
{
    const bool savedActive = ObjectShadersActive;
    ObjectShadersActive = false;
    ObjectShader plain, alwaysOn;
    giveDefaultCode(plain);
    giveDefaultCode(alwaysOn);
    alwaysOn.alwaysOn = true;
    EXPECT_FALSE(plain.use(meshKey(Rendering::MATCAP)));
    EXPECT_TRUE(alwaysOn.use(meshKey(Rendering::MATCAP)));
    ObjectShadersActive = savedActive;
}

// The editor's compile command builds a shader that does not apply, so that its log shows.
TEST_F(ObjectShaderUseTest, ACompileRequestBuildsAShaderThatDoesNotApply)
{
    ObjectShader shader;
    giveDefaultCode(shader);
    shader.enabled = false;
    shader.sections[4] += "undeclaredOnPurpose = 1.0;\n";
    shader.compileRequested = true;
    EXPECT_FALSE(shader.use(meshKey(Rendering::SHADED)));
    EXPECT_FALSE(shader.compileRequested);
    EXPECT_EQ(shader.compileResult, 0);
    EXPECT_NE(logsOf(shader, Rendering::SHADED).find("undeclaredOnPurpose"), std::string::npos);
}

TEST_F(ObjectShaderUseTest, TwoFailingObjectsKeepTheirOwnLogsUntilTheyGo)
{
    auto first = std::make_unique<ObjectShader>();
    ObjectShader second;
    giveDefaultCode(*first);
    giveDefaultCode(second);
    first->sections[2] += "firstMistake = 1.0;\n";
    second.sections[4] += "secondMistake = 1.0;\n";
    EXPECT_FALSE(first->use(meshKey(Rendering::SHADED)));
    EXPECT_FALSE(second.use(meshKey(Rendering::SHADED)));
    const std::string firstLogs = logsOf(*first, Rendering::SHADED);
    EXPECT_NE(firstLogs.find("firstMistake"), std::string::npos) << firstLogs;
    EXPECT_EQ(firstLogs.find("secondMistake"), std::string::npos);
    const std::string secondLogs = logsOf(second, Rendering::SHADED);
    EXPECT_NE(secondLogs.find("secondMistake"), std::string::npos) << secondLogs;
    EXPECT_EQ(secondLogs.find("firstMistake"), std::string::npos);
    EXPECT_EQ(first->compileResult, 0);
    EXPECT_FALSE(first->programs[Rendering::SHADED]);

    const ObjectShader* gone = first.get();
    first.reset();
    EXPECT_EQ(compileErrorTable().find({gone, Rendering::SHADED}), compileErrorTable().end());
    EXPECT_NE(compileErrorTable().find({&second, Rendering::SHADED}), compileErrorTable().end());
}

// A variable inserted reaches both stages' declarations; removed again, code that uses it no
// longer compiles.
TEST_F(ObjectShaderUseTest, InterfaceVariablesReachTheProgram)
{
    ObjectShader shader;
    giveDefaultCode(shader);
    shader.sections[2] += "id = 3;\n";
    shader.sections[4] += "if (id != 3) discard;\n";
    shader.insertIOVariable(-1) = ShaderIOVariable{2, 4, "id"};
    shader.insertIOVariable(0) = ShaderIOVariable{1, 2, "first"};
    shader.insertIOVariable(2) = ShaderIOVariable{0, 0, ""};
    ASSERT_EQ(shader.ioVariables.size(), 3u);
    EXPECT_EQ(shader.ioVariables[0].name, "first");
    EXPECT_EQ(shader.ioVariables[1].name, "id");
    EXPECT_EQ(shader.outputDeclarations(), "smooth out vec3 first;\nflat out int id;\n");
    EXPECT_EQ(shader.inputDeclarations(), "smooth in vec3 first;\nflat in int id;\n");
    ASSERT_TRUE(shader.use(meshKey(Rendering::SHADED))) << logsOf(shader, Rendering::SHADED);

    shader.removeIOVariable(3);
    EXPECT_EQ(shader.ioVariables.size(), 3u);
    EXPECT_TRUE(shader.attemptedKeys.empty()) << "a rebuild is asked for in any case";
    EXPECT_TRUE(shader.use(meshKey(Rendering::SHADED)));
    shader.removeIOVariable(1);
    EXPECT_FALSE(shader.use(meshKey(Rendering::SHADED)));
    EXPECT_NE(logsOf(shader, Rendering::SHADED).find("id"), std::string::npos);
}

// frameBuildOk holds when every build of the frame succeeded; the first build of a frame starts it
// again.
TEST_F(ObjectShaderUseTest, TheFrameStatusFollowsEveryBuildOfTheFrame)
{
    Rendering& rendering = Rendering::instance();
    const double savedFrame = rendering.Frame;
    ObjectShader shader;
    giveDefaultCode(shader);
    shader.sections[4] += "#ifdef RENDER_PBR\nbroken\n#endif\n";
    rendering.Frame = 10;
    EXPECT_TRUE(shader.build(meshKey(Rendering::SHADED)));
    EXPECT_TRUE(shader.frameBuildOk);
    EXPECT_EQ(shader.lastBuildFrame, 10);
    EXPECT_FALSE(shader.build(meshKey(Rendering::PBR)));
    EXPECT_TRUE(shader.build(meshKey(Rendering::SHADED)));
    EXPECT_FALSE(shader.frameBuildOk) << "one failure in the frame";
    rendering.Frame = 11;
    EXPECT_TRUE(shader.build(meshKey(Rendering::SHADED)));
    EXPECT_TRUE(shader.frameBuildOk);
    EXPECT_EQ(shader.lastBuildFrame, 11);
    rendering.Frame = savedFrame;
}

TEST_F(ObjectShaderUseTest, NormalizingTrimsTheEndsOfEveryLine)
{
    ObjectShader shader;
    shader.sections = {"a;  \nb;\t\n", "", "c; ", "", "d;"};
    shader.normalizeCode();
    EXPECT_EQ(shader.sections, (std::vector<std::string>{"a;\nb;\n", "", "c;\n", "", "d;\n"}));
}

} // namespace
} // namespace tav::test
