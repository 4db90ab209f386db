/*
 * Runs the 2D, 3D and noise textures against a real GL context. A texture keeps its texels in a
 * CPU-side array until compile, or a call that needs the GL object such as unit or enable, uploads
 * them; the tests follow that state through success, failure and retry. The fixture resets the
 * global unit counter before each test and collects the debug traces, so that unit numbers and
 * diagnostics can be compared exactly. Image files are written to a temporary folder and read back
 * through the loaders.
 */
#include "OpenGL/Device/Texture2D.h"

#include "ImageFixtures.h"
#include "OpenGL/Device/DebugTrace.h"
#include "OpenGL/Device/ImageInput.h"
#include "OpenGL/Device/NoiseTexture.h"
#include "OpenGL/Device/Texture3D.h"
#include "Support/GLTest.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

class TextureTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The counter is global, so without the reset the unit numbers expected below would depend
        // on the tests run before.
        gNextTextureUnit = 0;
        previousTrace = setDebugTraceHandler([this](const std::string& text, int) { traces.push_back(text); });
    }
    // The handler installed in SetUp captures this fixture, so it must be gone before the fixture
    // is destroyed.
    void TearDown() override { setDebugTraceHandler(previousTrace); }

    static Texture2D rgba(int width, int height)
    {
        return Texture2D(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR);
    }

    // Leaves the asked unit active, which matters to GL calls made after it.
    static GLuint boundOnUnit(int unit)
    {
        GLint bound = 0;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return GLuint(bound);
    }

    QString file(const char* name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::vector<std::string> traces;
    DebugTraceHandler previousTrace;
};

// Enabling a twice takes a single unit, so b gets unit 1 and the counter stands at 2. The disables
// run in the reverse order, one for each enable, and only then is the counter expected back at 0.
TEST_F(TextureTest, UnitsNestAsAStackAndDisablingRestoresTheBindings)
{
    Texture2D a = rgba(4, 4);
    Texture2D b(4, 4, GL_R32F, GL_RED, GL_FLOAT, GL_REPEAT, GL_NEAREST);
    ASSERT_TRUE(a.enable());
    ASSERT_TRUE(a.enable());
    EXPECT_EQ(b.unit(), 1);
    EXPECT_EQ(a.boundUnit, 0);
    EXPECT_EQ(gNextTextureUnit, 2);
    EXPECT_EQ(boundOnUnit(0), a.ID);
    EXPECT_EQ(boundOnUnit(1), b.ID);

    b.disable();
    a.disable();
    a.disable();
    EXPECT_EQ(gNextTextureUnit, 0);
    EXPECT_EQ(boundOnUnit(0), 0u);
    EXPECT_EQ(boundOnUnit(1), 0u);
}

TEST_F(TextureTest, AnUploadThatRaisesAGLErrorGivesNoUnitAndIsTriedAgain)
{
    Texture2D broken(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR);
    // Written directly rather than through setSize: a negative width makes GL raise an error
    // during the upload.
    broken.size = {-1, 4};
    EXPECT_EQ(broken.unit(), -1);
    EXPECT_EQ(broken.id(), 0u);
    EXPECT_EQ(gNextTextureUnit, 0);
    EXPECT_FALSE(broken.compiled);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back(), "ERROR Texture2D::compile ");

    // The size differs from the broken one, so the texture is uploaded anew. It gets unit 0
    // because the failed attempts took none.
    broken.setSize(4, 4);
    EXPECT_EQ(broken.unit(), 0);
    broken.disable();
}

TEST_F(TextureTest, CompileUploadsStorageOfTheGivenKindAndDropsTheData)
{
    Texture2D texture(3, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST);
    texture.data.assign(3 * 2 * 4, 0x7F);
    EXPECT_EQ(texture.ID, 0u) << "no GL object before compile";
    ASSERT_TRUE(texture.compile());
    // After the upload the texels live only in GL, so the check of their values has to go through
    // readBack.
    EXPECT_TRUE(texture.data.empty());

    std::vector<uint8_t> back;
    ASSERT_TRUE(texture.readBack(back));
    EXPECT_EQ(back, std::vector<uint8_t>(24, 0x7F));
    // This variant writes to a bare pointer, so the target must already have room; readBack has
    // just sized it to 3 * 2 * 4 = 24 bytes.
    EXPECT_EQ(texture.readBackInto(back.data()), 24);
}

