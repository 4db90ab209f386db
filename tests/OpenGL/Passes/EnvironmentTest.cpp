/*
 * Tests the way from a Radiance file to the filtered environment cube map on a live GL context.
 * Files built in memory go through readRadianceImage, which yields float texels with the bottom
 * row first; resampleFace and cubeFaceFrame are checked for how they place texels and directions;
 * Environment then joins loading, compiling and filtering. Some tests also check the texture unit
 * counter and the current shader afterwards, because that state is shared with whatever draws
 * next.
 */
#include "OpenGL/Passes/Environment.h"

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/RadianceInput.h"
#include "OpenGL/Device/TextureCube.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/GLTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tav {
namespace {

const char* const DEFAULT_ENVIRONMENT = ":/PBR/Newport_Loft_Ref.hdr";

// The matrix is stored column by column: elements 0, 3 and 6 form the first row, so a transposed
// frame would give other directions.
vec3 turned(const Matrix3f& m, const vec3& v)
{
    return vec3(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

// A Radiance file of RGBE texels (top row first); run-length scanlines of literal dumps when
// `runLength`, else flat.
QByteArray radianceBytes(int width, int height, const std::vector<uint8_t>& rgbe, bool runLength)
{
    QByteArray bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(height) + " +X "
        + QByteArray::number(width) + "\n";
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgbe[size_t(y * width * 4)];
        if (!runLength) {
            bytes.append(reinterpret_cast<const char*>(row), width * 4);
            continue;
        }
        // A run-length scanline opens with two bytes of 2 and the width, high byte first. The
        // format has this form only from width 8 up, which is why the tests use 8 here and 4 for
        // flat rows.
        bytes.append(char(2)).append(char(2)).append(char(width >> 8)).append(char(width & 0xFF));
        for (int c = 0; c < 4; ++c) {
            // A count of at most 128 announces that many literal bytes and a larger one a repeated
            // byte, so this writer holds for widths up to 128. The four channels of a row are
            // stored one after the other.
            bytes.append(char(width));
            for (int x = 0; x < width; ++x)
                bytes.append(char(row[x * 4 + c]));
        }
    }
    return bytes;
}

// Texel k of an image of distinct values: mantissas k + 128 with exponent 129, i.e. (k + 128) / 128.
std::vector<uint8_t> countingTexels(int count)
{
    // The mantissa is a byte, so the values stay distinct only up to k = 127, which gives 255.
    std::vector<uint8_t> rgbe;
    for (int k = 0; k < count; ++k)
        rgbe.insert(rgbe.end(), {uint8_t(k + 128), uint8_t(k + 128), uint8_t(k + 128), 129});
    return rgbe;
}

class EnvironmentTest : public test::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The tests compare the unit counter with 0 after a pass, so each has to start from there.
        gNextTextureUnit = 0;
    }
    void TearDown() override { FBO::unbind(2); }

    std::string writeFile(const char* name, const QByteArray& bytes)
    {
        // Leaving the function destroys the QFile, which flushes and closes it, so a reader finds
        // the complete file. It is removed together with the fixture's folder.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName().toStdString();
    }

    // Asks the +X face alone; a level that has no image gives 0.
    static int levelSize(GLuint cube, int level)
    {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, level, GL_TEXTURE_WIDTH, &width);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return width;
    }

    static std::vector<float> levelTexels(GLuint cube, int level, int face, int size)
    {
        std::vector<float> texels(size_t(size * size * 3));
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGB, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return texels;
    }

    QTemporaryDir folder;
};

TEST_F(EnvironmentTest, FaceFramesTurnTheViewDirectionOntoTheFace)
{
    Matrix3f m;
    cubeFaceFrame(0, m);
    EXPECT_EQ(turned(m, vec3(0, 0, -1)), vec3(1, 0, 0));
    // On +X the view's right runs along -z and its up along -y, which is how OpenGL lays out the
    // texel axes of that face.
    EXPECT_EQ(turned(m, vec3(0.5f, 0.25f, -1)), vec3(1, -0.25f, -0.5f));
    cubeFaceFrame(4, m);
    EXPECT_EQ(turned(m, vec3(0, 0, -1)), vec3(0, 0, 1));
    // Faces run from 0 to 5; for 6 the matrix passed in stays as it was.
    const Matrix3f before = m;
    cubeFaceFrame(6, m);
    EXPECT_EQ(m, before);
}

