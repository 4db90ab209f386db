// The scene file's framing as the writer writes it and the reader reads it: exact bytes, version
// gates, option payloads, groups and the records inside them.

#include "Communicate.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/View/GLView.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneComparison.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ByteWriter.h"

#include <algorithm>
#include <limits>

namespace tav::test {
namespace {

// Adds the two steps most tests here share: loading a file given as bytes, and looking at what
// that load left in the program-wide pending payloads.
class SceneFileFormatTest : public SceneFileTest {
protected:
    LoadedScene load(const Bytes& bytes)
    {
        // Each call overwrites the same file in the test's own folder, so a test can load several
        // variants in turn.
        writeFileBytes(path("scene.tvs"), bytes);
        return loadFile(path("scene.tvs"));
    }

    static std::string pending(PayloadKind kind)
    {
        // The marker text keeps a payload that was never stored apart from one that was stored
        // empty.
        const std::stringstream* stream = PendingPayloads::instance().stream(kind);
        return stream ? stream->str() : std::string("<none>");
    }
};

// A plain tool record as files of versions 20180606 to 20200406 store it: mat34 transforms,
// 16-bit material channels (from 20181222 followed by the flag word), float speed and delay, and
// nothing after them.
Bytes oldToolRecord(int32_t version, uint16_t flags, const mat34& pivot, const std::vector<int32_t>& children = {},
                    int32_t element = -1)
{
    // The transform is left at its default and only the pivot is the caller's, so a test can tell
    // the two apart. Without children the body takes 192 + 24 + 24 + 2 + 4 + 8 + 12 = 266 bytes,
    // or 262 without the material flag word.
    ByteWriter body;
    for (double value : mat34().m)
        body.f64(value);
    for (double value : pivot.m)
        body.f64(value);
    body.repeat(0.0f, 6);                                                          // constraints
    body.repeat(uint16_t(0xFFFF), 4).repeat(uint16_t(0), 4).repeat(int16_t(0), 2); // material
    if (version > 20181221)
        body.u32(Material::DEFAULT_FLAGS);
    // Children are named by the position of their records in the stream, counted from 0: {1} makes
    // the second record a child of the first.
    body.u16(flags).i32(int32_t(children.size()));
    for (int32_t child : children)
        body.i32(child);
    // The element is an index into the records of the elements chunk, also counted from 0; -1
    // leaves the tool without one.
    body.i32(-1).i32(element);          // link, element
    body.f32(1.0f).f32(1.0f).f32(0.0f); // rotation multiplier, speed, delay
    // Framed with the size that counts the header, which holds for the versions this record is
    // meant for, as they all come after 20170421.
    return chunk(0xABCDEF02u, body.bytes());
}

Bytes floatRows(const mat34& m)
{
    // Turns the column-wise storage of mat34 into 16 floats row by row. Row i, column k is m[3 * k
    // + i], so the first row is m[0], m[3], m[6], m[9]; the fourth row is not stored in mat34 and
    // is written as 0, 0, 0, 1. The result is 64 bytes long.
    ByteWriter rows;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            rows.f32(i < 3 ? float(m.m[3 * k + i]) : (k == 3 ? 1.0f : 0.0f));
    return rows.bytes();
}

mat34 somePivot()
{
    // Two entries off the diagonal make the matrix unsymmetric, so a reader that swapped rows and
    // columns would be noticed. The values are exact as floats too, which lets tests compare with
    // equality.
    mat34 pivot = translation(1, 2, 3);
    pivot.m[1] = 0.5;
    pivot.m[5] = -0.25;
    return pivot;
}

// The view and render options record of a program that has changed no setting since it started.
Bytes initialOptionsRecord()
{
    // Four floats, 16 bytes. Colours that come from 8-bit channels are written as fractions of
    // 255, because the comparison is by exact bytes and a rounded decimal could differ in the last
    // bit.
    const auto colour = [](ByteWriter& b, float r, float g, float bl, float a) { b.f32(r).f32(g).f32(bl).f32(a); };
    // The fields follow one another without padding and add up to 218 bytes, the payload size the
    // empty-scene test expects. A new setting or a changed default has to be entered here at its
    // exact place.
    ByteWriter record;
    record.u8(0).u8(1).u8(1).u8(0).u8(0).u8(1).u8(1).u8(0).u8(0).u8(1);    // pivots .. contours
    colour(record, 0, 0, 0, 128 / 255.0f);                                 // contours colour
    record.u8(0);                                                          // lens chromatic aberration
    colour(record, 0, 2 / 3.0f, 1, 8 / 255.0f);                            // reserved colour 1
    record.u8(0);                                                          // reserved flag
    colour(record, 1, 0, 1, 15 / 255.0f);                                  // reserved colour 2
    record.u8(0).f32(1.0f).u8(0).f32(0.05f).u8(0).f32(0.5f);               // SSAO, noise, shadow
    record.f64(0).f64(0).f64(0).f32(0.03f).u8(1).u8(0).f32(0.1f);          // light
    record.u8(1).f32(128.0f).u8(0).f32(0.001f).f32(1.0f).i32(3).f32(2.2f); // glow .. gamma
    colour(record, 34 / 255.0f, 34 / 255.0f, 34 / 255.0f, 170 / 255.0f);   // background
    colour(record, 170 / 255.0f, 170 / 255.0f, 170 / 255.0f, 1);           // objects
    colour(record, 239 / 255.0f, 186 / 255.0f, 64 / 255.0f, 1);            // selection
    record.i32(0).i32(1).i32(5);                                           // IDs modes, MATCAP
    record.u8(1).u8(1).u8(0).f32(1.0f).u8(0).u8(0);                        // highlight .. wireframe
    record.u8(0).f32(75.0f).i32(16).i32(50).u8(0).f32(0.5f);               // FOV .. SSSS
    return record.bytes();
}

TEST_F(SceneFileFormatTest, AnEmptySceneHasTheseBytes)
{
    auto scene = newScene();
    // Tags and sizes are spelled out as numbers instead of taken from the program's constants, so
    // a changed constant fails the test rather than moving along with it.
    ByteWriter expected;
    expected.u32(0xFFFFAAAAu).i32(20250326);
    expected.u32(0xEEEEEEEEu).i32(8);
    expected.u32(0x99999999u).i32(8 + 218).raw(initialOptionsRecord());
    // The camera payload is 17 doubles, 17 * 8 = 136 bytes. No main view is set in this test, so
    // these are the values the writer falls back to.
    expected.u32(0xA9999999u).i32(8 + 136).repeat(0.0, 3).f64(1.0).repeat(0.0, 3);
    expected.f64(1).f64(0).f64(0).f64(0).f64(1).f64(0).f64(0).f64(0).f64(1).f64(1.0);
    // This chunk encloses the four that follow: 18 bytes of its own fields plus 4 * 13 bytes of
    // nested chunks, each 8 bytes of header, a count and a flag. The 0x20000005 chunk after them
    // is outside it again.
    expected.u32(0x20000000u).i32(8 + 18 + 4 * 13).i32(4).u8(1).u8(1).i32(1).f32(0).f32(0);
    for (uint32_t group = 0; group < 4; ++group)
        expected.u32(0x20000000u + group).i32(13).i32(0).u8(1);
    expected.u32(0x20000005u).i32(12).i32(0);
    expected.u32(0xB9999999u).i32(8 + 18).i32(-1).f64(0).u8(0).u8(0).i32(0);
    expected.u32(0xC9999999u).i32(8 + 25).i32(0).f32(1).f32(0).f32(-10).f32(0).u8(1).f32(-10);
    // Checks the expectation itself first: 8 + 8 + 226 + 144 + 78 + 12 + 26 + 33 = 535. A slip in
    // the list above then shows as a wrong length before any bytes are compared.
    ASSERT_EQ(expected.bytes().size(), 535u);
    EXPECT_EQ(saveBytes(*scene), expected.bytes());
}

TEST_F(SceneFileFormatTest, TheCameraChunkHoldsTheMainViewsCamera)
{
    GLView view;
    view.camera.position = dvec3(1.0, -2.0, 3.5);
    // A quarter turn is not symmetric, so writing the matrix transposed would change the bytes.
    view.camera.orientation = dmat3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    view.camera.scale = 0.25;
    mainView = &view;
    auto scene = newScene();
    const Bytes file = saveBytes(*scene);
    // Reset before the first ASSERT, which may leave the test early; otherwise the global pointer
    // would outlive the local view and reach later tests.
    mainView = nullptr;
    const std::vector<Span> chunks = topChunks(file);
    const auto camera =
        std::find_if(chunks.begin(), chunks.end(), [](const Span& c) { return c.tag == VIEW_CAMERA_TAG; });
    ASSERT_NE(camera, chunks.end());
    ByteWriter expected;
    // The first four doubles are the same as in an empty scene without a view; position,
    // orientation and scale are what the view contributes.
    expected.repeat(0.0, 3).f64(1.0).f64(1.0).f64(-2.0).f64(3.5);
    for (double value : view.camera.orientation.m)
        expected.f64(value);
    expected.f64(0.25);
    EXPECT_EQ(file.substr(camera->offset + 8, camera->size - 8), expected.bytes());
}

TEST_F(SceneFileFormatTest, ResavingALoadedSceneKeepsItsOptionsByteForByte)
{
    // A record as an older writer left it (192 bytes), with bytes no setting holds by default.
    Bytes record;
    // The pattern runs through the byte range and wraps: 3, 10, 17 and so on up to 255 at i = 36,
    // then 6. Neither its length nor its content matches the 218 bytes of the current record, so a
    // writer that rebuilt the record would be caught.
    for (int i = 0; i < 192; ++i)
        record.push_back(char(i * 7 + 3));
    auto scene = newScene();
    addNestedTools(*scene);
    Bytes file = saveBytes(*scene);
    const std::vector<Span> written = topChunks(file);
    const auto options =
        std::find_if(written.begin(), written.end(), [](const Span& c) { return c.tag == OPTIONS_TAG; });
    ASSERT_NE(options, written.end());
    // The new chunk is shorter than the old one. That needs no other patch, because no enclosing
    // size or table of offsets covers the top-level chunks.
    file.replace(options->offset, options->size, chunk(OPTIONS_TAG, record));

    // The second round loads what the first one saved, so the record must survive the program's
    // own output and not just the patched file.
    for (int generation = 0; generation < 2; ++generation) {
        SCOPED_TRACE(generation);
        LoadedScene loaded = load(file);
        ASSERT_EQ(loaded.result, LoadResult::Loaded);
        EXPECT_EQ(pending(PayloadKind::Options), record);
        // The writer takes the record from the pending payloads the load has just filled, so no
        // other load may come in between.
        file = saveBytes(*loaded.scene);
        const std::vector<Span> chunks = topChunks(file);
        const auto saved =
            std::find_if(chunks.begin(), chunks.end(), [](const Span& c) { return c.tag == OPTIONS_TAG; });
        ASSERT_NE(saved, chunks.end());
        EXPECT_EQ(file.substr(saved->offset + 8, saved->size - 8), record);
    }
}

TEST_F(SceneFileFormatTest, ChunkAndRecordSizesTileTheFile)
{
    auto scene = newScene();
    addNestedTools(*scene);
    addRingOfThree(*scene);
    const Bytes file = saveBytes(*scene);
    const std::vector<Span> chunks = topChunks(file);
    ASSERT_FALSE(chunks.empty());
    // The walk stops when fewer than 8 bytes remain, so only this equality shows that no stray
    // bytes follow the last chunk and that its size does not reach past the end.
    EXPECT_EQ(chunks.back().offset + chunks.back().size, file.size());
    // Each top-level tool gets a group of its own: two from the nested tools and three from the
    // ring. Children share their top's group, which makes eight records in five groups.
    EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(), [](const Span& c) { return c.tag == SCENE_GROUP_TAG; }), 5);
    const std::vector<Span> records = toolRecords(file);
    ASSERT_EQ(records.size(), 8u);
    for (const Span& record : records)
        EXPECT_EQ(record.tag, 0xABCDEF02u);
}

