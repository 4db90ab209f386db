// The shader layer's record in the render-settings chunk: what the writer lays down field by field,
// each field read only from the version that brought it, and the stored texels of an own output,
// which are kept only at the size the view gives the output.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/RecordFixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace tav::test {
namespace {

// Each constant is the first version with its field and is compared with >=, except
// IMPLICIT_STORE, which is matched exactly: that version stores the texels without a flag, and the
// versions from 20241121 to 20241215 store none, until STORE_FLAG brings the flag and the texels
// together.
constexpr int32_t MIPMAPS = 20211111, INCLUDES = 20220805, OUTPUT_SETTINGS = 20221013, CHANNEL_MARKERS = 20221016,
                  INCLUDE_MARKERS = 20221107, OUTPUT_TYPE = 20240823, IMPLICIT_STORE = 20241120, STORE_FLAG = 20241216;

// The pattern repeats after 251 bytes: byte 251 is 0 again, while byte 256 is 5. Within 1024 bytes
// no shift by whole 16-byte texels maps the pattern onto itself, so texels read from a wrong
// offset compare unequal.
std::string texelBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// The own output a record stores, 64 x 1 texels of 16 bytes by default.
struct StoredOutput {
    bool relative = false;
    float width = 64.0f, height = 1.0f;
    // 64 x 1 texels x 16 bytes = 1024. The count stays 1024 when a test changes width or height,
    // which is how a size that does not fit its texels comes about.
    std::string texels = texelBytes(1024);
};

// A layer record of `version` as the file format lays it out: eight channels (channel 1 the output
// of layer 0 of group 1 where markers exist, channel 2 "tex.png"), the code and flags, a user and a
// resource include, an own output of type 2 (unsigned) and its texels where the version stores them.
std::string layerRecord(int32_t version, const StoredOutput& stored = StoredOutput())
{
    // Nothing in the bytes names a field, so the order of these calls is the format: one field too
    // many or too few shifts what follows.
    ByteWriter bytes;
    bytes.i32(ShaderCode::CHANNEL_COUNT);
    for (int i = 0; i < ShaderCode::CHANNEL_COUNT; ++i) {
        // Before the markers a channel is a single text, empty for none. With them a byte leads: 1
        // is the group number and a layer index follows, 255 is followed by a path, and 254 stands
        // alone for an empty channel.
        if (version < CHANNEL_MARKERS)
            bytes.text(i == 2 ? "tex.png" : "");
        else if (i == 1)
            bytes.u8(1).i32(0);
        else if (i == 2)
            bytes.u8(255).text("tex.png");
        else
            bytes.u8(254);
    }
    // After the code, the zero is autoCompile and the 3 is stencilMode; the three ones are
    // enabled, spareFlag and depthWrite.
    bytes.text("oColor = uvec4(1);").u8(1).u8(0).i32(3).u8(1).u8(1);
    if (version >= MIPMAPS)
        bytes.u8(1);
    if (version >= INCLUDES) {
        // The count comes before the names; once markers exist, 0 precedes the user include and
        // 255 the resource include.
        bytes.i32(2);
        if (version >= INCLUDE_MARKERS)
            bytes.u8(0).text("?Common 2").u8(255).text(":/shaders/Include/Math.h");
        else
            bytes.text("?Common 2").text(":/shaders/Include/Math.h");
    }
    if (version >= OUTPUT_SETTINGS)
        bytes.u8(1).u8(stored.relative).f32(stored.width).f32(stored.height);
    if (version >= OUTPUT_TYPE)
        bytes.u8(2);
    if (version >= STORE_FLAG)
        bytes.u8(1);
    // The byte count in front lets a reader step over texels it does not keep and still end at the
    // record's last byte.
    if (version >= STORE_FLAG || version == IMPLICIT_STORE)
        bytes.i32(int32_t(stored.texels.size())).raw(stored.texels);
    return bytes.bytes();
}

// The scene paths, the pending references, the viewport and the layer groups are globals, so the
// fixture sets what the tests need and puts it back for the tests that follow.
class ShaderLayerRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record names its picture just "tex.png". With both scene paths inside the temporary
        // folder, that name resolves to the picture saved there.
        gSceneFilePath = gLoadingScenePath = folder.filePath("scene.tvs").toStdString();
        QImage picture(2, 2, QImage::Format_RGBA8888);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(folder.filePath("tex.png")));
        viewportBefore = shaderLayerViewport;
    }
    void TearDown() override
    {
        gSceneFilePath.clear();
        gLoadingScenePath.clear();
        // The pending references are keyed by the layer's address. Entries left behind would
        // outlive their layers and could be taken for those of a later layer at the same address.
        pendingLayerChannelRefs.clear();
        pendingLayerIncludeRefs.clear();
        shaderLayerViewport = viewportBefore;
        Rendering::instance().shaderLayerGroup(1).clear();
    }

    // The tests compare this texture with a layer's channel by object address, so path, wrap and
    // filter have to match what the layer asks the manager for. The canonical path is empty for a
    // file that does not exist, so the picture must be saved first.
    Shared<Texture> texture() const
    {
        return TextureManager::instance().get(QFileInfo(folder.filePath("tex.png")).canonicalFilePath().toStdString(),
                                              GL_REPEAT, GL_LINEAR);
    }

    // The layer read from the bytes, which it must take to their end.
    Shared<ShaderLayer> readLayer(const std::string& bytes)
    {
        // A field read in a version that lacks it, or missed in one that has it, shows up as a
        // failed stream or as bytes left over, even where the values happen to look right.
        RecordFile file(bytes);
        Shared<ShaderLayer> layer(new ShaderLayer(QString()));
        layer->read(file.input());
        EXPECT_FALSE(file.input().failed());
        EXPECT_TRUE(file.input().atEnd());
        return layer;
    }

    QTemporaryDir folder;
    ShaderLayerViewport viewportBefore;
};