TEST_F(EnvironmentTest, ResamplingWrapsAroundBothWays)
{
    // Every float equals its own index, so the result tells which texel was read: column 1 of row
    // 1 in the 4 x 2 image starts at (1 + 4) * 3 = 15, which gives 15 in red and 17 in blue.
    std::vector<float> source(4 * 2 * 3);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(i);
    float texel[3];
    TextureCube::resampleFace(1, 1, source.data(), 4, 2, texel);
    const size_t at = (1 + 4 * 1) * 3;
    EXPECT_EQ(texel[0], source[at]);
    EXPECT_EQ(texel[2], source[at + 2]);
}

// Drawing with the face frames must fill each face the way cube sampling reads it back: a cube of
// six solid faces copied face by face comes out the same.
TEST_F(EnvironmentTest, CopyingThroughTheFaceFramesKeepsEveryFace)
{
    const int n = 8;
    TextureCube source(n, GL_RGB32F, GL_RGB, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST);
    TextureCube copy(n, GL_RGB32F, GL_RGB, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST);
    ASSERT_TRUE(source.compile());
    glBindTexture(GL_TEXTURE_CUBE_MAP, source.ID);
    // The faces hold 1 to 6, so a copy that swaps two of them shows in the comparison.
    for (int f = 0; f < 6; ++f) {
        const std::vector<float> solid(size_t(n * n * 3), float(f + 1));
        glTexSubImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, 0, 0, n, n, GL_RGB, GL_FLOAT, solid.data());
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, n, n);
    ASSERT_TRUE(ShaderManager::instance().ShaderCopySkyBox->enable());
    Shader::setUniformMatrix4("ProjectionModelViewMatrix", ENVIRONMENT_PROJECTION);
    for (int f = 0; f < 6; ++f) {
        Matrix3f rotation;
        cubeFaceFrame(f, rotation);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f),
                               copy.id(), 0);
        Shader::setUniform("box", source.unit());
        Shader::setUniformMatrix3("Rotation", rotation.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    source.disable();
    glDeleteFramebuffers(1, &framebuffer);
    // Deleting the bound framebuffer returns GL to framebuffer 0, and the tracked names are set to
    // match.
    gDrawFramebuffer = gReadFramebuffer = 0;
    for (int f = 0; f < 6; ++f)
        for (float v : levelTexels(copy.ID, 0, f, n))
            ASSERT_EQ(v, float(f + 1)) << "face " << f;
}

TEST_F(EnvironmentTest, MipmapCountsFollowTheRequest)
{
    TextureCube cube(256, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR);
    EXPECT_EQ(cube.generateMipmaps(6), 6);
    EXPECT_EQ(cube.levelCount, 6);
    // A request of -1 after one of 6 gives 6 again, short of the level 8 at which a 256 texel cube
    // is down to one texel.
    EXPECT_EQ(cube.generateMipmaps(-1), 6);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.ID);
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(maxLevel, 6);
}

