/*
 * Checks that framebuffers are built on demand, comparing the objects' fields with what GL itself
 * reports. Textures are only collected at first; enabling or binding creates the framebuffer and
 * attaches them. A change of size or of double buffering clears Compiled, and the next enable
 * builds again. gDrawFramebuffer and gReadFramebuffer cache the two bindings, so the tests look at
 * the cache and at GL separately. The FBODoubleBufferTest cases never enable anything and examine
 * fields alone.
 */
#include "OpenGL/Device/FBO.h"

#include "OpenGL/Device/FBODoubleBuffer.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tav {
namespace {

Shared<Texture2D> colourTexture(int width, int height)
{
    return Shared<Texture2D>(new Texture2D(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_REPEAT, GL_LINEAR));
}

// Asks GL directly and so bypasses the cached names, which lets a test notice when the two
// disagree. The result is 0 for the default framebuffer.
GLuint boundFramebuffer(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return GLuint(name);
}

class FBOTest : public test::GLTest {
protected:
    // Target 0 means draw, 1 read and 2 both, so each test leaves neither binding on a framebuffer
    // that is about to be destroyed.
    void TearDown() override { FBO::unbind(2); }
};

TEST_F(FBOTest, CompileAttachesDepthFirstAndColoursInOrder)
{
    FBO fbo(FBO::dsDepthStencil, 8, 6);
    fbo.addTexture(colourTexture(8, 6));
    fbo.addTexture(colourTexture(8, 6));
    // No GL object exists until the first enable.
    EXPECT_EQ(fbo.ID, 0u);

    ASSERT_TRUE(fbo.enable());
    EXPECT_TRUE(fbo.Compiled);
    EXPECT_EQ(fbo.depthTexture()->internalFormat, GLenum(GL_DEPTH32F_STENCIL8));
    // The depth texture holds slot 0 of the list, so colour attachment n belongs to texture[n +
    // 1].
    EXPECT_EQ(fbo.texture[1]->attachment, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(fbo.texture[2]->attachment, GL_COLOR_ATTACHMENT1);
    GLint attached = 0;
    // The combined depth-stencil query is valid only if the same object is attached to both
    // points, so it covers the stencil half as well.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(GLuint(attached), fbo.texture[0]->ID);
    EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), fbo.ID);
    EXPECT_EQ(boundFramebuffer(GL_READ_FRAMEBUFFER_BINDING), fbo.ID);

    fbo.disable();
    EXPECT_EQ(gDrawFramebuffer, 0u);
    EXPECT_EQ(gReadFramebuffer, 0u);
    EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), 0u);
}

TEST_F(FBOTest, ColourTargetsFollowTheDepthAtTheFramebufferSizeInTheirFormats)
{
    // The first two formats go in through the constructor and the third through addColourTarget(),
    // which must continue the same numbering. Only the third asks for mipmaps: 8 x 6 shrinks
    // through 4 x 3 and 2 x 1 to 1 x 1, so its highest level is 3.
    const struct {
        ColourTargetFormat colour;
        GLint minFilter, maxLevel;
    } cases[] = {
        {{GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST}, GL_NEAREST, 0},
        {{GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_LINEAR}, GL_LINEAR, 0},
        {{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR, true}, GL_LINEAR_MIPMAP_LINEAR, 3}, // 8 x 6: 4 levels
    };
    FBO fbo(FBO::dsDepth, 8, 6, {cases[0].colour, cases[1].colour});
    fbo.addColourTarget(cases[2].colour);
    ASSERT_EQ(fbo.texture.size(), 4u);
    ASSERT_TRUE(fbo.enableDraw());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "colour target " << i);
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i),
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        EXPECT_EQ(GLuint(name), fbo.texture[i + 1]->ID);
        // maxLevel starts at -1 because 0 is a correct answer for two of the cases, and a query
        // that wrote nothing would otherwise pass.
        GLint width = 0, height = 0, internalFormat = 0, minFilter = 0, maxLevel = -1, wrapS = 0, wrapT = 0;
        glBindTexture(GL_TEXTURE_2D, GLuint(name));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 6);
        EXPECT_EQ(internalFormat, GLint(cases[i].colour.internalFormat));
        EXPECT_EQ(minFilter, cases[i].minFilter);
        EXPECT_EQ(maxLevel, cases[i].maxLevel);
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    }
}

