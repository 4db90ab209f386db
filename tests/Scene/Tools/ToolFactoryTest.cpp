// The tool kinds of the reader by record tag: each builds its type and writes back what it read;
// unknown kinds and records a kind does not read in older files are skipped by their size.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/ToolTree/ToolRecordLimits.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using ToolFactoryTest = ToolRecordTest;

// Fills the twelve entries with distinct multiples of one half, from -2.0 at index 0 to 3.5 at
// index 11. A swapped or dropped entry therefore shows in a byte comparison, and each value is
// exact even in single precision.
mat34 someMatrix()
{
    mat34 m;
    for (int i = 0; i < 12; ++i)
        m[i] = 0.5 * i - 2.0;
    return m;
}

// The base body of an SDF tool, which has no object shader.
std::string bodyWithoutObjectShader()
{
    // The object shader is cut off as the tail of a full body, and its length is that of a default
    // one. This holds only while the shader comes last in the body that toolBody writes.
    const std::string body = toolBody(StoredLinks{{}, 0, -1}).bytes();
    return body.substr(0, body.size() - size_t(ObjectShader().streamSize(true)));
}

// Three groups for the motors, then three for the limits. The floats differ from group to group
// (2, 3, 4 for the motors, -1 to 1 up to -3 to 3 for the limits), so groups read in the wrong
// order would be written back differently.
std::string motorsAndLimits()
{
    ByteWriter bytes;
    for (int i = 0; i < 3; ++i)
        bytes.u8(1).u8(0).f32(2.0f + i).u8(3).f32(4.0f).u8(1);
    for (int i = 0; i < 3; ++i)
        bytes.u8(1).f32(-1.0f - i).f32(1.0f + i);
    return bytes.bytes();
}

// The fields carry no names in the stream, so the order and width of these writes are the format
// itself. Changing one call here shifts everything after it.
std::string sdfPrimitive()
{
    ByteWriter bytes;
    bytes.vec(vec3(1, 2, 3)).f32(0.1f).f32(0.2f).f32(0.3f).f32(0.4f).u8(13).u8(2).u8(1).u8(2);
    bytes.vec(vec3(2, 2, 2)).u8(2).u8(1).u8(1).vec(vec3(-1, -1, -1)).vec(vec3(1, 1, 1)).u8(0);
    bytes.f32(0.5f).u8(4).u8(6).f32(3.0f).u8(1).f32(0.05f).f32(0.06f).i16(3).i16(-1).f32(0.1f).f32(0.2f);
    for (int i = 0; i < 16; ++i)
        bytes.f32(float(i) * 0.1f);
    return bytes.bytes();
}

// A record's body is `base` followed by `own`: the part shared by the tools, then what the kind
// itself stores. `name` only labels failures.
struct KindCase {
    const char* name;
    uint32_t tag;
    int32_t type;
    std::string base;
    std::string own;
};

// Current records of every kind, with the references the kinds keep unresolved left empty.
std::vector<KindCase> kindCases()
{
    const std::string base = toolBody(StoredLinks{{}, 0, -1}).bytes();
    std::string gearBase = base;
    // The gear's flags are patched in place. Both replacements keep the length of what they
    // overwrite, so the later offset 254 still fits and the size of the body does not change.
    gearBase.replace(240, 2, ByteWriter().u16(Tool::FlagVisible | Tool::FlagSelected | Tool::FlagGearMark).bytes());
    // A loaded gear turns by the inverse of its 24 teeth.
    gearBase.replace(254, 4, ByteWriter().f32(1.0f / 24.0f).bytes());
    const std::string matrix = ByteWriter().matrix(someMatrix()).bytes();
    return {
        {"simple", ToolTagSimple, Tool::TypeSimple, base, ""},
        {"array", ToolTagArray, Tool::TypeArray, base, ByteWriter().i32(-1).raw(matrix).u8(1).bytes()},
        {"bi-tool", ToolTagBiTool, Tool::TypeBiTool, base, ByteWriter().i32(-1).u8(1).u8(2).f32(0.5f).bytes()},
        {"ender", ToolTagEnder, Tool::TypeEnder, base, ByteWriter().i32(-1).bytes()},
        {"snake", ToolTagSnake, Tool::TypeSnake, base, ByteWriter().i32(-1).raw(matrix).u8(2).u8(0).i32(7).bytes()},
        {"bone", ToolTagBone, Tool::TypeBone, base, ByteWriter().i32(0).bytes()},
        {"gear", ToolTagGear, Tool::TypeGear, gearBase,
         ByteWriter().i32(24).f32(1).f32(2).f32(3).f32(4).f32(5).bytes()},
        {"rigid body", ToolTagRigidBody, Tool::TypeRigidBody, base,
         ByteWriter()
             .i32(1)
             .i32(4)
             .f32(2.5f)
             .vec(vec3(1, 2, 3))
             .f32(0.1f)
             .raw(matrix)
             .raw(matrix)
             .f32(0.2f)
             .f32(0.3f)
             .f32(0.4f)
             .f32(0.5f)
             .f32(0.6f)
             .u8(1)
             .bytes()},
        {"constraint", ToolTagConstraint, Tool::TypeConstraint, base,
         ByteWriter().i32(-1).u8(1).raw(matrix).raw(matrix).u8(3).raw(motorsAndLimits()).bytes()},
        {"SDF tool", ToolTagSDFTool, Tool::TypeSDFTool, bodyWithoutObjectShader(), sdfPrimitive()},
        {"SDF map tool", ToolTagSDFMapTool, Tool::TypeSDFMapTool, base,
         ByteWriter().text("return length(p) - 1.0;").vec(vec3(-2, -2, -2)).vec(vec3(2, 2, 2)).f32(0.5f).bytes()},
        {"simple bi-tool", ToolTagBiToolSimple, Tool::TypeBiToolSimple, base, ByteWriter().i32(-1).u8(1).bytes()},
    };
}