TEST_F(ShaderLayerRecordTest, TheWriterLaysDownTheNewestForm)
{
    // The producer must be the first layer of group 1 before the other layer is written: its
    // output then goes into the record as group 1, layer 0, the bytes 1 and int32 0 of
    // layerRecord.
    Shared<ShaderLayer> producer(new ShaderLayer(QString()));
    producer->setGroup(1, true);
    Rendering::instance().shaderLayerGroup(1).push_back(producer);

    ShaderLayer layer{QString()};
    layer.setGroup(2, true);
    layer.setOutputType(2);
    layer.setChannel(1, Shared<Texture>(producer->output->texture.front()));
    layer.setChannel(2, texture());
    layer.code = "oColor = uvec4(1);";
    layer.enabled = layer.spareFlag = layer.depthWrite = layer.mipmaps = layer.storeOutput = true;
    layer.autoCompile = false;
    layer.stencilMode = 3;
    layer.includes = {"?Common 2", ":/shaders/Include/Math.h"};
    layer.relativeSize = false;
    layer.width = 64.0f;
    layer.height = 1.0f;
    // The texture gets its 64 x 1 size before the texels are set, matching the width and height
    // written with them.
    layer.output->resize(64, 1);
    const std::string texels = texelBytes(1024);
    layer.output->texture.front()->setData(texels.data(), int(texels.size()));

    std::ostringstream out;
    layer.write(out);
    // The reading tests start from the same layerRecord, so writer and reader are held to one
    // layout rather than just to each other.
    EXPECT_EQ(out.str(), layerRecord(CURRENT_SCENE_FILE_VERSION));
}

// Every version that brought a field, and the day before it.
TEST_F(ShaderLayerRecordTest, EachFieldIsReadFromTheVersionThatBroughtIt)
{
    for (int32_t version :
         {MIPMAPS - 1, MIPMAPS, INCLUDES - 1, INCLUDES, OUTPUT_SETTINGS - 1, OUTPUT_SETTINGS, CHANNEL_MARKERS - 1,
          CHANNEL_MARKERS, INCLUDE_MARKERS - 1, INCLUDE_MARKERS, OUTPUT_TYPE - 1, OUTPUT_TYPE, IMPLICIT_STORE - 1,
          IMPLICIT_STORE, STORE_FLAG - 1, STORE_FLAG, CURRENT_SCENE_FILE_VERSION}) {
        SCOPED_TRACE(version);
        // readLayer passes on nothing but bytes, so the version has to be in force before it is
        // called and stay so until the layer is read.
        const SceneVersion scene(version);
        // The whole map is compared below, so the reference left by the previous version's layer
        // has to go first.
        pendingLayerChannelRefs.clear();
        const Shared<ShaderLayer> layer = readLayer(layerRecord(version));

        EXPECT_EQ(layer->code, "oColor = uvec4(1);");
        EXPECT_TRUE(layer->enabled && layer->spareFlag && layer->depthWrite);
        EXPECT_FALSE(layer->autoCompile);
        EXPECT_EQ(layer->stencilMode, 3);
        EXPECT_FALSE(layer->channels[0]);
        EXPECT_EQ(layer->channels[2].object, texture().object);
        EXPECT_FALSE(layer->channels[1]) << "a layer reference is bound once all groups are read";
        using Refs = std::map<std::pair<ShaderLayer*, int>, std::pair<int, int>>;
        // The key is the layer and its channel 1, the value group 1 and layer 0. Without markers
        // channel 1 is an empty text and leaves no reference.
        const Refs refs = version >= CHANNEL_MARKERS ? Refs{{{layer.object, 1}, {1, 0}}} : Refs{};
        EXPECT_EQ(pendingLayerChannelRefs, refs);

        EXPECT_EQ(layer->mipmaps, version >= MIPMAPS);
        const std::deque<std::string> includes = {"?Common 2", ":/shaders/Include/Math.h"};
        EXPECT_EQ(layer->includes, version >= INCLUDES ? includes : std::deque<std::string>{});
        const auto users = pendingLayerIncludeRefs.find(layer.object);
        EXPECT_EQ(users != pendingLayerIncludeRefs.end(), version >= INCLUDE_MARKERS);
        if (users != pendingLayerIncludeRefs.end())
            EXPECT_EQ(users->second, std::set<int32_t>{0}) << "the user include's position";

        const bool own = version >= OUTPUT_SETTINGS;
        EXPECT_EQ(layer->ownOutput, own);
        EXPECT_EQ(layer->relativeSize, !own);
        // Without stored output settings the layer keeps its defaults, a relative size of 100 x
        // 100 percent.
        EXPECT_EQ(layer->width, own ? 64.0f : 100.0f);
        EXPECT_EQ(layer->height, own ? 1.0f : 100.0f);
        EXPECT_EQ(layer->dataType(), version >= OUTPUT_TYPE ? 2 : 0);

        const bool stored = version >= STORE_FLAG || version == IMPLICIT_STORE;
        EXPECT_EQ(layer->storeOutput, stored);
        const Texture2D& front = *layer->output->texture.front();
        EXPECT_EQ(std::string(front.data.begin(), front.data.end()), stored ? texelBytes(1024) : std::string());
        EXPECT_EQ(front.width(), stored ? 64 : 0);
        // Restored texels are the output's content, so neither a clear nor a start may be pending;
        // without them both are.
        EXPECT_EQ(layer->clearPending, !stored);
        EXPECT_EQ(layer->startPending, !stored);
    }
}