TEST_F(FBOTest, BindSkipsTheGLCallWhenTheCacheHoldsTheFramebuffer)
{
    FBO fbo(FBO::dsNone, 4, 4);
    fbo.addTexture(colourTexture(4, 4));
    ASSERT_TRUE(fbo.bind(0));
    EXPECT_EQ(gDrawFramebuffer, fbo.ID);
    EXPECT_EQ(gReadFramebuffer, 0u);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0); // behind the cache's back
    // The cache still names this framebuffer, so bind() succeeds without calling GL and the
    // binding stays at 0. Code that binds framebuffers directly must therefore keep the cache in
    // step.
    ASSERT_TRUE(fbo.bind(0));
    EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), 0u);

    // Binding both targets may be skipped only if both caches match. The read cache is 0 here, so
    // the call goes through and repairs the draw binding too.
    ASSERT_TRUE(fbo.bind(2));
    EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), fbo.ID) << "the read cache differed";
    EXPECT_EQ(gReadFramebuffer, fbo.ID);

    FBO::unbind(1);
    EXPECT_EQ(gDrawFramebuffer, fbo.ID);
    EXPECT_EQ(gReadFramebuffer, 0u);
}

TEST_F(FBOTest, DoubleBufferingRebuildsTheFramebufferWithoutKeepingTheOldOne)
{
    FBODoubleBuffer fbo(colourTexture(4, 4));
    ASSERT_TRUE(fbo.enable());
    const GLuint single = fbo.ID;

    fbo.setDoubleBuffered(true);
    ASSERT_TRUE(fbo.enable());
    ASSERT_EQ(fbo.texture.size(), 2u);
    // There is no depth texture in this case, so list index and colour attachment number agree.
    EXPECT_EQ(fbo.texture[1]->attachment, GL_COLOR_ATTACHMENT1);
    // GL may give the freed name to the new framebuffer, and then the old name is rightly alive;
    // the check makes sense only when the names differ.
    if (fbo.ID != single)
        EXPECT_FALSE(glIsFramebuffer(single)) << "the replaced framebuffer was leaked";
}

TEST_F(FBOTest, ADoubleBufferDrawsIntoItsBackTexture)
{
    FBODoubleBuffer fbo(colourTexture(4, 4));
    ASSERT_TRUE(fbo.enable());
    EXPECT_EQ(fbo.drawAttachment(), GLenum(GL_COLOR_ATTACHMENT0));
    fbo.setDoubleBuffered(true);
    ASSERT_TRUE(fbo.enable());
    EXPECT_EQ(fbo.drawAttachment(), GLenum(GL_COLOR_ATTACHMENT1));
}

TEST_F(FBOTest, ResizeToTheSameSizeKeepsTheFramebufferAndToANewOneRemakesIt)
{
    FBO fbo(FBO::dsDepth, 8, 6);
    fbo.addTexture(colourTexture(8, 6));
    ASSERT_TRUE(fbo.enableDraw());
    const GLuint first = fbo.ID;
    // The result tells whether anything changed.
    EXPECT_FALSE(fbo.resize(8, 6));
    EXPECT_TRUE(fbo.Compiled);
    EXPECT_EQ(fbo.ID, first);

    EXPECT_TRUE(fbo.resize(16, 4));
    EXPECT_FALSE(fbo.Compiled);
    // GL falls back to 0 when a bound framebuffer is deleted. If the cache kept the old name and
    // GL reused it for the rebuilt framebuffer, the next bind would be skipped by mistake.
    EXPECT_EQ(gDrawFramebuffer, 0u) << "the cache forgets the deleted framebuffer";
    EXPECT_EQ(fbo.texture[1]->width(), 16);
    ASSERT_TRUE(fbo.enableDraw());
    EXPECT_TRUE(fbo.Compiled);
    EXPECT_EQ(boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING), fbo.ID);
    // Asks GL for the width of the actual storage, beyond what the texture object says about
    // itself.
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, fbo.texture[1]->ID);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 16);
}