// Every file the program writes holds the elements chunk: a header alone is no scene.
TEST_F(SceneFileFormatTest, AHeaderOnlyFileIsNoScene)
{
    LogCapture log;
    LoadedScene loaded = load(header(CURRENT_SCENE_FILE_VERSION));
    EXPECT_EQ(loaded.result, LoadResult::Failed);
    EXPECT_TRUE(loaded.scene->root->children.empty());
    // The version is logged before the file is judged, so it appears even for a load that fails.
    EXPECT_TRUE(log.contains("File Version 20250326"));
    EXPECT_EQ(log.levelOf("File is not a scene - nothing loaded"), Communicate::Error);
    EXPECT_EQ(sceneFileVersion, CURRENT_SCENE_FILE_VERSION);
}

TEST_F(SceneFileFormatTest, AFileNewerThanTheReaderIsRefusedAndBuildsNothing)
{
    auto scene = newScene();
    addNestedTools(*scene);
    Bytes file = saveBytes(*scene);
    // Offset 4 is the version field of the file header, and the number is one above the current
    // version, the smallest step that must be refused.
    putInt32(file, 4, 20250327);
    LogCapture log;
    LoadedScene loaded = load(file);
    EXPECT_EQ(loaded.result, LoadResult::Failed);
    EXPECT_EQ(log.levelOf("Version not supported! Update to latest Vandrelis : https://www.vandrelis.org"),
              Communicate::Information);
    EXPECT_FALSE(log.contains("Loaded 0 objects and 0 elements"));
    EXPECT_TRUE(loaded.scene->root->children.empty());
    // Both scenes have to go before the count. Tools handed to the toolbox would still be owned by
    // loaded at that point, so the check catches those as well.
    scene.reset();
    loaded.scene.reset();
    EXPECT_EQ(Tool::COUNT, 0);
}