TEST_F(TextureTest, SetSizeMarksAnUploadOnlyForNewDimensions)
{
    Texture2D texture = rgba(4, 4);
    ASSERT_TRUE(texture.compile());
    texture.setSize(4, 4);
    EXPECT_TRUE(texture.compiled);
    texture.setSize(8, 4);
    EXPECT_FALSE(texture.compiled);
    const GLuint old = texture.ID;
    ASSERT_TRUE(texture.compile());
    // GL may hand a freed name out again, and then the old name is rightly a texture. Only a
    // different new name lets the old one be tested.
    if (texture.ID != old)
        EXPECT_FALSE(glIsTexture(old)) << "the replaced name was leaked";
}

// Checks how the raw bytes are interpreted on the CPU, with nothing uploaded. The data type is 0
// for normalised, float and depth formats, 1 for signed and 2 for unsigned integers, and texel
// gives the first channel without normalising it.
TEST_F(TextureTest, TexelsByInternalFormat)
{
    struct Case {
        GLenum internalFormat;
        std::vector<uint8_t> bytes;
        int bytesPerTexel;
        int dataType;
        float maxValue;
        float texel;
    };
    // Above the largest signed 32-bit value, so reading it as signed would give a negative number;
    // it is also exact as a float.
    const uint32_t big = 4000000000u;
    const float half = 0.5f;
    std::vector<uint8_t> bigBytes(4), halfBytes(4);
    std::memcpy(bigBytes.data(), &big, 4);
    std::memcpy(halfBytes.data(), &half, 4);
    // The same byte 0xFF is -1 as GL_R8I and 255 as GL_R8, and the bytes 00 80 are the
    // little-endian 0x8000, or -32768. The largest 32-bit unsigned value appears as 2^32 because a
    // float cannot hold 2^32 - 1. Half floats have a size but read as 0, and the depth format
    // reports a size of 0.
    const Case cases[] = {
        {GL_R8I, {0xFF}, 1, 1, 127.0f, -1.0f},
        {GL_R8, {0xFF}, 1, 0, 255.0f, 255.0f},
        {GL_R32UI, bigBytes, 4, 2, 4294967296.0f, 4.0e9f},
        {GL_R32F, halfBytes, 4, 0, 1.0f, 0.5f},
        {GL_RG16I, {0x00, 0x80, 0, 0}, 4, 1, 32767.0f, -32768.0f},
        {GL_RGBA16F, std::vector<uint8_t>(8, 0x3C), 8, 0, 1.0f, 0.0f},
        {GL_RGB32UI, std::vector<uint8_t>(12, 0), 12, 2, 4294967296.0f, 0.0f},
        {GL_DEPTH_COMPONENT32, std::vector<uint8_t>(4, 1), 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Format and type are the same for every case, so the differing answers can come only from
        // the internal format.
        Texture2D texture(1, 1, c.internalFormat, GL_RED, GL_FLOAT, GL_REPEAT, GL_NEAREST);
        texture.data = c.bytes;
        EXPECT_EQ(texture.bytesPerTexel(), c.bytesPerTexel) << std::hex << c.internalFormat;
        EXPECT_EQ(texture.dataType(), c.dataType) << std::hex << c.internalFormat;
        EXPECT_EQ(texture.maxValue(), c.maxValue) << std::hex << c.internalFormat;
        EXPECT_EQ(texture.texel(0), c.texel) << std::hex << c.internalFormat;
        EXPECT_EQ(texture.texel(1), 0.0f) << "past the data";
    }
}

TEST_F(TextureTest, BilinearSamplesTheFirstChannelAndClampsAtTheEdges)
{
    Texture2D texture(2, 2, GL_R32F, GL_RED, GL_FLOAT, GL_REPEAT, GL_NEAREST);
    const float texels[] = {0.0f, 1.0f, 2.0f, 3.0f};
    texture.setData(texels, sizeof(texels));
    // The midpoint weighs all four texels equally: (0 + 1 + 2 + 3) / 4 = 1.5.
    EXPECT_FLOAT_EQ(texture.bilinear(0.5f, 0.5f), 1.5f);
    // Both coordinates are out of range and clamp to column 0 of row 1, which holds 2, although
    // the texture's wrap mode is GL_REPEAT.
    EXPECT_FLOAT_EQ(texture.bilinear(-3.0f, 10.0f), 2.0f);
    EXPECT_FLOAT_EQ(texture.texelAt(1, 1), 3.0f);
}

TEST_F(TextureTest, MipmapLevelCountsAndSizes)
{
    Texture2D texture = rgba(256, 100);
    texture.mipmaps = true;
    ASSERT_TRUE(texture.compile());
    GLint maxLevel = 0;
    glBindTexture(GL_TEXTURE_2D, texture.ID);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    // The longer side decides: 256 is 2^8, which makes nine levels numbered 0 to 8.
    EXPECT_EQ(maxLevel, 8);

    EXPECT_EQ(texture.generateMipmaps(-1), 9);
    // With -1 the whole chain is built and its count is returned; a given limit is returned as it
    // is and becomes GL's highest level.
    EXPECT_EQ(texture.generateMipmaps(4), 4);
    glBindTexture(GL_TEXTURE_2D, texture.ID);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 4);
    EXPECT_EQ(texture.mipLevels, 4);
    struct Level {
        int level, width, height;
    };
    // Each level halves the sides and rounds down, but not below 1: at level 3 the height is 100 /
    // 8 = 12, and at level 8 it is 1. Level 8 can still be queried although the limit is now 4.
    for (const Level& l : {Level{1, 128, 50}, Level{3, 32, 12}, Level{8, 1, 1}}) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, l.width) << l.level;
        EXPECT_EQ(height, l.height) << l.level;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Building the levels must not leave a texture unit taken.
    EXPECT_EQ(gNextTextureUnit, 0);
    EXPECT_EQ(rgba(0, 0).mipLevelCount(), 1);
}

