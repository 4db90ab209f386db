// The built-in includes run on the GPU: MaterialUtils decodes the host's packed material exactly as
// tav::Material reads it, and encodes it back; RenderFlags reads the flag word back.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/Material.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

// The encoded words are XORed with the input, so a faithful round trip leaves zero and the two
// flag results stand alone as 1 in the first word and 2 in the second. The signed decode writes
// colour and light into the same variables as the unsigned one before it, so the outputs hold what
// stands after both.
const char* const programText = R"(#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/MaterialUtils.h"
#include ":/shaders/Include/RenderFlags.h"
uniform uvec4 Words;
uniform float Flags;
layout(location = 0) out vec4 oColorAlpha;
layout(location = 1) out vec4 oLightThick;
layout(location = 2) out vec4 oRoughMetal;
layout(location = 3) out uvec4 oEncoded;
void main() {
    vec4 colorAlpha, lightThick, normalizedColor, normalizedLight;
    vec2 roughMetal, signedRoughMetal, normalizedRoughMetal;
    DecodeMaterialUnsigned(Words, colorAlpha, lightThick, roughMetal);
    DecodeMaterialSigned(Words, colorAlpha, lightThick, signedRoughMetal);
    DecodeMaterialNormalizedUnsigned(Words, normalizedColor, normalizedLight, normalizedRoughMetal);
    oColorAlpha = colorAlpha;
    oLightThick = lightThick;
    oRoughMetal = vec4(roughMetal, signedRoughMetal.x, float(renderObjectType(Flags)));
    oEncoded = EncodeMaterialNormalizedUnsigned(normalizedColor, normalizedLight, normalizedRoughMetal)
        ^ Words ^ uvec4(hasRenderFlag(Flags, FLAG_CONTOURS) ? 1u : 0u, hasRenderFlags(Flags) ? 2u : 0u, 0u, 0u);
}
)";

Shared<Texture2D> target(GLenum internalFormat, GLenum format, GLenum type)
{
    return Shared<Texture2D>(new Texture2D(1, 1, internalFormat, format, type, GL_CLAMP_TO_EDGE, GL_NEAREST));
}

class ShaderIncludesTest : public test::GLTest {};

TEST_F(ShaderIncludesTest, MaterialUtilsAndRenderFlagsMatchTheHost)
{
    Material material;
    // The hex digits differ along each word, so a field read from the wrong place is likely to
    // give a different value.
    material.words = {0x12345678u, 0x9ABCDEF0u, 0x0FEDCBA9u, 0x87654321u};

    FBO fbo(FBO::dsNone, 1, 1);
    // The order of attachment must match the output locations in the program: three float targets
    // for 0 to 2, then the integer target for the uvec4 at 3.
    for (int i = 0; i < 3; ++i)
        fbo.addTexture(target(GL_RGBA32F, GL_RGBA, GL_FLOAT));
    fbo.addTexture(target(GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT));
    ASSERT_TRUE(fbo.enable());
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
    // A framebuffer object draws to its first attachment alone by default; without this call the
    // other three outputs would be discarded.
    glDrawBuffers(4, buffers);
    glViewport(0, 0, 1, 1);

    Shader shader;
    shader.text = programText;
    Shader::ErrorMap errors;
    ASSERT_TRUE(shader.compile(errors)) << errors[Shader::FragmentStage];
    // Uniforms are set on the program in use, so this has to come before the uniform calls below.
    ASSERT_TRUE(shader.enable());
    glUniform4ui(Shader::location("Words"), material.words[0], material.words[1], material.words[2], material.words[3]);
    const uint32_t flags = 0x4u | (2u << 26) | (1u << 29); // contours, a bone
    float flagsAsFloat = 0.0f;
    // Copies the bits; a cast would convert the number instead. The word is 0x28000004, which as a
    // float is an ordinary finite value, neither NaN nor denormal, so its bits can travel through
    // a float uniform.
    std::memcpy(&flagsAsFloat, &flags, 4);
    Shader::setUniform("Flags", flagsAsFloat);
    GLuint vertexArray = 0;
    // The draw reads no vertex attributes, but a core profile context still refuses to draw
    // without a bound vertex array.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);

    float colour[4], light[4], roughMetal[4];
    uint32_t encoded[4];
    float* floats[] = {colour, light, roughMetal};
    for (int i = 0; i < 3; ++i) {
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + i));
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, floats[i]);
    }
    glReadBuffer(GL_COLOR_ATTACHMENT3);
    // An integer attachment must be read with an integer format; GL_RGBA here would be a GL error
    // and leave the array unset.
    glReadPixels(0, 0, 1, 1, GL_RGBA_INTEGER, GL_UNSIGNED_INT, encoded);
    fbo.disable();
    // The record of the current program is reset together with the binding itself, as the shader
    // is a local of this test and must not stay current after it.
    Shader::CURRENT = nullptr;
    Shader::CURRENT_ID = 0;
    glUseProgram(0);

    for (int i = 0; i < 4; ++i) {
        // Compared without tolerance, because both sides are the stored integer fields turned into
        // floats.
        EXPECT_EQ(colour[i], float(material.colorBits(i))) << i;
        EXPECT_EQ(light[i], float(material.lightBits(i))) << i;
    }
    EXPECT_EQ(roughMetal[0], float(material.roughness()));
    EXPECT_EQ(roughMetal[1], float(material.metalness()));
    EXPECT_EQ(roughMetal[2], float(material.roughnessSigned()));
    EXPECT_EQ(roughMetal[3], 2.0f) << "object type of a bone";
    // Word ^ word ^ 1 is 1 exactly when the encoder returned the first word unchanged and the
    // contour flag was found.
    EXPECT_EQ(encoded[0], 1u) << "encoding gives the words back; the contour flag reads set";
    EXPECT_EQ(encoded[1], 2u) << "the non-empty flag reads set";
    EXPECT_EQ(encoded[2], 0u);
    EXPECT_EQ(encoded[3], 0u);
}

} // namespace
} // namespace tav
