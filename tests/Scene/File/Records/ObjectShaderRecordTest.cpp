// The object shader's record in the tool stream: its exact size over every kind of channel,
// include and variable, the round trip, the bounds of a stored instance count, and the older forms
// of its channels, includes and interface variables.

#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/RecordFixtures.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace tav::test {
namespace {

// Gives fields of each kind recognisable contents, with some sections left empty on purpose, and
// leaves the channels without textures. Tests also call it again to get the values they expect
// back.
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

// With writeCode false the section texts are left out of the record, which changes its size and
// what a reader gets back.
std::string written(const ObjectShader& shader, bool writeCode)
{
    std::ostringstream out;
    shader.write(out, writeCode);
    return out.str();
}

// streamSize() computes the length without writing, so it must follow write() in every field; a
// field added to one and not the other shows up here.
TEST(ObjectShaderRecordTest, TheSizeIsWhatIsWritten)
{
    for (bool writeCode : {true, false}) {
        SCOPED_TRACE(writeCode);
        EXPECT_EQ(written(ObjectShader(), writeCode).size(), size_t(ObjectShader().streamSize(writeCode)));
        EXPECT_EQ(written(filledShader(), writeCode).size(), size_t(filledShader().streamSize(writeCode)));
    }
}

// Channels of every kind, with and without code, include paths written relative to the scene's
// folder or left absolute, with and without variables: the size is the bytes written.
TEST(ObjectShaderRecordTest, TheSizeIsWhatIsWrittenForEveryKindOfEntry)
{
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString();
    const std::string savedScene = gSceneFilePath;
    // Stored paths are made relative to the folder of this global path, so it is pointed at the
    // temporary folder and put back at the end.
    gSceneFilePath = base + "/scene.tvs";
    QImage(2, 2, QImage::Format_RGBA8888).save(QString::fromStdString(base + "/wood.png"));
    const Shared<Texture> fileTexture = TextureManager::instance().get(base + "/wood.png", GL_REPEAT, GL_LINEAR);
    ASSERT_TRUE(fileTexture);
    Shared<ShaderLayer> layer(new ShaderLayer(QString()));
    layer->setGroup(2, true);
    // A channel is stored as a layer reference only if its texture belongs to a layer in these
    // global groups, so the layer has to be registered before anything is written.
    Rendering::instance().shaderLayerGroup(2).push_back(layer);
    const Shared<Texture> layerOutput(layer->output->texture.front());
    // This texture comes from no file and is no layer's output, so neither a path nor a layer
    // reference can describe it; the size must still agree.
    const Shared<Texture> unowned(new Texture2D(4, 4, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_REPEAT, GL_LINEAR));

    struct Case {
        const char* name;
        Shared<Texture> channel;
        std::deque<std::string> includes;
        bool variables;
    };
    const Case cases[] = {
        {"empty channel, no includes", Shared<Texture>(), {}, false},
        {"file texture", fileTexture, {}, false},
        {"layer output", layerOutput, {}, false},
        {"texture no layer owns", unowned, {}, false},
        {"relative include", Shared<Texture>(), {base + "/inc/noise.h"}, false},
        {"absolute and resource includes", Shared<Texture>(), {"/elsewhere/math.h", ":/shaders/Include/Math.h"}, false},
        {"user include and variables", fileTexture, {"?Common 2"}, true},
    };
    for (const Case& c : cases)
        for (bool writeCode : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (writeCode ? ", code" : ", no code"));
            // Each combination starts from a new shader, so that no channel, include or cleared
            // variable list carries over from the case before.
            ObjectShader shader = filledShader();
            shader.channels[3] = c.channel;
            shader.vertexIncludes = c.includes;
            shader.includes = c.includes;
            if (!c.variables)
                shader.ioVariables.clear();
            EXPECT_EQ(written(shader, writeCode).size(), size_t(shader.streamSize(writeCode)));
        }

    // The groups and the scene path outlive the test, so both are put back for the tests that
    // follow.
    Rendering::instance().shaderLayerGroup(2).clear();
    gSceneFilePath = savedScene;
}