TEST_F(TextureTest, SaveWritesTheFirstTexelAsTheBottomLeftPixel)
{
    Texture2D texture = rgba(3, 2);
    texture.data.assign(3 * 2 * 4, 0);
    texture.data[0] = 255; // row 0, column 0: red
    texture.data[3] = 255;
    const QString path = folder.filePath(QString::fromUtf8("render \xC3\xA9t\xC3\xA9.png"));
    ASSERT_TRUE(texture.save(path, 100));
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(3, 2));
    // Row 0 of the texture is the bottom one, which in a QImage of height 2 is y = 1.
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0));
    // qRgb stands for an opaque colour, so this also requires that the texel's alpha of 0 does not
    // reach the saved image.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));

    EXPECT_FALSE(texture.save(folder.filePath("no folder/x.png"), 100)) << "the writer's failure is answered";
}

TEST_F(TextureTest, LoadReadsAnImageBottomRowFirst)
{
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255)); // top left
    ASSERT_TRUE(image.save(file("image.png")));
    Texture2D texture(file("image.png").toStdString(), true, GL_REPEAT, GL_LINEAR);
    EXPECT_FALSE(texture.loadFailed);
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.internalFormat, GLenum(GL_RGBA8));
    ASSERT_EQ(texture.data.size(), 16u);
    // A row is 2 * 4 = 8 bytes, so the red of the image's top left pixel is at offset 8, in the
    // second row.
    EXPECT_EQ(texture.data[8], 255) << "the top row comes last";
    EXPECT_EQ(texture.data[0], 0);

    Texture2D limited(file("image.png").toStdString(), 1, 1, false, GL_REPEAT, GL_LINEAR);
    EXPECT_EQ(limited.width(), 1);
    EXPECT_EQ(limited.data.size(), 4u);

    // Scaled down, the texels stay red, green, blue, alpha in that order, not premultiplied.
    QImage red(4, 4, QImage::Format_RGBA8888);
    red.fill(QColor(200, 10, 20, 128));
    ASSERT_TRUE(red.save(file("red.png")));
    Texture2D fitted(file("red.png").toStdString(), 2, 2, false, GL_REPEAT, GL_LINEAR);
    ASSERT_EQ(fitted.data.size(), 16u);
    // Scaling may round, hence the tolerance. Premultiplied by an alpha of 128 the red would be
    // about 100, far outside it.
    EXPECT_NEAR(fitted.data[0], 200, 2);
    EXPECT_NEAR(fitted.data[1], 10, 2);
    EXPECT_NEAR(fitted.data[2], 20, 2);
    EXPECT_EQ(fitted.data[3], 128);
}

// Each file is refused with the load diagnostic, leaves the texture empty and leaves no GL name.
TEST_F(TextureTest, CorruptImagesAreRefused)
{
    const QByteArray png = test::pngBytes(8, 8);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The last header claims 65535 x 65535 pixels, about 17 GB as RGBA8, in a file of a few bytes
    // of pixel data.
    const Case cases[] = {
        {"empty.png", QByteArray()},
        {"truncated.png", png.left(png.size() / 2)},
        {"notes.jpg", QByteArray("these are notes, not an image\n")},
        {"huge.png", test::pngWithHeaderSize(65535, 65535)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeFile(file(c.name), c.bytes));
        const std::string path = file(c.name).toStdString();
        Texture2D texture = rgba(2, 2);
        // The texture is uploaded first so that the failed load has a GL name to release.
        ASSERT_TRUE(texture.compile());
        const GLuint earlier = texture.ID;
        // The comparison below is of the whole list, so a load must report exactly one message.
        traces.clear();

        EXPECT_FALSE(texture.load(path, true, GL_REPEAT, GL_LINEAR)) << c.name;
        EXPECT_TRUE(texture.loadFailed) << c.name;
        EXPECT_TRUE(texture.data.empty()) << c.name;
        EXPECT_FALSE(texture.compiled) << c.name;
        EXPECT_FALSE(glIsTexture(earlier)) << c.name;
        EXPECT_EQ(traces, std::vector<std::string>{"ERROR Texture2D::load " + path}) << c.name;
    }
}

