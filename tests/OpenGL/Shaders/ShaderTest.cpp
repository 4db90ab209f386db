/*
 * Drives shader programs through compiling, enabling, uniform lookup, error reports and
 * destruction, and also draws through a uniform buffer and switches an OpenGL capability.
 * Shader::CURRENT and Shader::CURRENT_ID mirror the program OpenGL has in use, and several tests
 * compare that mirror with the driver's answer or change OpenGL directly to see whether a call got
 * through. The fixture clears both sides before and after each test and compares the number of
 * live Shader objects, so a program that outlives its test is noticed.
 */
#include "OpenGL/Shaders/Shader.h"

#include "Communicate.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/ImageFixtures.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/GLTest.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tav {
namespace {

const char* const vertexPart = "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(0.0); }\n";
// iScale feeds the output so that the linker keeps it active; an unused uniform could be dropped
// and would then have no location.
const char* const goodFragment = "#define FRAGMENT_SHADER\nout vec4 colour;\nuniform float iScale;\n"
                                 "void main() { colour = vec4(iScale); }\n";
// The undeclared name makes the fragment stage itself fail, before any linking.
const char* const badFragment = "#define FRAGMENT_SHADER\nout vec4 colour;\nvoid main() { colour = nowhere; }\n";

// Only sets the text; the OpenGL work waits for enable() or compile(). Equal texts still give
// separate objects here, because the catalogue of ShaderManager is not involved.
std::unique_ptr<Shader> program(const std::string& fragment)
{
    auto shader = std::make_unique<Shader>();
    shader->text = vertexPart + fragment;
    return shader;
}

// Asks the driver, not the cache, so that a test can tell the two apart.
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
        GLTest::SetUp();
        unbindPrograms();
        ShaderManager::instance(); // the catalogue's programs are not the test's
        liveShaders = Shader::COUNT;
    }
    void TearDown() override
    {
        unbindPrograms();
        // The locals of a test body are destroyed before TearDown runs, so a higher count means
        // something else still holds a program.
        EXPECT_EQ(Shader::COUNT, liveShaders);
    }

    // Cache and OpenGL are reset together: with only OpenGL reset, enabling the cached program
    // would be taken for a repeat and bind nothing.
    static void unbindPrograms()
    {
        Shader::CURRENT = nullptr;
        Shader::CURRENT_ID = 0;
        glUseProgram(0);
    }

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
    glUseProgram(other->ID); // behind the cache's back

    EXPECT_TRUE(shader->enable());
    // OpenGL still has the other program, which shows that the repeated enable() returned on the
    // strength of the cache.
    EXPECT_EQ(currentGLProgram(), other->ID);
    EXPECT_EQ(Shader::CURRENT, shader.get());
}

// A program made current by name keeps the cache in step: the cached program is forgotten, and
// enabling it again reaches OpenGL.
TEST_F(ShaderTest, UseProgramByNameKeepsTheCacheInStep)
{
    auto shader = program(goodFragment);
    auto other = program(goodFragment);
    ASSERT_TRUE(shader->enable());
    ASSERT_TRUE(other->compile());

    // Naming the program that is already current must not lose the cached object.
    EXPECT_TRUE(useProgram(shader->ID));
    EXPECT_EQ(Shader::CURRENT, shader.get());
    // With another name only CURRENT_ID can follow; CURRENT becomes null, so the next enable() of
    // the first program cannot be mistaken for a repeat.
    EXPECT_TRUE(useProgram(other->ID));
    EXPECT_EQ(currentGLProgram(), other->ID);
    EXPECT_EQ(Shader::CURRENT_ID, other->ID);
    EXPECT_EQ(Shader::CURRENT, nullptr);
    EXPECT_TRUE(shader->enable());
    EXPECT_EQ(currentGLProgram(), shader->ID);

    // Name 0 does unbind the program; the false result says that none is in use afterwards.
    EXPECT_FALSE(useProgram(0));
    EXPECT_EQ(currentGLProgram(), 0u);
    EXPECT_EQ(Shader::CURRENT, nullptr);
    EXPECT_TRUE(shader->enable());
    EXPECT_EQ(currentGLProgram(), shader->ID);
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
    // The failed enable() did not end the location queries of the good program either, as a
    // successful switch would have done.
    EXPECT_TRUE(good->queryLocations);
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log[0][0].toString().startsWith("ERROR Shader::compile Broken ")) << log[0][0].toString().toStdString();
    EXPECT_EQ(log[0][1].toInt(), Communicate::Error);

    EXPECT_FALSE(bad->enable());
    EXPECT_FALSE(bad->enable());
    EXPECT_EQ(log.count(), 1) << "tried again each frame, logged once";
}

TEST_F(ShaderTest, ABrokenFragmentStageReportsItsStageLine)
{
    auto bad = program(badFragment);
    Shader::ErrorMap errors;
    EXPECT_FALSE(bad->compile(errors));
    // The fragment stage: the version line, then the section's lines; the error is on its second.
    EXPECT_NE(errors.at(Shader::FragmentStage).find("0:3("), std::string::npos) << errors.at(Shader::FragmentStage);
    // A link entry appears only once linking is reached, and the broken stage prevents that.
    EXPECT_EQ(errors.count(Shader::LinkStage), 0u);
}