TEST_F(SceneFileFormatTest, SizesCountTheirHeaderFromVersion20170421)
{
    const Bytes payload = "\x01\x02\x03\x04\x05";
    struct Case {
        int32_t version; // 0: no header
        int32_t sizeField;
    };
    // The same 5 payload bytes are stored with size 5 under the old rule and 5 + 8 = 13 under the
    // new one. The two versions sit on either side of the change, and a file without a header is
    // read as version 0.
    for (const Case& c : {Case{0, 5}, Case{20170420, 5}, Case{20170421, 13}}) {
        SCOPED_TRACE(c.version);
        Bytes file = c.version ? header(c.version) : Bytes();
        file += ByteWriter().u32(ANIMATION_TAG).i32(c.sizeField).bytes() + payload + chunk(ELEMENTS_TAG, "");
        // The empty elements chunk ends the file, so the last four bytes are its size. chunk()
        // wrote 8 there, which the older framing has to have as 0.
        putInt32(file, file.size() - 4, c.version >= 20170421 ? 8 : 0);
        LogCapture log;
        LoadedScene loaded = load(file);
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        EXPECT_EQ(pending(PayloadKind::Animation), payload);
        EXPECT_TRUE(log.contains("File Version " + std::to_string(c.version)));
    }
}

TEST_F(SceneFileFormatTest, OptionChunksStayPendingByteForByte)
{
    struct Case {
        uint32_t tag;
        PayloadKind kind;
    };
    const Case cases[] = {{OPTIONS_TAG, PayloadKind::Options},
                          {VIEW_CAMERA_TAG, PayloadKind::ViewCamera},
                          {RENDER_SETTINGS_TAG, PayloadKind::RenderSettings},
                          {INCLUDES_TAG, PayloadKind::Includes},
                          {ANIMATION_TAG, PayloadKind::Animation},
                          {PHYSICS_TAG, PayloadKind::Physics}};
    Bytes file = header(CURRENT_SCENE_FILE_VERSION);
    // Every tag occurs twice and the later payload must win. The tag number inside the payload
    // shows up kinds that were mixed up, and the explicit length 9 keeps the leading zero byte, at
    // which a plain literal would end.
    for (const Case& c : cases)
        file += chunk(c.tag, "stale") + chunk(c.tag, Bytes("\0payload ", 9) + std::to_string(c.tag));
    // The returned scene is destroyed at once; the payloads remain because they live in the
    // program-wide store.
    load(file);
    for (const Case& c : cases)
        EXPECT_EQ(pending(c.kind), Bytes("\0payload ", 9) + std::to_string(c.tag));
}

