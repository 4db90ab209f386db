/*
 * Checks how Texture2D takes and returns texture units, uploads its storage, and derives a data
 * type and mip count from its constructor arguments. The first two tests read GL state back to
 * confirm what the object reports; the last two compare only returned values. Unit numbers come
 * from the global gNextTextureUnit, which the fixture resets before each test.
 */
#include "OpenGL/Texture2D.h"

#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

class TextureTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The counter is global, so a unit left taken by an earlier test would shift the exact
        // numbers expected below.
        gNextTextureUnit = 0;
    }

    static Texture2D rgba(int width, int height)
    {
        return Texture2D(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR);
    }
};

TEST_F(TextureTest, UnitsAreHandedOutAsAStack)
{
    Texture2D a(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR);
    Texture2D b(4, 4, GL_R32F, GL_RED, GL_FLOAT, GL_REPEAT, GL_NEAREST);
    ASSERT_TRUE(a.enable());
    // Enabling a again takes no further unit: three enables leave the counter at 2, and a then
    // needs two disables.
    ASSERT_TRUE(a.enable());
    ASSERT_TRUE(b.enable());
    EXPECT_EQ(a.boundUnit, 0);
    EXPECT_EQ(b.boundUnit, 1);
    EXPECT_EQ(gNextTextureUnit, 2);

    GLint bound = 0;
    // GL_TEXTURE_BINDING_2D is answered for the active unit, so unit 1 must be selected first.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), b.ID);

    // Released in reverse order of enabling, as the stack requires.
    b.disable();
    a.disable();
    a.disable();
    EXPECT_EQ(gNextTextureUnit, 0);
}

TEST_F(TextureTest, CompileUploadsStorageOfTheGivenKindAndDropsTheData)
{
    Texture2D texture(3, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST);
    // Four bytes per RGBA8 texel, 24 in all.
    texture.data.assign(3 * 2 * 4, 0x7F);
    EXPECT_EQ(texture.ID, 0u) << "no GL object before compile";
    ASSERT_TRUE(texture.compile());
    EXPECT_TRUE(texture.data.empty());

    glBindTexture(GL_TEXTURE_2D, texture.ID);
    GLint width = 0, height = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(format, GL_RGBA8);
}

TEST_F(TextureTest, DataTypeByInternalFormat)
{
    struct Case {
        GLenum internalFormat;
        int dataType;
    };
    // Format and type stay GL_RGBA and GL_FLOAT throughout, so only the internal format can
    // decide: 0 for float, normalised and depth, 1 for signed integer, 2 for unsigned.
    const Case cases[] = {{GL_RGBA32F, 0},          {GL_RGBA8, 0},  {GL_R8I, 1},
                          {GL_RGBA32I, 1},          {GL_RG16UI, 2}, {GL_RGBA32UI, 2},
                          {GL_DEPTH_COMPONENT32, 0}};
    for (const Case& c : cases) {
        Texture2D texture(1, 1, c.internalFormat, GL_RGBA, GL_FLOAT, GL_REPEAT, GL_NEAREST);
        EXPECT_EQ(texture.dataType(), c.dataType) << std::hex << c.internalFormat;
    }
}

TEST_F(TextureTest, MipLevelCountOfEmptyStorageIsOne)
{
    // The larger side counts: 256 halves eight times to reach 1, giving 9 levels.
    EXPECT_EQ(rgba(256, 100).mipLevelCount(), 9);
    EXPECT_EQ(rgba(0, 0).mipLevelCount(), 1);
}

} // namespace
} // namespace tav