// Each record is stored twice in a row. The second tool loads only if reading the first ended
// exactly where the second begins, which a single record would not show.
TEST_F(ToolFactoryTest, EveryKindReadsItsRecordAndWritesItBack)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        const std::string record = toolRecord(c.tag, c.base + c.own);
        LoadedTools loaded(record + record);
        ASSERT_EQ(loaded.size(), 2u);
        Tool* tool = loaded[0];
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->type(), c.type);
        EXPECT_TRUE(loaded[1]);

        // The active mark is set just for the write and taken off afterwards. The output is
        // compared with the record that was read, and the gear's expected flags do not include
        // this mark, so it must not end up among the stored flags.
        tool->streamIndex = 0;
        tool->flags |= Tool::FlagActiveMark;
        std::ostringstream out;
        tool->writeChunk(out, ElementIndexMap());
        tool->flags &= uint16_t(~Tool::FlagActiveMark);
        EXPECT_EQ(out.str(), record);
        // The reported size covers the whole record, tag and size field included, not just the
        // body.
        EXPECT_EQ(tool->streamSize(), int32_t(record.size()));
    }
}

TEST_F(ToolFactoryTest, AnUnknownKindIsSkippedByItsSize)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const std::string known = toolRecord(ToolTagSimple, toolBody().bytes());
    // The unknown record still takes a place in the list, as a null entry, so the tools after it
    // keep their positions. The body is 13 bytes of text, and the known tool behind it is found
    // only if exactly those are skipped.
    LoadedTools loaded(toolRecord(0xABCDEF03u, "thirteen byte") + known);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], nullptr);
    EXPECT_NE(loaded[1], nullptr);
}

// Stored sizes are advisory: existing files state sizes a few bytes short of their bodies.
TEST_F(ToolFactoryTest, ARecordIsReadByItsContentWhenItsSizeFallsShort)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const std::string body = toolBody().bytes();
    // The stated size is four bytes less than the body alone. A reader that jumped by it would
    // land inside the first body and miss the second record.
    const std::string shortSized = ByteWriter().u32(ToolTagSimple).i32(int32_t(body.size()) - 4).raw(body).bytes();
    LoadedTools loaded(shortSized + shortSized);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_NE(loaded[0], nullptr);
    EXPECT_NE(loaded[1], nullptr);
}

// A record that would have to be read far past its stated size is damaged; the reader goes on
// after the stated size.
TEST_F(ToolFactoryTest, AReadFarPastTheStatedSizeDropsTheTool)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // The name is 100 bytes longer than the slack a reader grants beyond the stated size, so
    // reading the shader has to exceed that limit.
    const std::string longName(size_t(TOOL_RECORD_SIZE_SLACK) + 100, 'x');
    ObjectShader shader;
    shader.includes = {longName};
    std::ostringstream shaderBytes;
    shader.write(shaderBytes, true);
    std::string body = toolBody().bytes();
    // Swaps the default shader at the end of the body for the one with the long name.
    body.replace(body.size() - size_t(ObjectShader().streamSize(true)), std::string::npos, shaderBytes.str());
    // The size in the header counts its own 8 bytes: 298 here, of which 290 are left once tag and
    // size are skipped.
    const std::string stated = ByteWriter().u32(ToolTagSimple).i32(8 + 290).bytes();
    const std::string next = toolRecord(ToolTagSimple, toolBody().bytes());
    RecordFile file(stated + body + next);
    FileInput& in = file.input();
    in.skip(8);
    // The reader is called directly so that its position can be checked. The result is null, the
    // input is still usable, and it stands at 298, which is where the stated size ends and not
    // where the overlong body does.
    EXPECT_EQ(readToolRecord(in, ToolTagSimple, 290), nullptr);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.position(), 8 + 290);
}

// Kinds whose older records hold nothing they read keep their defaults; the record is skipped by
// its size.
TEST_F(ToolFactoryTest, KindsThatReadNothingOfOlderRecordsSkipThem)
{
    // Each version here is one in which the kind reads nothing of its record.
    struct OldCase {
        const char* name;
        uint32_t tag;
        int32_t type;
        int32_t version;
    };
    const OldCase cases[] = {
        {"array", ToolTagArray, Tool::TypeArray, 20160914},
        {"ender", ToolTagEnder, Tool::TypeEnder, 20181220},
        {"bi-tool", ToolTagBiTool, Tool::TypeBiTool, 20160914},
    };
    for (const OldCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneVersion version(c.version);
        // The body is plain text, which would give nonsense if it were read as fields. The default
        // transform checked below shows that it was not.
        const std::string old = toolRecord(c.tag, "some bytes of an older layout");
        // An unknown kind without a body closes the file. Reaching the end of the input after two
        // entries means that the old record was skipped by neither too few nor too many bytes.
        const std::string next = toolRecord(0xABCDEF03u, "");
        LoadedTools loaded(old + next);
        ASSERT_EQ(loaded.size(), 2u);
        ASSERT_TRUE(loaded[0]);
        EXPECT_EQ(loaded[0]->type(), c.type);
        EXPECT_EQ(loaded[0]->transform, mat34());
        EXPECT_TRUE(loaded.file.input().atEnd());
    }
}

} // namespace
} // namespace tav::test