TEST_F(SceneFileFormatTest, ALoadDropsTheOptionsRenderSettingsAndIncludesOfTheLastOne)
{
    PendingPayloads& payloads = PendingPayloads::instance();
    for (PayloadKind kind : {PayloadKind::Options, PayloadKind::RenderSettings, PayloadKind::Includes,
                             PayloadKind::ViewCamera, PayloadKind::Animation, PayloadKind::Physics})
        payloads.keep(kind, "earlier");
    // A header alone makes the load fail, so this also shows that the three payloads are dropped
    // without waiting for a successful read.
    load(header(CURRENT_SCENE_FILE_VERSION));
    EXPECT_EQ(pending(PayloadKind::Options), "<none>");
    EXPECT_EQ(pending(PayloadKind::RenderSettings), "<none>");
    EXPECT_EQ(pending(PayloadKind::Includes), "<none>");
    // The finishing step of a load drops the others.
    EXPECT_EQ(pending(PayloadKind::ViewCamera), "earlier");
    EXPECT_EQ(pending(PayloadKind::Animation), "earlier");
    EXPECT_EQ(pending(PayloadKind::Physics), "earlier");
}

TEST_F(SceneFileFormatTest, AGroupSizeShortOfItsRecordsStillYieldsThemAll)
{
    auto scene = newScene();
    addNestedTools(*scene);
    Bytes file = saveBytes(*scene);
    const Span group = topChunks(file).front();
    // The stated end now falls inside the group's last record. The reader must finish a record it
    // has begun and go on with the next chunk from there, not from the stated end.
    putInt32(file, group.offset + 4, int32_t(group.size) - 12);
    LoadedScene loaded = load(file);
    EXPECT_EQ(loaded.result, LoadResult::Loaded);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
}