// A relative output is sized against the view, so its texels are kept when the view gives the
// output the stored size, whatever its percentages are; texels of any other size are skipped.
TEST_F(ShaderLayerRecordTest, StoredTexelsAreKeptAtTheSizeTheViewGivesTheOutput)
{
    const SceneVersion scene(CURRENT_SCENE_FILE_VERSION);
    // Texels are kept when the pixel size times 16 bytes gives the stored 1024. 50 x 25 % of a 64
    // x 8 view is 32 x 2, or 1024 bytes; in a 128 x 8 view it is 64 x 2, or 2048 bytes, and they
    // are skipped. 64.9 x 1.5 pixels truncate to 64 x 1 and fit.
    const struct {
        const char* name;
        StoredOutput stored;
        ShaderLayerViewport view;
        int width, height; // 0: skipped
    } cases[] = {
        {"50 x 25 % of the view as saved", {true, 50.0f, 25.0f}, {64, 8}, 32, 2},
        {"the same in a larger view", {true, 50.0f, 25.0f}, {128, 8}, 0, 0},
        {"percentages equal to the texels", {true, 64.0f, 1.0f}, {64, 8}, 0, 0},
        {"absolute", {false, 64.0f, 1.0f}, {0, 0}, 64, 1},
        {"absolute, truncated", {false, 64.9f, 1.5f}, {0, 0}, 64, 1},
        {"absolute, larger than any texture", {false, 1e30f, 1.0f}, {0, 0}, 0, 0},
        {"absolute, not a number", {false, NAN, 1.0f}, {0, 0}, 0, 0},
        {"relative, not a number", {true, 50.0f, NAN}, {64, 8}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The view must be set before the read, since the fate of the texels is settled while the
        // record is read.
        shaderLayerViewport = c.view;
        const Shared<ShaderLayer> layer = readLayer(layerRecord(CURRENT_SCENE_FILE_VERSION, c.stored));
        const bool kept = c.width > 0;
        const Texture2D& front = *layer->output->texture.front();
        EXPECT_EQ(front.data.size(), kept ? 1024u : 0u);
        EXPECT_EQ(front.width(), c.width);
        EXPECT_EQ(front.height(), c.height);
        EXPECT_EQ(layer->clearPending, !kept) << "skipped texels leave the output to be cleared";
    }
}

// The stored size sizes a texture as the layer runs: one no texture can have is limited, and said.
TEST_F(ShaderLayerRecordTest, AStoredOutputSizeBeyondAnyTextureIsLimitedWithAWarning)
{
    const SceneVersion scene(CURRENT_SCENE_FILE_VERSION);
    // With this view 50 % of 64 is 32 pixels, and 1e7 % of 8 is 800000, which is cut to
    // MAX_LAYER_OUTPUT_SIDE. A width that is not a number becomes 1 pixel.
    shaderLayerViewport = {64, 8};
    const struct {
        const char* name;
        StoredOutput stored;
        std::pair<int, int> pixels;
        int warnings;
    } cases[] = {
        {"pixels", {false, 1e9f, 2.0f}, {MAX_LAYER_OUTPUT_SIDE, 2}, 1},
        {"percent", {true, 50.0f, 1e7f}, {32, MAX_LAYER_OUTPUT_SIDE}, 1},
        {"not a number", {false, NAN, 2.0f}, {1, 2}, 1},
        {"within bounds", {false, 64.0f, 1.0f}, {64, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log opens before the read and is counted after the size query, so one warning is
        // expected over both together.
        const LogLines log;
        const Shared<ShaderLayer> layer = readLayer(layerRecord(CURRENT_SCENE_FILE_VERSION, c.stored));
        EXPECT_EQ(layer->outputPixelSize(), c.pixels);
        int warnings = 0;
        // rfind with position 0 matches at the start of the line alone, which makes it a prefix
        // test; other messages do not count.
        for (const std::string& line : log.texts())
            warnings += line.rfind("Shader layer output of ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings);
    }
}

} // namespace
} // namespace tav::test