TEST_F(EnvironmentTest, TheDefaultEnvironmentFillsSixLevelsEachSmoother)
{
    Environment environment(DEFAULT_ENVIRONMENT, 256, 6);
    EXPECT_TRUE(environment.data.empty()) << "nothing is read before the first compile";
    ASSERT_TRUE(environment.compile());
    EXPECT_FALSE(environment.loadFailed);
    EXPECT_EQ(gNextTextureUnit, 0);
    EXPECT_EQ(Shader::CURRENT, nullptr);
    // Above the peak expected of level 0, so that the first comparison passes. After that each
    // peak must fall, since averaging over a wider area flattens the brightest spots.
    float previousPeak = 1e30f;
    for (int level = 0; level < 6; ++level) {
        const int size = 256 >> level;
        EXPECT_EQ(levelSize(environment.ID, level), size);
        float peak = 0.0f, sum = 0.0f;
        for (int f = 0; f < 6; ++f)
            for (float v : levelTexels(environment.ID, level, f, size)) {
                peak = std::max(peak, v);
                sum += v;
            }
        const float mean = sum / float(6 * size * size * 3);
        EXPECT_GT(mean, 0.3f) << "level " << level << " holds the environment";
        EXPECT_LT(mean, 3.0f) << "level " << level;
        EXPECT_LT(peak, previousPeak) << "level " << level << " is blurred more than the one before";
        previousPeak = peak;
    }

    const GLuint name = environment.ID;
    // Loading clears the compiled flag, and the next enable() has to build the cube again while
    // keeping its GL name.
    environment.load(DEFAULT_ENVIRONMENT);
    EXPECT_FALSE(environment.compiled);
    ASSERT_TRUE(environment.enable());
    environment.disable();
    EXPECT_EQ(environment.ID, name) << "refiltered into the same texture";
}

TEST_F(EnvironmentTest, RadianceFilesDecodeBottomRowFirst)
{
    for (const bool runLength : {false, true}) {
        const int width = runLength ? 8 : 4, height = 2;
        const QByteArray bytes = radianceBytes(width, height, countingTexels(width * height), runLength);
        RadianceImage image;
        ASSERT_TRUE(readRadianceImage(bytes, image)) << (runLength ? "run-length" : "flat");
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        ASSERT_EQ(image.rgb.size(), size_t(width * height * 3));
        // This is texel number width of the file: 132 / 128 = 1.03125 when flat, 136 / 128 =
        // 1.0625 when run-length. The file's first texel, 1.0, starts the upper row.
        EXPECT_FLOAT_EQ(image.rgb[0], float(width + 128) / 128.0f) << "the file's second row comes first";
        EXPECT_FLOAT_EQ(image.rgb[size_t(width * 3)], 1.0f);
    }
}

TEST_F(EnvironmentTest, MalformedRadianceFilesAreRefused)
{
    const QByteArray valid = radianceBytes(8, 4, countingTexels(32), true);
    QByteArray zeroDump = valid;
    zeroDump[valid.indexOf("\x02\x02\x00\x08", 0) + 4] = 0; // a code that would never advance
    // Edited cases copy valid first, because replace changes the array it is called on. Of the two
    // big sizes, 16000000 squared is 2.56e14 and does not fit 32 bits, while 16384 squared is
    // 268435456 and does.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", valid.left(valid.size() - 10)},
        {"truncated flat", radianceBytes(4, 4, countingTexels(16), false).chopped(1)},
        {"wrong signature", QByteArray(valid).replace("#?RADIANCE", "#?RADIANCF")},
        {"no format", QByteArray(valid).replace("FORMAT=32-bit_rle_rgbe\n", "")},
        {"other layout", QByteArray(valid).replace("-Y 4 +X 8", "+Y 4 +X 8")},
        {"huge size line", QByteArray(valid).replace("-Y 4 +X 8", "-Y 16000000 +X 16000000")},
        {"too many texels", QByteArray(valid).replace("-Y 4 +X 8", "-Y 16384 +X 16384")},
        {"negative size", QByteArray(valid).replace("-Y 4 +X 8", "-Y -4 +X 8")},
        {"zero-length dump", zeroDump},
        {"other image kind", QByteArray("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto& c : cases) {
        RadianceImage image;
        EXPECT_FALSE(readRadianceImage(c.bytes, image)) << c.name;
        EXPECT_TRUE(image.rgb.empty()) << c.name;
    }

    // Index 1 is the truncated file, so the order of the cases matters. After a failed load no
    // texture unit may be held: enable() refuses, unit() gives -1 and the counter stays at 0.
    Environment environment(writeFile("broken.hdr", cases[1].bytes), 16, 2);
    EXPECT_FALSE(environment.compile());
    EXPECT_TRUE(environment.loadFailed);
    EXPECT_FALSE(environment.enable());
    EXPECT_EQ(environment.unit(), -1);
    EXPECT_EQ(gNextTextureUnit, 0);
}

} // namespace
} // namespace tav