TEST_F(SceneFileFormatTest, AnUnknownToolKindIsSkippedAndKeepsItsStreamIndex)
{
    // a (-> b (-> c), d), e: b is of an unknown kind; c hangs from nowhere; d is still a's child.
    auto scene = newScene();
    addNestedTools(*scene);
    Bytes file = saveBytes(*scene);
    const std::vector<Span> records = toolRecords(file);
    // Records are stored depth first, a, b, c, d, e, so index 1 is b. Only its tag changes; its
    // size and body stay readable.
    putInt32(file, records[1].offset, int32_t(0xABCDEF03u));
    LogCapture log;
    LoadedScene loaded = load(file);
    EXPECT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 2u);
    const Tool* a = loaded.scene->root->children[0];
    // The list of a names 1 and 3. If the skipped b took up no index, d would move to 2 and the
    // entry 3 would no longer find it.
    ASSERT_EQ(a->children.size(), 1u);
    EXPECT_EQ(a->children[0]->transform, scene->root->children[0]->children[1]->transform);
    // One error for b alone, but two deleted objects: c was read correctly and is dropped because
    // its parent is gone. That leaves a, d and e as the three loaded.
    EXPECT_EQ(log.count("Error loading object - deleted."), 1);
    EXPECT_EQ(log.levelOf("Deleted 2 incompatible objects!"), Communicate::Warning);
    EXPECT_TRUE(log.contains("Loaded 3 objects and 0 elements"));
}

// A chunk framed by the rule of files before 20170421: the size is the payload length alone.
Bytes oldChunk(uint32_t tag, const Bytes& payload)
{
    // The payload "keys" gets size 4 here, where chunk() would store 12.
    return ByteWriter().u32(tag).i32(int32_t(payload.size())).raw(payload).bytes();
}