TEST_F(ShaderTest, AFailedBuiltInProgramLogsItsFileAndLine)
{
    QTemporaryDir folder;
    const QString vertex = folder.filePath("vTest.glsl"), fragment = folder.filePath("fTest.glsl");
    ASSERT_TRUE(test::writeFile(vertex, vertexPart));
    ASSERT_TRUE(test::writeFile(fragment,
                                "// a comment line\n#define FRAGMENT_SHADER\nout vec4 colour;\n\n"
                                "void main() { colour = nowhere; }\n"));
    Shared<Shader> shader =
        ShaderManager::instance().programFromFiles(vertex.toStdString(), fragment.toStdString(), "", "TEST_FILE_LINE");
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    EXPECT_FALSE(shader->enable());
    ASSERT_EQ(log.count(), 1);
    const std::string text = log[0][0].toString().toStdString();
    EXPECT_NE(text.find("fTest.glsl:5("), std::string::npos) << text;
    EXPECT_NE(text.find("fragment"), std::string::npos) << text;
    // The catalogue outlives the test, so its entry is erased here; otherwise the program would
    // stay alive and the count in TearDown would not match. Going on from the iterator that
    // erase() returns keeps the loop valid.
    auto& programs = ShaderManager::instance().Programs;
    for (auto it = programs.begin(); it != programs.end();)
        it = it->second.object == shader.object ? programs.erase(it) : std::next(it);
}

TEST_F(ShaderTest, AMissingIncludeIsNamedInTheError)
{
    // goodFragment brings a second fragment marker, so its lines join the section that holds the
    // missing include.
    auto shader =
        program(std::string("#define FRAGMENT_SHADER\n#include \":/shaders/Include/Nowhere.h\"\n") + goodFragment);
    Shader::ErrorMap errors;
    EXPECT_FALSE(shader->compile(errors));
    EXPECT_NE(errors.at(Shader::FragmentStage).find("missing include \":/shaders/Include/Nowhere.h\""),
              std::string::npos)
        << errors.at(Shader::FragmentStage);
}