TEST_F(TextureTest, GifFramesAndDelays)
{
    ASSERT_TRUE(test::writeFile(file("walk.gif"), test::gifBytes(10, 8, {{0, 5}, {1, 7}, {2, 0}})));
    Texture3D walk(file("walk.gif").toStdString(), true);
    ASSERT_FALSE(walk.loadFailed);
    EXPECT_EQ(walk.size, (std::vector<int>{10, 8, 3}));
    // A frame takes 10 * 8 * 4 = 320 bytes, and three of them 960.
    ASSERT_EQ(walk.data.size(), 960u);
    // The first frame's 5 centiseconds become the delay of the whole animation; the 7 and 0 of the
    // others do not show.
    EXPECT_FLOAT_EQ(walk.frameDelay, 0.05f);
    for (int frame = 0; frame < 3; ++frame) {
        // Texel 13 is column 3 of row 1, inside the frame. Frame n was written with colour n, so
        // the frame number also indexes the palette.
        const uint8_t* texel = walk.data.data() + frame * 320 + 4 * 13;
        EXPECT_EQ(texel[0], test::gifPalette[frame][0]) << frame;
        EXPECT_EQ(texel[1], test::gifPalette[frame][1]) << frame;
        EXPECT_EQ(texel[2], test::gifPalette[frame][2]) << frame;
        EXPECT_EQ(texel[3], 255) << frame;
    }
    ASSERT_TRUE(walk.enable());
    EXPECT_EQ(walk.depth(), 3);
    walk.disable();

    ASSERT_TRUE(test::writeFile(file("still.gif"), test::gifBytes(2, 2, {{3, 0}})));
    Texture3D still(file("still.gif").toStdString(), true);
    ASSERT_FALSE(still.loadFailed);
    EXPECT_EQ(still.frameDelay, kMinimumFrameDelay) << "a frame without delay gets the minimum";
}

TEST_F(TextureTest, HostileAnimationsAreRefused)
{
    const QByteArray gif = test::gifBytes(4, 4, {{0, 1}, {1, 1}});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first two files are well formed and exceed one limit by one each. The truncated one
    // loses its trailer, the last block's terminator and 6 of the second frame's 10 code bytes;
    // its first frame is whole, yet the file is refused altogether.
    const Case cases[] = {
        {"many.gif", test::gifBytes(1, 1, std::vector<test::GifFrame>(kMaxAnimationFrames + 1, {1, 1}))},
        {"wide.gif", test::gifBytes(kMaxAnimationSide + 1, 1, {{0, 1}})},
        {"truncated.gif", gif.left(gif.size() - 8)},
        {"empty.gif", QByteArray()},
        {"huge.png", test::pngWithHeaderSize(65535, 65535)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeFile(file(c.name), c.bytes));
        const std::string path = file(c.name).toStdString();
        traces.clear();
        // The constructor loads at once and cannot return a result, so loadFailed tells the
        // outcome.
        Texture3D texture(path, true);
        EXPECT_TRUE(texture.loadFailed) << c.name;
        EXPECT_TRUE(texture.data.empty()) << c.name;
        EXPECT_EQ(traces, std::vector<std::string>{"ERROR Texture3D::load " + path}) << c.name;
    }
}

TEST_F(TextureTest, NoiseTextureValuesLieInTheRange)
{
    std::unique_ptr<Texture2D> noise(makeNoiseTexture(64, 32));
    // Each texel has four floats, 16 bytes. The data can be read here because nothing has uploaded
    // the texture yet.
    ASSERT_EQ(noise->data.size(), size_t(64 * 32 * 16));
    EXPECT_EQ(noise->internalFormat, GLenum(GL_RGBA32F));
    EXPECT_EQ(noise->wrap, GLenum(GL_REPEAT));
    const float* values = reinterpret_cast<const float*>(noise->data.data());
    for (size_t i = 0; i < size_t(64 * 32 * 4); ++i) {
        ASSERT_GE(values[i], -1.0f);
        ASSERT_LT(values[i], 1.0f);
    }
    ASSERT_NE(gNoiseTexture, nullptr);
    // The global texture is not the one made above: it is 512 wide, not 64.
    EXPECT_EQ(gNoiseTexture->width(), 512);
}

} // namespace
} // namespace tav