// A file texture and an include inside the scene's folder are stored relative to it; a layer's
// output is stored as its group and index.
TEST(ObjectShaderRecordTest, ChannelsAndIncludesAreStoredAsTheSceneNamesThem)
{
    QTemporaryDir folder;
    const std::string base = folder.path().toStdString();
    const std::string savedScene = gSceneFilePath;
    gSceneFilePath = base + "/scene.tvs";
    QImage(2, 2, QImage::Format_RGBA8888).save(QString::fromStdString(base + "/wood.png"));
    Shared<ShaderLayer> layer(new ShaderLayer(QString()));
    layer->setGroup(1, true);
    Rendering::instance().shaderLayerGroup(1).push_back(layer);

    ObjectShader shader;
    shader.channels[0] = TextureManager::instance().get(base + "/wood.png", GL_REPEAT, GL_LINEAR);
    shader.channels[1] = Shared<Texture>(layer->output->texture.front());
    shader.vertexIncludes = {base + "/noise.h"};
    const std::string bytes = written(shader, true);
    ByteWriter expected;
    // After one instance and eight channels, marker 255 introduces a path, here shortened to
    // "wood.png". The byte 1 is the layer's group, followed by its index 0, and 254 stands for
    // each of the six empty channels.
    expected.i32(1).i32(8).u8(255).text("wood.png").u8(1).i32(0);
    for (int i = 2; i < 8; ++i)
        expected.u8(254);
    // Only the start of the record is compared byte by byte. The include comes after the sections,
    // so it is searched for together with its marker instead of at a fixed offset.
    EXPECT_EQ(bytes.substr(0, expected.bytes().size()), expected.bytes());
    EXPECT_NE(bytes.find(ByteWriter().u8(255).text("noise.h").bytes()), std::string::npos);

    Rendering::instance().shaderLayerGroup(1).clear();
    gSceneFilePath = savedScene;
}

TEST(ObjectShaderRecordTest, AStoredInstanceCountIsKeptWithinItsRange)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // Counts outside 1 to 65536 come back as the nearer bound: -5 and 0 as 1, 65537 as 65536. Both
    // bounds are listed with their neighbours and the extremes of the type.
    const std::pair<int32_t, int32_t> cases[] = {
        {INT_MIN, 1}, {-5, 1}, {0, 1}, {1, 1}, {16, 16}, {65536, 65536}, {65537, 65536}, {INT_MAX, 65536},
    };
    for (const auto& [stored, kept] : cases) {
        SCOPED_TRACE(stored);
        ObjectShader shader = filledShader();
        shader.instances = stored;
        RecordFile file(written(shader, true));
        ObjectShader read;
        read.read(file.input());
        // A count out of range is corrected and not treated as damage, so the rest of the record
        // is still read to its end.
        EXPECT_TRUE(file.input().atEnd());
        EXPECT_EQ(read.instances, kept);
    }
}

