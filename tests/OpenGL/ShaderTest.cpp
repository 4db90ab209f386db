/*
 * Tests how shader programs are compiled, enabled, disabled and destroyed in a live GL context.
 * Each test builds a program from short GLSL parts and compares three views of it: the object's
 * own fields, the static record of the current program, and what GL reports. That static state and
 * GL's binding outlast a test, so the fixture clears both together before and after each one, and
 * checks that no shader object is left over.
 */
#include "OpenGL/Shader.h"

#include "Communicate.h"
#include "Support/GLTest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tav {
namespace {

// The define at the head of each part marks the stage it belongs to, so one text can carry both
// stages.
const char* const vertexPart = "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(0.0); }\n";
const char* const goodFragment = "#define FRAGMENT_SHADER\nout vec4 colour;\nuniform float iScale;\n"
                                 "void main() { colour = vec4(iScale); }\n";
// Uses an undeclared name, so this stage fails while the vertex stage still compiles.
const char* const badFragment = "#define FRAGMENT_SHADER\nout vec4 colour;\nvoid main() { colour = nowhere; }\n";

// Only sets the text; nothing is compiled until the test calls compile or enable.
std::unique_ptr<Shader> program(const std::string& fragment)
{
    auto shader = std::make_unique<Shader>();
    shader->text = vertexPart + fragment;
    return shader;
}

// Asks GL itself, so the answer does not depend on the static record it is compared with.
GLuint currentGLProgram()
{
    GLint name = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &name);
    return GLuint(name);
}

class ShaderTest : public test::GLTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the GL call in unbindPrograms needs a context.
        GLTest::SetUp();
        unbindPrograms();
        liveShaders = Shader::COUNT;
    }
    void TearDown() override
    {
        unbindPrograms();
        // Shaders local to a test body are destroyed before this runs, so a differing count means
        // one leaked.
        EXPECT_EQ(Shader::COUNT, liveShaders);
    }

    // Clears the record and GL's binding together: if only one were reset, enable could skip a
    // needed switch.
    static void unbindPrograms()
    {
        Shader::CURRENT = nullptr;
        Shader::CURRENT_ID = 0;
        glUseProgram(0);
    }

    // A baseline rather than zero, so shaders that already exist elsewhere do not matter.
    int liveShaders = 0;
};

TEST_F(ShaderTest, EnableCompilesAndMakesTheProgramCurrent)
{
    auto shader = program(goodFragment);
    ASSERT_TRUE(shader->enable());
    EXPECT_TRUE(shader->compiled);
    EXPECT_NE(shader->ID, 0u);
    EXPECT_EQ(Shader::CURRENT, shader.get());
    EXPECT_EQ(Shader::CURRENT_ID, shader->ID);
    EXPECT_EQ(currentGLProgram(), shader->ID);
}

TEST_F(ShaderTest, EnablingTheCurrentProgramMakesNoGLCall)
{
    auto shader = program(goodFragment);
    auto other = program(goodFragment);
    ASSERT_TRUE(shader->enable());
    ASSERT_TRUE(other->compile());
    // If enabling the first program again made a GL call, the binding would return to it; finding
    // the other program still bound proves that none was made.
    glUseProgram(other->ID); // behind the cache's back

    EXPECT_TRUE(shader->enable());
    EXPECT_EQ(currentGLProgram(), other->ID);
    EXPECT_EQ(Shader::CURRENT, shader.get());
}

TEST_F(ShaderTest, AFailingCompileLeavesThePreviousProgramCurrentAndLogs)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    auto good = program(goodFragment);
    auto bad = program(badFragment);
    bad->name = "Broken";
    ASSERT_TRUE(good->enable());

    EXPECT_FALSE(bad->enable());
    EXPECT_FALSE(bad->compiled);
    EXPECT_EQ(Shader::CURRENT, good.get());
    EXPECT_EQ(currentGLProgram(), good->ID);
    // The failed enable never switched programs, so the good one may still look up its locations.
    EXPECT_TRUE(good->queryLocations);
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log[0][0].toString().startsWith("ERROR Shader::compile Broken ")) << log[0][0].toString().toStdString();
    EXPECT_EQ(log[0][1].toInt(), 2);
}