// After the first chunk an unknown one consumes only its header, however large its size; one whose
// size is below its own header's bytes is damage, and the read ends there. As the first chunk, of
// a file with or without a header, it makes the file no scene.
TEST_F(SceneFileFormatTest, AnUnknownTopLevelChunkConsumesOnlyItsHeaderAfterTheFirstChunk)
{
    auto scene = newScene();
    addNestedTools(*scene);
    const Bytes saved = saveBytes(*scene);
    // The insertion point right behind the first chunk: 8 bytes of file header plus that chunk's
    // whole size.
    const size_t afterFirst = 8 + topChunks(saved).front().size;
    // The values surround the limit of 8, the smallest size that covers a header. The two large
    // ones would carry a reader that skipped by size past the end of the file, losing the chunks
    // behind.
    for (int32_t size : {std::numeric_limits<int32_t>::max(), int32_t(saved.size()), 8, 7, 0, -1,
                         std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(size);
        // Only the 8 header bytes are inserted, with no payload, so the next known chunk starts
        // right after them whatever the size claims.
        const Bytes unknown = ByteWriter().u32(0x12345678u).i32(size).bytes();
        const bool sizeFits = size >= 8;
        Bytes inside = saved;
        inside.insert(afterFirst, unknown);
        {
            // The inner scope ends the capture and frees the scene before the next load, so the
            // messages checked later come from that load alone.
            LogCapture log;
            LoadedScene loaded = load(inside);
            EXPECT_EQ(loaded.result, sizeFits ? LoadResult::Loaded : LoadResult::Incomplete);
            EXPECT_EQ(log.contains("File is damaged - scene incomplete"), !sizeFits);
            if (sizeFits)
                EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
        }
        Bytes first = saved;
        first.insert(8, unknown);
        // The second file has no header and so counts as version 0, which is why its remaining
        // chunks use the old framing. It must fail even though a valid elements chunk follows.
        for (const Bytes& file : {first, unknown + oldChunk(ANIMATION_TAG, "keys") + oldChunk(ELEMENTS_TAG, "")}) {
            LogCapture log;
            LoadedScene loaded = load(file);
            EXPECT_EQ(loaded.result, LoadResult::Failed);
            EXPECT_EQ(log.levelOf("File is not a scene - nothing loaded"), Communicate::Error);
            EXPECT_TRUE(loaded.scene->root->children.empty());
        }
    }
}

TEST_F(SceneFileFormatTest, ARepeatedHeaderSetsTheVersionOfWhatFollows)
{
    // The second header switches to the older framing: the chunks after it count no header bytes.
    const mat34 pivot = somePivot();
    // The reader has to apply the new version at once: under the newer rule the sizes 4 and 0 of
    // the last two chunks would be below 8 and count as damage.
    const Bytes file = header(20190101) + chunk(SCENE_GROUP_TAG, oldToolRecord(20190101, 0x0009, pivot))
        + header(20170420) + oldChunk(ANIMATION_TAG, "keys") + oldChunk(ELEMENTS_TAG, "");
    LogCapture log;
    LoadedScene loaded = load(file);
    EXPECT_EQ(loaded.result, LoadResult::Loaded);
    EXPECT_FALSE(log.contains("File is damaged - scene incomplete"));
    // Only the first header is logged, yet sceneFileVersion ends up with the value of the second.
    EXPECT_EQ(log.count("File Version 20190101"), 1);
    EXPECT_FALSE(log.contains("File Version 20170420"));
    EXPECT_EQ(sceneFileVersion, 20170420);
    EXPECT_EQ(pending(PayloadKind::Animation), "keys");
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const Tool* tool = loaded.scene->root->children[0];
    EXPECT_EQ(tool->transform, mat34());
    // The tool was read under 20190101, so its pivot is taken as stored; the older version that
    // follows must not change it afterwards.
    EXPECT_EQ(tool->pivot, pivot);
    EXPECT_EQ(tool->flags, 0x0009);
    EXPECT_TRUE(tool->children.empty());
    EXPECT_TRUE(log.contains("Loaded 1 objects and 0 elements"));
}

TEST_F(SceneFileFormatTest, ToolsOfFilesWithoutObjectShaderRecordsCompileTheirShadersAutomatically)
{
    // The record ends with the delay, so every shader field checked below comes from the defaults
    // the reader applies to old files.
    const Bytes file =
        header(20200406) + chunk(SCENE_GROUP_TAG, oldToolRecord(20200406, 0x0009, mat34())) + chunk(ELEMENTS_TAG, "");
    LoadedScene loaded = load(file);
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const ObjectShader& shader = loaded.scene->root->children[0]->objectShader;
    EXPECT_TRUE(shader.autoCompile);
    EXPECT_FALSE(shader.enabled);
    EXPECT_EQ(shader.instances, 1);
    EXPECT_EQ(shader.sections, std::vector<std::string>(ObjectShader::SECTION_COUNT));
    EXPECT_TRUE(shader.vertexIncludes.empty());
    EXPECT_TRUE(shader.includes.empty());
    EXPECT_TRUE(shader.ioVariables.empty());

    // Saved again, the record stores the flag: it is followed by three empty lists of 4 bytes each.
    const Bytes saved = saveBytes(*loaded.scene);
    const Span record = toolRecords(saved).front();
    // The three empty lists take the last 12 bytes, which puts the flag at 13 from the end. The
    // byte before it must be 0, so the 1 is not just a neighbouring flag that happens to be set.
    EXPECT_EQ(saved[record.offset + record.size - 13], 1);
    EXPECT_EQ(saved[record.offset + record.size - 14], 0);
}

TEST_F(SceneFileFormatTest, ASceneGroupWhoseTopIsNotSelectedBecomesAHalfScaleToolBoxEntry)
{
    auto scene = newScene();
    scene->root->addChild(distinctTool(1));
    Bytes file = saveBytes(*scene);
    const Span record = toolRecords(file).front();
    // Patching one byte is enough, because the flag word is stored low byte first and this flag
    // lies in the low byte. The other flags keep their values.
    file[flagsOffset(record)] = char(file[flagsOffset(record)] & ~Tool::FlagSelected);
    LoadedScene loaded = load(file);
    EXPECT_TRUE(loaded.scene->root->children.empty());
    ASSERT_EQ(loaded.toolBox.size(), 1u);
    // An entry made this way keeps the tag of the scene group as its kind, although it did not
    // come from a toolbox chunk.
    EXPECT_EQ(uint32_t(loaded.toolBox[0].kind), SCENE_GROUP_TAG);
    mat34 half;
    // Entries 0, 4 and 8 are the diagonal of the 3x3 part in column-wise storage.
    half.m[0] = half.m[4] = half.m[8] = 0.5;
    EXPECT_EQ(loaded.toolBox[0].transform, half);
}

TEST_F(SceneFileFormatTest, ToolBoxTransformsAreFloatRowsBefore20181221)
{
    mat34 placement = translation(7, 8, 9);
    // Makes the matrix unsymmetric: the float form starts with the row 1, 2, 0, 7, while the
    // doubles run down the columns. Reading one form as the other cannot give the same placement.
    placement.m[3] = 2.0; // row 0, column 1
    struct Case {
        int32_t version;
        Bytes transform;
    };
    ByteWriter doubles;
    for (double value : placement.m)
        doubles.f64(value);
    // The versions lie directly on either side of the change. The forms also differ in length, 64
    // against 96 bytes, so a wrong choice would misplace the tool record behind it.
    for (const Case& c : {Case{20181220, floatRows(placement)}, Case{20181221, doubles.bytes()}}) {
        SCOPED_TRACE(c.version);
        // Flags 0x0001 lack the bit 0x0008 that would make the top join the scene, so the tool
        // stays in the toolbox.
        const Bytes file = header(c.version)
            + chunk(0x10000004u, c.transform + oldToolRecord(c.version, 0x0001, mat34())) + chunk(ELEMENTS_TAG, "");
        LoadedScene loaded = load(file);
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        ASSERT_EQ(loaded.toolBox.size(), 1u);
        EXPECT_EQ(loaded.toolBox[0].kind, 0x10000004);
        EXPECT_EQ(loaded.toolBox[0].transform, placement);
    }
}

TEST_F(SceneFileFormatTest, OlderFilesMirrorThePivotOfEveryGroupTopThatJoinsTheScene)
{
    const mat34 pivot = somePivot();
    mat34 mirrored = pivot;
    // Negates row 1, which is m[1], m[4], m[7] and m[10]: 0.5, 1, 0, 2 become -0.5, -1, 0, -2. The
    // -0.25 in m[5] belongs to row 2 and keeps its sign.
    for (int k = 0; k < 4; ++k)
        mirrored.m[3 * k + 1] = -pivot.m[3 * k + 1];
    struct Case {
        int32_t version;
        bool toolBoxGroup;
        uint16_t flags;
        bool mirror;
    };
    // Each of the last three cases varies one condition: a toolbox group whose top joins the scene
    // is mirrored too, one that stays in the toolbox is not, and from 20181221 nothing is.
    for (const Case& c : {Case{20181220, false, 0x0009, true}, Case{20181220, true, 0x0009, true},
                          Case{20181220, true, 0x0001, false}, Case{20181221, false, 0x0009, false}}) {
        SCOPED_TRACE(testing::Message() << c.version << (c.toolBoxGroup ? " toolbox" : " scene") << c.flags);
        // A top tool with one child: only the top is mirrored.
        const Bytes records = oldToolRecord(c.version, c.flags, pivot, {1}) + oldToolRecord(c.version, c.flags, pivot);
        const Bytes group =
            c.toolBoxGroup ? chunk(0x10000001u, floatRows(mat34()) + records) : chunk(SCENE_GROUP_TAG, records);
        LoadedScene loaded = load(header(c.version) + group + chunk(ELEMENTS_TAG, ""));
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        // The flag decides where the top must have arrived. If it is on the other side, at()
        // throws and the test fails instead of reading past an empty list.
        const Tool* top = c.flags & 0x0008 ? loaded.scene->root->children.at(0) : loaded.toolBox.at(0).tool;
        EXPECT_EQ(top->pivot, c.mirror ? mirrored : pivot);
        ASSERT_EQ(top->children.size(), 1u);
        EXPECT_EQ(top->children[0]->pivot, pivot);
    }
}

TEST_F(SceneFileFormatTest, SweptElementsOfOlderFilesTakeTheirAxisNormalisation)
{
    // A curve with offset (1, 2, 3) and scale 4, and a swept element on it as the only element of
    // a tool. Before 20190731 swept records have no normalisation of their own.
    const Bytes curve = chunk(ElementTagCurve, ByteWriter().f32(1).f32(2).f32(3).f32(4).i32(0).i32(0).bytes());
    struct Case {
        uint32_t tag;
        int32_t version;
        vec3 offset;
        float scale;
    };
    // The two kinds of tube take the curve's whole offset, while the revoluton keeps only its z
    // part, (0, 0, 3). In the last case the record has values of its own, unlike the curve's, and
    // these must win.
    for (const Case& c :
         {Case{ElementTagTube, 20190730, vec3(1, 2, 3), 4.0f}, Case{ElementTagSolidTube, 20190730, vec3(1, 2, 3), 4.0f},
          Case{ElementTagRevoluton, 20190730, vec3(0, 0, 3), 4.0f},
          Case{ElementTagTube, 20190731, vec3(5, 6, 7), 8.0f}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tag << std::dec << " " << c.version);
        ByteWriter swept;
        if (c.version >= 20190731)
            swept.f32(5).f32(6).f32(7).f32(8);
        // The first index, 0, refers to the curve, which is the first record in the elements
        // chunk.
        swept.i32(0).i32(-1);
        // The tool refers to element 1, the swept one, as the curve before it takes index 0. The
        // curve still counts as loaded, hence the two elements in the message checked below.
        const Bytes file = header(c.version) + chunk(SCENE_GROUP_TAG, oldToolRecord(c.version, 0x0009, mat34(), {}, 1))
            + chunk(ELEMENTS_TAG, curve + chunk(c.tag, swept.bytes()));
        LogCapture log;
        LoadedScene loaded = load(file);
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        ASSERT_EQ(loaded.scene->root->children.size(), 1u);
        const Element* element = loaded.scene->root->children[0]->element();
        ASSERT_TRUE(element);
        EXPECT_EQ(element->normOffset, c.offset);
        EXPECT_EQ(element->normScale, c.scale);
        EXPECT_TRUE(log.contains("Loaded 1 objects and 2 elements"));
    }
}

TEST_F(SceneFileFormatTest, TheQuietFlagDropsExactlyTheNextMessage)
{
    LogCapture log;
    // The flag has to be set right before the load, since whatever message comes next uses it up.
    Communicate::instance().setQuiet();
    load(header(CURRENT_SCENE_FILE_VERSION));
    // Loading a lone header logs three messages: the loading line, the version and the error that
    // it is no scene. The quiet flag takes the first, which leaves two.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_FALSE(log.contains("Loading '" + path("scene.tvs") + "' ..."));
    EXPECT_TRUE(log.contains("File Version 20250326"));
}

TEST_F(SceneFileFormatTest, AFileThatCannotBeOpenedFails)
{
    LogCapture log;
    // Calls loadFile directly, because load() would create the file first. The folder is new for
    // each test, so the name cannot exist in it.
    LoadedScene loaded = loadFile(path("absent.tvs"));
    EXPECT_EQ(loaded.result, LoadResult::Failed);
    EXPECT_EQ(log.levelOf("'" + path("absent.tvs") + "' cannot be found - nothing loaded"), Communicate::Error);
}

} // namespace
} // namespace tav::test