// 20240907: a channel naming layer 0 of group 1 waits in the pending table; the resource include
// stays as it is; four variables come back.
TEST(ObjectShaderRecordTest, ARecordOf20240907KeepsItsLayerReferenceForTheLoad)
{
    SceneVersion version(20240907);
    ByteWriter bytes;
    // Sixteen instances and eight channels, the first of which is group 1 with index 0; the other
    // seven are empty.
    bytes.i32(16).i32(8).u8(1).i32(0);
    for (int i = 1; i < 8; ++i)
        bytes.u8(254);
    bytes.i32(5);
    for (const char* section : {"", "lPosition = vec3(0);", "", "", "oNormal = vec4(0);"})
        bytes.text(section);
    // Two flags, one vertex include marked 255, no other includes, then the number of variables.
    // Each variable is its interpolation, its type and its name.
    bytes.u8(1).u8(0).i32(1).u8(255).text(":/shaders/Include/Math.h").i32(0).i32(4);
    for (const char* name : {"a", "b", "c", "d"})
        bytes.u8(2).u8(4).text(name);
    RecordFile file(bytes.bytes());
    {
        // The shader lives in its own block so that its destruction can be checked against the
        // table afterwards.
        ObjectShader read;
        read.read(file.input());
        EXPECT_TRUE(file.input().atEnd());
        EXPECT_EQ(read.instances, 16);
        EXPECT_FALSE(read.channels[0]) << "bound by the load's finishing step";
        // Entries are keyed by the shader's address and the channel number, and hold group and
        // index. An entry that outlived its shader would refer to an address that is no longer
        // valid.
        const auto pending = pendingObjectShaderChannelRefs.find({&read, 0});
        ASSERT_NE(pending, pendingObjectShaderChannelRefs.end());
        EXPECT_EQ(pending->second, std::make_pair(1, 0));
        EXPECT_EQ(read.vertexIncludes, std::deque<std::string>{":/shaders/Include/Math.h"});
        ASSERT_EQ(read.ioVariables.size(), 4u);
        EXPECT_EQ(read.ioVariables[3].name, "d");
        EXPECT_EQ(read.ioVariables[3].interpolation, 2);
    }
    EXPECT_TRUE(pendingObjectShaderChannelRefs.empty()) << "a shader that goes leaves the table";
}

TEST(ObjectShaderRecordTest, ARecordOf20230316HasNoVariables)
{
    SceneVersion version(20230316);
    ByteWriter bytes;
    bytes.i32(2).i32(8);
    for (int i = 0; i < 8; ++i)
        bytes.u8(254);
    bytes.i32(5);
    for (int i = 0; i < 5; ++i)
        bytes.text("x");
    // Two flags, one vertex include with marker 0, and an empty list of other includes. The record
    // ends there, so trying to read a variable count would fail.
    bytes.u8(1).u8(1).i32(1).u8(0).text("?Common 0").i32(0);
    RecordFile file(bytes.bytes());
    ObjectShader read;
    read.read(file.input());
    EXPECT_FALSE(file.input().failed());
    EXPECT_TRUE(file.input().atEnd());
    EXPECT_TRUE(read.ioVariables.empty());
    EXPECT_EQ(read.vertexIncludes, std::deque<std::string>{"?Common 0"});
    // The user include is kept as text and also noted by its number, 0, under the shader's
    // address.
    EXPECT_EQ(pendingObjectShaderVertexIncludeRefs[&read], std::set<int32_t>{0});
    // The table is global, so the entry is removed before it can reach another test.
    pendingObjectShaderVertexIncludeRefs.clear();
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
    // The sections are still five in number, each of them empty, so code that indexes them by
    // stage keeps working.
    EXPECT_EQ(read.sections, std::vector<std::string>(5));
}

// 20220805 to 20221015: channels as paths, include entries without markers, no variables.
TEST(ObjectShaderRecordTest, OlderRecordsHavePathChannelsAndUnmarkedIncludes)
{
    SceneVersion version(20221015);
    ByteWriter bytes;
    // Only two channels are stored here, each as a plain text, the first one empty. The five
    // sections follow directly.
    bytes.i32(3).i32(2).text("").text("textures/wood.png").i32(5);
    for (const char* section : {"", "", "", "", "main"})
        bytes.text(section);
    // The include's text follows the count at once, with no marker byte between them.
    bytes.u8(1).u8(1).i32(1).text("?Common 1").i32(0);
    RecordFile file(bytes.bytes());
    ObjectShader read;
    // This form of the record says nothing about variables, so the one set here must still be
    // there after the read.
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
        // The record stops right after the channel count, so neither a negative nor a huge count
        // can be met by the data.
        RecordFile file(ByteWriter().i32(1).i32(channels).bytes());
        ObjectShader read;
        read.read(file.input());
        EXPECT_TRUE(file.input().failed());
        // The failure comes before any section is reached, and the shader still has its five
        // sections.
        EXPECT_EQ(read.sections.size(), 5u);
    }
}

} // namespace
} // namespace tav::test
