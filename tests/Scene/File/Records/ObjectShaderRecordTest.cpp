// The object shader's record in the tool stream: its exact size, the round trip, and the older
// forms of its channels, includes and interface variables.

#include "OpenGL/Passes/ObjectShader.h"

#include "Scene/File/Records/SceneStream.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

ObjectShader filledShader()
{
    ObjectShader shader;
    shader.instances = 16;
    shader.sections = {"a", "", "wPosition = vec3(0);", "", "oColor = vec4(1);"};
    shader.enabled = true;
    shader.autoCompile = false;
    shader.vertexIncludes = {":/shaders/Include/Math.h"};
    shader.includes = {"?Common 0", "noise.h"};
    shader.ioVariables = {{2, 4, "id"}, {1, 2, "vNormal"}};
    return shader;
}

std::string written(const ObjectShader& shader, bool writeCode)
{
    std::ostringstream out;
    shader.write(out, writeCode);
    return out.str();
}

TEST(ObjectShaderRecordTest, TheSizeIsWhatIsWritten)
{
    for (bool writeCode : {true, false}) {
        SCOPED_TRACE(writeCode);
        EXPECT_EQ(written(ObjectShader(), writeCode).size(), size_t(ObjectShader().streamSize(writeCode)));
        EXPECT_EQ(written(filledShader(), writeCode).size(), size_t(filledShader().streamSize(writeCode)));
    }
}

TEST(ObjectShaderRecordTest, EverythingButTheChannelTexturesComesBack)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    RecordFile file(written(filledShader(), true));
    ObjectShader read;
    read.read(file.input());
    EXPECT_FALSE(file.input().failed());
    EXPECT_TRUE(file.input().atEnd());
    const ObjectShader expected = filledShader();
    EXPECT_EQ(read.instances, 16);
    EXPECT_EQ(read.sections, expected.sections);
    EXPECT_TRUE(read.enabled);
    EXPECT_FALSE(read.autoCompile);
    EXPECT_EQ(read.vertexIncludes, expected.vertexIncludes);
    EXPECT_EQ(read.includes, expected.includes);
    ASSERT_EQ(read.ioVariables.size(), 2u);
    EXPECT_EQ(read.ioVariables[0].name, "id");
    EXPECT_EQ(read.ioVariables[0].interpolation, 2);
    EXPECT_EQ(read.ioVariables[1].type, 2);
}

TEST(ObjectShaderRecordTest, WithoutCodeTheSectionsAreEmpty)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    RecordFile file(written(filledShader(), false));
    ObjectShader read;
    read.read(file.input());
    EXPECT_EQ(read.sections, std::vector<std::string>(5));
}

// 20220805 to 20221015: channels as paths, include entries without markers, no variables.
TEST(ObjectShaderRecordTest, OlderRecordsHavePathChannelsAndUnmarkedIncludes)
{
    SceneVersion version(20221015);
    ByteWriter bytes;
    bytes.i32(3).i32(2).text("").text("textures/wood.png").i32(5);
    for (const char* section : {"", "", "", "", "main"})
        bytes.text(section);
    bytes.u8(1).u8(1).i32(1).text("?Common 1").i32(0);
    RecordFile file(bytes.bytes());
    ObjectShader read;
    read.ioVariables = {{1, 1, "kept"}};
    read.read(file.input());
    EXPECT_FALSE(file.input().failed());
    EXPECT_TRUE(file.input().atEnd());
    EXPECT_EQ(read.instances, 3);
    EXPECT_EQ(read.sections[4], "main");
    EXPECT_EQ(read.vertexIncludes, std::deque<std::string>{"?Common 1"});
    EXPECT_TRUE(read.includes.empty());
    EXPECT_EQ(read.ioVariables.size(), 1u);
}

TEST(ObjectShaderRecordTest, CountsBeyondTheRecordFail)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (int32_t channels : {-1, 0x7FFFFFFF}) {
        RecordFile file(ByteWriter().i32(1).i32(channels).bytes());
        ObjectShader read;
        read.read(file.input());
        EXPECT_TRUE(file.input().failed());
        EXPECT_EQ(read.sections.size(), 5u);
    }
}

} // namespace
} // namespace tav::test
