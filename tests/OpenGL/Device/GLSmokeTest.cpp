// The shared context really renders: a GLSL 4.00 program draws into a framebuffer object and the
// pixels read back are the ones the shader computed.

#include "OpenGL/Device/GL.h"
#include "Support/GLTest.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The quad needs no vertex buffer: the bits of gl_VertexID are the corner. IDs 0 to 3 give (0,0),
// (1,0), (0,1) and (1,1), which the scaling turns into clip space, so ID 2 lands at (-1, 1). In
// that order a strip of four vertices covers the whole viewport.
const char* const vertexSource = R"(#version 400 core
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";

// Left half red, right half green, so a flipped or unscaled viewport shows up.
const char* const fragmentSource = R"(#version 400 core
uniform float iWidth;
out vec4 color;
void main()
{
    color = gl_FragCoord.x < iWidth * 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0);
})";

// Returns the shader name whether or not it compiled; a failure shows only as text appended to the
// log. The caller passes one log to both stages and checks it once, and deletes the returned names
// itself.
GLuint compileStage(GLenum stage, const char* source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> text{};
        glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
        log += text.data();
    }
    return shader;
}

class GLSmokeTest : public tav::test::GLTest {};

TEST_F(GLSmokeTest, ContextIsAtLeastOpenGL40Core)
{
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Folds the version into one number, so 4.0 gives 40 and 3.3 gives 33.
    EXPECT_GE(major * 10 + minor, 40);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(GLSmokeTest, ProgramRendersIntoFramebufferObject)
{
    constexpr int width = 32, height = 16;
    std::string log;
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, log);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    ASSERT_TRUE(log.empty()) << log;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    GLuint texture = 0, framebuffer = 0, vertexArray = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer allocates the storage without filling it, so nothing readable is in the
    // texture until the clear and the draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // A core profile refuses to draw without a bound vertex array object, even when the shader
    // reads no attributes.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    glViewport(0, 0, width, height);
    // Blue is a colour the shader does not produce, so a pixel the quad missed would fail the
    // comparisons below.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    // glUniform1f sets the uniform of the program in use, so it has to follow glUseProgram.
    glUniform1f(glGetUniformLocation(program, "iWidth"), float(width));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    std::vector<unsigned char> pixels(width * height * 4);
    // A row is 32 * 4 = 128 bytes, a multiple of GL's default pack alignment of 4, so the rows
    // arrive without padding and the index below holds.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    auto pixel = [&](int x, int y) {
        const unsigned char* p = &pixels[(y * width + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Fragments are sampled at pixel centres: column 15 has x = 15.5, below the limit of 16, and
    // is red, while column 16 has 16.5 and is green. Checking the first and last rows and both
    // outer columns shows that the viewport fills the texture.
    for (int y : {0, height - 1}) {
        EXPECT_EQ(pixel(0, y), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ(pixel(width / 2 - 1, y), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ(pixel(width / 2, y), (std::array<int, 4>{0, 255, 0, 255}));
        EXPECT_EQ(pixel(width - 1, y), (std::array<int, 4>{0, 255, 0, 255}));
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    // The program is still in use here, so GL only marks it and frees it once another program
    // replaces it.
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

} // namespace
