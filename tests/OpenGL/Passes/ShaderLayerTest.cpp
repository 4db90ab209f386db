#include "OpenGL/Passes/ShaderLayer.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

class ShaderLayerTest : public ::testing::Test {
protected:
    ShaderLayerTest() { layer.ownOutput = true; }
    ~ShaderLayerTest() override { ShaderManager::instance().ShaderLayersDirty = false; }

    Shared<Texture> front() const { return Shared<Texture>(layer.output->texture.front()); }
    static Shared<Texture> otherTexture()
    {
        return Shared<Texture>(new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
    }

    ShaderLayer layer{QString("// io")};
};

TEST_F(ShaderLayerTest, StartsWithAnEmptyFloatOutput)
{
    ASSERT_TRUE(layer.output);
    ASSERT_EQ(layer.output->texture.size(), 1u);
    const Texture2D& texture = *layer.output->texture.front();
    EXPECT_EQ(texture.width(), 0);
    EXPECT_EQ(texture.internalFormat, GLenum(GL_RGBA32F));
    EXPECT_EQ(texture.filter, GLenum(GL_LINEAR));
    EXPECT_EQ(texture.wrap, GLenum(GL_REPEAT));
    EXPECT_EQ(layer.dataType(), 0);
}

TEST_F(ShaderLayerTest, ReadingItsOwnOutputMakesItDoubleBufferedUntilNoChannelReadsIt)
{
    layer.setChannel(0, front());
    EXPECT_EQ(layer.output->texture.size(), 2u);
    layer.setChannel(3, front());
    EXPECT_EQ(layer.output->texture.size(), 2u);

    layer.setChannel(0, otherTexture());
    EXPECT_EQ(layer.output->texture.size(), 2u) << "channel 3 still reads the output";

    layer.output->Compiled = true;
    layer.setChannel(3, Shared<Texture>());
    EXPECT_EQ(layer.output->texture.size(), 1u);
    EXPECT_FALSE(layer.output->Compiled);
}

TEST_F(ShaderLayerTest, WithoutOwnOutputChannelsLeaveTheOutputAlone)
{
    layer.ownOutput = false;
    layer.setChannel(0, front());
    EXPECT_EQ(layer.output->texture.size(), 1u);
    EXPECT_EQ(layer.channels[0].object, front().object);
}

TEST_F(ShaderLayerTest, NewOutputTypeRebindsTheReadersOfTheOldOutput)
{
    ShaderCode reader;
    layer.addDependent(&reader);
    reader.setChannel(1, front());
    reader.setChannel(5, front());
    reader.setChannel(6, otherTexture());
    const FBODoubleBuffer* oldOutput = layer.output.object;
    layer.clearPending = false;

    struct Case {
        int type;
        GLenum internalFormat, format, dataType, filter;
    };
    const Case cases[] = {
        {1, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST},
        {2, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_NEAREST},
        {0, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR},
    };
    for (const Case& c : cases) {
        layer.setOutputType(c.type);
        const Texture2D& texture = *layer.output->texture.front();
        EXPECT_EQ(texture.internalFormat, c.internalFormat) << "type " << c.type;
        EXPECT_EQ(texture.format, c.format);
        EXPECT_EQ(texture.type, c.dataType);
        EXPECT_EQ(texture.filter, c.filter);
        EXPECT_EQ(layer.dataType(), c.type);
    }
    EXPECT_NE(layer.output.object, oldOutput);
    EXPECT_TRUE(layer.clearPending);
    EXPECT_EQ(reader.channels[5].object, front().object) << "the last reading channel follows the output";
    EXPECT_FALSE(reader.channels[1]) << "an earlier channel of the same reader stays detached";
    EXPECT_NE(reader.channels[6].object, front().object);
}

TEST_F(ShaderLayerTest, TheProgramIsTheOneBuiltForTheRenderStyle)
{
    Rendering& rendering = Rendering::instance();
    const int32_t savedStyle = rendering.RenderStyle;
    const Shared<Shader> matcap(new Shader());
    layer.programs[Rendering::MATCAP] = matcap;
    layer.programs[Rendering::FLAT] = Shared<Shader>(); // a failed build
    rendering.RenderStyle = Rendering::MATCAP;
    EXPECT_EQ(layer.program().object, matcap.object);
    rendering.RenderStyle = Rendering::FLAT;
    EXPECT_DEATH(layer.program(), "shaders\\[RenderStyle\\]");
    rendering.RenderStyle = Rendering::PBR;
    EXPECT_DEATH(layer.program(), "shaders\\[RenderStyle\\]");
    rendering.RenderStyle = savedStyle;
}

TEST_F(ShaderLayerTest, SameOrUnknownOutputTypeKeepsTheOutput)
{
    ShaderCode reader;
    layer.addDependent(&reader);
    reader.setChannel(2, front());
    const FBODoubleBuffer* output = layer.output.object;

    layer.setOutputType(0);
    layer.setOutputType(9);
    EXPECT_EQ(layer.output.object, output);
    EXPECT_EQ(reader.channels[2].object, front().object);
}

TEST_F(ShaderLayerTest, DetachEmptiesOnlyChannelsReadingTheOutput)
{
    ShaderCode reader;
    layer.addDependent(&reader);
    const Shared<Texture> kept = otherTexture();
    reader.setChannel(0, kept);
    reader.setChannel(4, front());

    std::map<ShaderCode*, int> readers;
    layer.detachOutputTexture(&readers);
    EXPECT_FALSE(reader.channels[4]);
    EXPECT_EQ(reader.channels[0].object, kept.object);
    EXPECT_EQ(readers, (std::map<ShaderCode*, int>{{&reader, 4}}));

    layer.ownOutput = false;
    reader.setChannel(4, front());
    layer.detachOutputTexture();
    EXPECT_TRUE(reader.channels[4]) << "without own output nothing is detached";
}

} // namespace
} // namespace tav