TEST_F(ShaderTest, AUniformFirstSetAfterTheFirstUseIsStillSent)
{
    auto shader = program(goodFragment);
    auto other = program(goodFragment);
    // The first use passes without asking for iScale, and enabling the other program ends that
    // phase. When the shader is enabled again its queries are over, so the lookup below tests a
    // name that arrives late.
    ASSERT_TRUE(shader->enable());
    ASSERT_TRUE(other->enable());
    ASSERT_TRUE(shader->enable());
    EXPECT_FALSE(shader->queryLocations);

    const GLint expected = glGetUniformLocation(shader->ID, "iScale");
    ASSERT_GE(expected, 0);
    EXPECT_EQ(Shader::location("iScale"), expected);
    Shader::setUniform("iScale", 0.25f);
    GLfloat sent = 0.0f;
    // Reads the value back from the driver, so a value that was merely remembered would not pass.
    glGetUniformfv(shader->ID, expected, &sent);
    EXPECT_EQ(sent, 0.25f);
    EXPECT_EQ(Shader::location("iAbsent"), -1);
    EXPECT_EQ(shader->uniformLocations.at("iAbsent"), -1) << "the answer -1 is kept";
    // OpenGL ignores a value sent to location -1, so setting an absent uniform raises no error.
    Shader::setUniform("iAbsent", 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderTest, AUniformBufferIsUploadedBoundAndRead)
{
    Shader reader;
    reader.text = "#define VERTEX_SHADER\n#include \":/shaders/Include/FullScreenVertex.h\"\n"
                  "#define FRAGMENT_SHADER\nlayout(std140) uniform Block { vec4 colour; };\nout vec4 result;\n"
                  "void main() { result = colour; }\n";
    ASSERT_TRUE(reader.compile());
    // Binding point 0 is where update() leaves the buffer, as checked below; block and buffer meet
    // only through this number.
    glUniformBlockBinding(reader.ID, glGetUniformBlockIndex(reader.ID, "Block"), 0);

    UBO block;
    EXPECT_EQ(block.size, -1);
    const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Only 16 bytes are handed over, but the buffer and its copy in memory take the full block
    // size of the GPU.
    ASSERT_TRUE(block.update(colour, sizeof(colour)));
    EXPECT_EQ(block.size, gMaxUniformBlockSize);
    EXPECT_EQ(block.data.size(), size_t(gMaxUniformBlockSize));
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
    EXPECT_EQ(GLuint(bound), block.ID);

    FBO target(FBO::dsNone, 4, 4);
    target.addTexture(
        Shared<Texture2D>(new Texture2D(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    ASSERT_TRUE(target.enable());
    glViewport(0, 0, 4, 4);
    // The core profile draws nothing without a bound vertex array, even though no attributes are
    // set up here.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    ASSERT_TRUE(reader.enable());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Starting from zeros, the pixel passes only if the draw wrote it: 1.0 in green and alpha
    // reads back as 255 from the 8-bit texture.
    uint8_t pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    target.disable();
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(ShaderTest, SetEnabledAlwaysReachesOpenGL)
{
    OpenGLManager& state = OpenGLManager::instance();
    EXPECT_FALSE(state.isEnabled(GL_POLYGON_OFFSET_FILL)) << "a capability never set reads as off";
    state.setEnabled(GL_POLYGON_OFFSET_FILL, true);
    glDisable(GL_POLYGON_OFFSET_FILL); // behind the cache's back
    // The cached value is already true; if that were reason enough to skip the call, the
    // capability would stay off.
    state.setEnabled(GL_POLYGON_OFFSET_FILL, true);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    state.setEnabled(GL_POLYGON_OFFSET_FILL, false);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(state.isEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(ShaderTest, AFailedProgramIsTriedAgainWithFreshGLObjects)
{
    auto shader = program(badFragment);
    EXPECT_FALSE(shader->enable());
    // The names from the failed attempt are noted before the second attempt replaces them.
    std::vector<GLuint> failedNames = shader->shaderIds;
    failedNames.push_back(shader->ID);

    // The same object gets a text that compiles, so the earlier failure must not be held against
    // it.
    shader->text = std::string(vertexPart) + goodFragment;
    EXPECT_TRUE(shader->enable());
    std::vector<GLuint> liveNames = shader->shaderIds;
    liveNames.push_back(shader->ID);
    // The driver may hand a deleted name out again; any other old name must be gone.
    for (GLuint name : failedNames)
        if (std::find(liveNames.begin(), liveNames.end(), name) == liveNames.end())
            EXPECT_FALSE(glIsShader(name) || glIsProgram(name)) << name;
}

TEST_F(ShaderTest, EnablingAnotherProgramEndsTheLocationQueriesOfTheFirst)
{
    auto first = program(goodFragment);
    auto second = program(goodFragment);
    ASSERT_TRUE(first->enable());
    ASSERT_TRUE(second->enable());
    EXPECT_FALSE(first->queryLocations);
    EXPECT_TRUE(second->queryLocations);

    // disable() only ends the location queries; it neither unbinds the program nor touches the
    // cache.
    second->disable();
    EXPECT_FALSE(second->queryLocations);
    EXPECT_EQ(Shader::CURRENT, second.get()) << "disable leaves the program in use";
    EXPECT_EQ(currentGLProgram(), second->ID);
}

TEST_F(ShaderTest, UniformSlotEntersANewNameWithMinusOneAndKeepsItsSlot)
{
    Shader shader;
    int& slot = shader.uniformSlot("iScale");
    EXPECT_EQ(slot, -1);
    slot = 3;
    // The reference taken above must survive these 50 insertions, so the slots may not move in
    // memory when the table grows.
    for (int i = 0; i < 50; ++i)
        shader.uniformSlot("filler" + std::to_string(i));
    EXPECT_EQ(&shader.uniformSlot("iScale"), &slot);
    EXPECT_EQ(shader.uniformSlot("iScale"), 3);
}

TEST_F(ShaderTest, CheckedCompileReportsPerStageLogs)
{
    auto bad = program(badFragment);
    // The stale entry must vanish: compile() starts from an empty map, so the two entries counted
    // below are the vertex and fragment stages.
    Shader::ErrorMap errors{{7, "stale"}};
    EXPECT_FALSE(bad->compile(errors));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.at(Shader::VertexStage), "");
    EXPECT_FALSE(errors.at(Shader::FragmentStage).empty());

    auto good = program(goodFragment);
    EXPECT_TRUE(good->compile(errors));
    // A full success leaves an empty log for each of the three steps, unlike the second call
    // below, which does no work and leaves the map empty.
    EXPECT_EQ(errors,
              (Shader::ErrorMap{{Shader::VertexStage, ""}, {Shader::FragmentStage, ""}, {Shader::LinkStage, ""}}));
    EXPECT_TRUE(good->compile(errors));
    EXPECT_TRUE(errors.empty()) << "an already compiled program reports nothing";
}

TEST_F(ShaderTest, AVertexOnlyProgramDeclaresItsOutputsForTransformFeedback)
{
    Shader vertexOnly;
    // Without a fragment section the output vValue can only be captured, so it has to be declared
    // before linking; the driver then counts one varying.
    vertexOnly.text = "#define VERTEX_SHADER\nout float vValue;\nvoid main() { vValue = 1.0; }\n";
    ASSERT_TRUE(vertexOnly.compile());
    GLint varyings = 0;
    glGetProgramiv(vertexOnly.ID, GL_TRANSFORM_FEEDBACK_VARYINGS, &varyings);
    EXPECT_EQ(varyings, 1);

    // The same output beside a fragment stage is not captured, so the count is 0.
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
    // Counted while the program is alive, so the drop by one is due to reset() alone.
    const int live = Shader::COUNT;
    shader.reset();
    EXPECT_EQ(Shader::CURRENT, nullptr);
    EXPECT_EQ(Shader::COUNT, live - 1);
}

} // namespace
} // namespace tav