TEST_F(FBOTest, ACopySharesTheTexturesOrOnlyTheDepth)
{
    FBO composite(FBO::dsDepthStencil, 8, 8);
    composite.addTexture(colourTexture(8, 8));
    // With false the copy takes handles to all the textures, and with true, as for layer below, to
    // the depth texture alone.
    FBO all(composite, false);
    ASSERT_EQ(all.texture.size(), 2u);
    EXPECT_EQ(all.texture[1].object, composite.texture[1].object);
    all.resize(4, 4);
    EXPECT_EQ(composite.texture[1]->width(), 4) << "resizing one resizes the shared textures";

    FBO layer(composite, true);
    ASSERT_EQ(layer.texture.size(), 1u);
    EXPECT_EQ(layer.depthTexture().object, composite.depthTexture().object);
    // The shared textures were made 4 x 4 through the other copy, so the layer's own colour
    // texture is created at that size.
    layer.addTexture(colourTexture(4, 4));
    layer.resize(4, 4);
    ASSERT_TRUE(layer.enable());
    EXPECT_EQ(layer.texture[1]->attachment, GL_COLOR_ATTACHMENT0);
}

TEST(FBODoubleBufferTest, SecondTextureCopiesTheFrontFormatOnce)
{
    FBODoubleBuffer fbo(
        Shared<Texture2D>(new Texture2D(5, 3, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_REPEAT, GL_NEAREST)));
    EXPECT_EQ(fbo.DepthStencilType, FBO::dsNone);
    EXPECT_EQ(fbo.Width, 5);
    EXPECT_EQ(fbo.Height, 3);
    ASSERT_EQ(fbo.texture.size(), 1u);
    const Texture2D* front = fbo.texture.front().object;

    // Set by hand in place of a real build, so that the clearing done by setDoubleBuffered() shows
    // up without an enable.
    fbo.Compiled = true;
    fbo.setDoubleBuffered(true);
    const Texture2D* back = fbo.texture.back().object;
    // Asking again must neither add a third texture nor replace the back one.
    fbo.setDoubleBuffered(true);
    ASSERT_EQ(fbo.texture.size(), 2u);
    EXPECT_EQ(fbo.texture.back().object, back);
    EXPECT_EQ(fbo.texture.front().object, front);
    EXPECT_FALSE(fbo.Compiled);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->internalFormat, GLenum(GL_RGBA32UI));
    EXPECT_EQ(back->format, GLenum(GL_RGBA_INTEGER));
    EXPECT_EQ(back->type, GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(back->filter, GLenum(GL_NEAREST));
}

TEST(FBODoubleBufferTest, OffDropsTheBackTextureAndMarksARebuild)
{
    FBODoubleBuffer fbo(
        Shared<Texture2D>(new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR)));
    fbo.Compiled = true;
    // Even when double buffering is already off, the call asks for a rebuild and keeps the front
    // texture.
    fbo.setDoubleBuffered(false);
    EXPECT_EQ(fbo.texture.size(), 1u);
    EXPECT_FALSE(fbo.Compiled);

    fbo.setDoubleBuffered(true);
    fbo.Compiled = true;
    fbo.setDoubleBuffered(false);
    EXPECT_EQ(fbo.texture.size(), 1u);
    EXPECT_FALSE(fbo.Compiled);
}

} // namespace
} // namespace tav