TEST_F(ShaderTest, AFailedProgramIsTriedAgainWithFreshGLObjects)
{
    auto shader = program(badFragment);
    EXPECT_FALSE(shader->enable());
    // Copied now, because the next attempt replaces the object's names.
    std::vector<GLuint> failedNames = shader->shaderIds;
    failedNames.push_back(shader->ID);

    // The failed state is not final: new text is compiled on the next enable without any reset.
    shader->text = std::string(vertexPart) + goodFragment;
    EXPECT_TRUE(shader->enable());
    std::vector<GLuint> liveNames = shader->shaderIds;
    liveNames.push_back(shader->ID);
    // The driver may hand a deleted name out again; any other old name must be gone.
    for (GLuint name : failedNames)
        if (std::find(liveNames.begin(), liveNames.end(), name) == liveNames.end())
            EXPECT_FALSE(glIsShader(name) || glIsProgram(name)) << name;
}

// Location queries are open from a program's enable until it is disabled or another program is
// enabled.
TEST_F(ShaderTest, EnablingAnotherProgramEndsTheLocationQueriesOfTheFirst)
{
    auto first = program(goodFragment);
    auto second = program(goodFragment);
    ASSERT_TRUE(first->enable());
    ASSERT_TRUE(second->enable());
    EXPECT_FALSE(first->queryLocations);
    EXPECT_TRUE(second->queryLocations);

    second->disable();
    EXPECT_FALSE(second->queryLocations);
    EXPECT_EQ(Shader::CURRENT, second.get()) << "disable leaves the program in use";
    EXPECT_EQ(currentGLProgram(), second->ID);
}

TEST_F(ShaderTest, UniformSlotEntersANewNameWithMinusOneAndKeepsItsSlot)
{
    Shader shader;
    // The reference is kept across 50 insertions, so the container must not move its elements as
    // it grows. Comparing addresses below proves this; the value alone would not.
    int& slot = shader.uniformSlot("iScale");
    EXPECT_EQ(slot, -1);
    slot = 3;
    for (int i = 0; i < 50; ++i)
        shader.uniformSlot("filler" + std::to_string(i));
    EXPECT_EQ(&shader.uniformSlot("iScale"), &slot);
    EXPECT_EQ(shader.uniformSlot("iScale"), 3);
}

TEST_F(ShaderTest, CheckedCompileReportsPerStageLogs)
{
    auto bad = program(badFragment);
    // The stale entry must vanish, showing that compile clears the map before filling it.
    Shader::ErrorMap errors{{7, "stale"}};
    EXPECT_FALSE(bad->compile(errors));
    // Entry 0 is the vertex stage and 1 the fragment stage. Entry 2 appears only in the successful
    // compile below.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.at(0), "");
    EXPECT_FALSE(errors.at(1).empty());

    auto good = program(goodFragment);
    EXPECT_TRUE(good->compile(errors));
    EXPECT_EQ(errors, (Shader::ErrorMap{{0, ""}, {1, ""}, {2, ""}}));
    EXPECT_TRUE(good->compile(errors));
    EXPECT_TRUE(errors.empty()) << "an already compiled program reports nothing";
}

TEST_F(ShaderTest, AVertexOnlyProgramDeclaresItsOutputsForTransformFeedback)
{
    Shader vertexOnly;
    vertexOnly.text = "#define VERTEX_SHADER\nout float vValue;\nvoid main() { vValue = 1.0; }\n";
    // GL fixes the captured outputs when a program is linked, so the linked program is asked for
    // their number.
    ASSERT_TRUE(vertexOnly.compile());
    GLint varyings = 0;
    glGetProgramiv(vertexOnly.ID, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    EXPECT_EQ(varyings, 1);

    // The same vertex output with a fragment stage added: now nothing is declared for capture.
    auto both = program(goodFragment);
    both->text = "#define VERTEX_SHADER\nout float vValue;\nvoid main() { vValue = 1.0; gl_Position = vec4(0.0); }\n"
        + std::string(goodFragment);
    ASSERT_TRUE(both->compile());
    glGetProgramiv(both->ID, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    EXPECT_EQ(varyings, 0);
}

TEST_F(ShaderTest, DestroyingTheCurrentProgramForgetsIt)
{
    auto shader = program(goodFragment);
    ASSERT_TRUE(shader->enable());
    // Counted while the shader is alive, so its destruction must lower the number by one.
    const int live = Shader::COUNT;
    shader.reset();
    // A pointer left behind would dangle, and a later shader at the same address could pass for
    // the current one.
    EXPECT_EQ(Shader::CURRENT, nullptr);
    EXPECT_EQ(Shader::COUNT, live - 1);
}

} // namespace
} // namespace tav
