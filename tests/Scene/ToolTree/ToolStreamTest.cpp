// The base tool record: its size and body, the round trip of trees and rings, every older layout
// built from its table, and the references a damaged file may hold.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/ToolTree/ToolRecordLimits.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using ToolStreamTest = ToolRecordTest;

// Writes the tools as the scene writer does: numbered in list order and marked while written.
std::string written(const std::vector<Tool*>& tools, const ElementIndexMap& elements = ElementIndexMap())
{
    std::vector<Tool*> numbered;
    for (Tool* tool : tools)
        numbered.push_back(tool);
    // Every tool is numbered and marked before the first record is written, because a record names
    // its children and its ring neighbour by number and may refer to a tool later in the list. The
    // mark tells which ring members are part of this file.
    for (size_t i = 0; i < numbered.size(); ++i) {
        numbered[i]->streamIndex = int32_t(i);
        numbered[i]->flags |= Tool::FlagActiveMark;
    }
    std::ostringstream out;
    for (Tool* tool : numbered)
        tool->writeChunk(out, elements);
    // The marks come off again so that a later call with a shorter list does not take these tools
    // for written ones. The numbers stay until the next call replaces them.
    for (Tool* tool : numbered)
        tool->flags &= uint16_t(~Tool::FlagActiveMark);
    return out.str();
}

TEST_F(ToolStreamTest, APlainToolRecordsItselfAsItsLinkAndNoElement)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::unique_ptr<Tool> tool(newTool());
    tool->flags = Tool::FlagVisible | Tool::FlagSelected;
    const std::string record = written({tool.get()});
    // The body has 282 bytes before the object shader: 240 up to the flags, 2 for them, 12 for
    // child count, link and element, 4 for the multiplier, 16 for speed and delay, and 8 more. The
    // remaining 8 belong to the record around it, since streamSize equals the whole record.
    EXPECT_EQ(tool->streamSize(), 290 + ObjectShader().streamSize(true));
    EXPECT_EQ(record.size(), size_t(tool->streamSize()));
    // The tool is number 0 and links to 0, itself, which is how a ring of one is stored; -1 stands
    // for no element.
    EXPECT_EQ(record, toolRecord(ToolTagSimple, toolBody(StoredLinks{{}, 0, -1}).bytes()));
}

TEST_F(ToolStreamTest, TheTransientMarksAreNeverStored)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::unique_ptr<Tool> tool(newTool());
    // The hover mark is set here and the active mark is added by written, so two marks must be
    // missing after loading.
    tool->flags = Tool::FlagVisible | Tool::FlagHoverMark;
    LoadedTools loaded(written({tool.get()}));
    ASSERT_TRUE(loaded[0]);
    EXPECT_EQ(loaded[0]->flags, Tool::FlagVisible);
}

// A damaged file may carry them: a stored copy mark would make the next copy of the subtree skip
// the tools below it.
TEST_F(ToolStreamTest, StoredTransientMarksAreDroppedWhenRead)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::string body = toolBody().bytes();
    // Two matrices of twelve doubles, two vectors of three floats, 16 bytes of packed material,
    // its flag word and its value: 192 + 24 + 16 + 4 + 4 = 240. The assertion below stops the test
    // if the layout moves, before the wrong bytes are overwritten.
    const size_t flagsOffset = 2 * 96 + 2 * 12 + 16 + 4 + 4;
    ASSERT_EQ(uint8_t(body[flagsOffset]), Tool::FlagVisible | Tool::FlagSelected) << "the flags field";
    const uint16_t stored =
        Tool::FlagVisible | Tool::FlagSelected | Tool::FlagHoverMark | Tool::FlagActiveMark | Tool::FlagCopyMark;
    // The flags are a 16-bit word with the low byte first.
    body[flagsOffset] = char(stored & 0xFF);
    body[flagsOffset + 1] = char(stored >> 8);
    LoadedTools loaded(toolRecord(ToolTagSimple, body));
    ASSERT_TRUE(loaded[0]);
    EXPECT_EQ(loaded[0]->flags, Tool::FlagVisible | Tool::FlagSelected);
}

TEST_F(ToolStreamTest, ATreeWithElementsAndAllFieldsComesBack)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const Shared<Element> element = elementOfKind(ElementKindMesh);
    Tool* parent = addToRoot();
    Tool* first = parent->addChild(newTool(element));
    Tool* second = parent->addChild(newTool());
    // The fields get unusual values, so that one lost in writing or reading shows up as a
    // difference. Entries 9 to 11 of a transform are its translation.
    first->transform[9] = 1.5;
    first->pivot[0] = 2.0;
    first->rotationConstraint = vec3(0, 1, 0);
    first->translationConstraint = vec3(1, 0, 0);
    first->material.setRoughness(100);
    first->material.value = 0.25f;
    first->material.flags = Material::FlagLit;
    first->rotationMultiplier = 3.0f;
    first->speed = 2.0;
    first->delay = -1.0;
    first->voxelSize = 0.5;
    first->objectShader.sections[4] = "oColor = vec4(1);";
    first->objectShader.includes = {"?Common 0", ":/shaders/Include/Math.h"};

    std::vector<Tool*> order;
    // Fills the list with the parent first and then its children in order, which is why the loaded
    // tools are found at 0, 1 and 2. The element's number, 0, has to match its place in the list
    // given to LoadedTools.
    parent->assignIndices(order);
    ElementIndexMap indices{{element.object, 0}};
    LoadedTools loaded(written(order, indices), {element});
    ASSERT_EQ(loaded.size(), 3u);
    Tool* readParent = loaded[0];
    ASSERT_EQ(readParent->children.size(), 2u);
    Tool* readFirst = readParent->children[0];
    EXPECT_EQ(readFirst, loaded[1]);
    EXPECT_EQ(readParent->children[1], loaded[2]);
    EXPECT_EQ(readFirst->Parent, readParent);
    EXPECT_EQ(readFirst->element(), element.object);
    EXPECT_EQ(loaded[2]->element(), nullptr);
    EXPECT_EQ(readFirst->transform, first->transform);
    EXPECT_EQ(readFirst->pivot, first->pivot);
    EXPECT_EQ(readFirst->rotationConstraint, first->rotationConstraint);
    EXPECT_EQ(readFirst->translationConstraint, first->translationConstraint);
    EXPECT_EQ(readFirst->material, first->material);
    EXPECT_EQ(readFirst->rotationMultiplier, 3.0f);
    EXPECT_EQ(readFirst->speed, 2.0);
    EXPECT_EQ(readFirst->delay, -1.0);
    EXPECT_EQ(readFirst->voxelSize, 0.5);
    EXPECT_EQ(readFirst->objectShader.sections, first->objectShader.sections);
    EXPECT_EQ(readFirst->objectShader.includes, first->objectShader.includes);
    EXPECT_TRUE(readFirst->linksResolved);
    (void)second;
}

TEST_F(ToolStreamTest, RingsSurviveWithTheirWrittenMembersInOrder)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::unique_ptr<Tool> a(newTool()), b(newTool()), c(newTool());
    history.recording = true;
    a->link(b.get());
    a->link(c.get());
    history.recording = false;
    const std::vector<Tool*> ring = ringOf(a.get());

    LoadedTools all(written(ring));
    EXPECT_EQ(ringOf(all[0]), (std::vector<Tool*>{all[0], all[1], all[2]}));

    // Only the first and the last member written: the ring closes over the two.
    LoadedTools two(written({ring[0], ring[2]}));
    EXPECT_EQ(ringOf(two[0]), (std::vector<Tool*>{two[0], two[1]}));
    // Makes each tool a ring of one, so that none refers to another while they are destroyed one
    // by one.
    for (Tool* tool : ring)
        tool->linkNext = tool;
}

// 20161026 up to 20180605: transforms as 16 floats stored row by row, a flag byte (two-sided
// added), packed words in the 20-byte form of those files, no link.
TEST_F(ToolStreamTest, RecordsBefore20180606UseFloatTransformsAndAFlagByte)
{
    SceneVersion version(20170101);
    // The numbers 0 to 15 show where each float ends up. Read row by row, the first column is 0,
    // 4, 8 and the translation is 3, 7, 11; the last row, 12 to 15, is dropped.
    float transform[16];
    for (int i = 0; i < 16; ++i)
        transform[i] = float(i);
    ByteWriter body;
    body.floats16(transform).floats16(transform).vec(vec3()).vec(vec3());
    // The 5 sits where newer records keep the link. There is no tool 5 in this file, and the tool
    // must come out linked to itself, so the slot is read past and not followed.
    body.u16(0xFFFF).zeros(18).u8(Tool::FlagVisible).i32(0).i32(5).i32(-1);
    body.f32(1.0f).f32(2.0f).f32(1.5f);
    LoadedTools loaded(toolRecord(ToolTagSimple, body.bytes()));
    ASSERT_TRUE(loaded[0]);
    const Tool& tool = *loaded[0];
    EXPECT_EQ(tool.transform, (mat34{{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}}));
    EXPECT_EQ(tool.flags, Tool::FlagVisible);
    EXPECT_EQ(tool.material.flags, 0x740u);
    EXPECT_EQ(tool.material.value, 1.0f);
    EXPECT_EQ(tool.material.colorBits(0), 8191);
    EXPECT_EQ(tool.linkNext, &tool);
    EXPECT_EQ(tool.speed, 2.0);
    // These files count the delay before the speed is applied, so it is scaled on reading: 1.5 * 2
    // = 3.
    EXPECT_EQ(tool.delay, 3.0);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

// Up to 20161025 the floats are stored column by column and the material is two colours of four
// bytes after two (subclasses) or four (plain tools) bytes.
TEST_F(ToolStreamTest, RecordsUpTo20161025KeepColumnsAndColourBytes)
{
    SceneVersion version(20161025);
    float transform[16];
    for (int i = 0; i < 16; ++i)
        transform[i] = float(i);
    // Stored by columns, the same numbers drop every fourth value, 3, 7, 11 and 15, and give the
    // translation 12, 13, 14.
    ByteWriter body;
    body.floats16(transform).floats16(transform).vec(vec3()).vec(vec3());
    body.zeros(4).u8(255).u8(128).u8(0).u8(255).u8(0).u8(0).u8(64).u8(0);
    body.u8(Tool::FlagVisible).i32(0).i32(0).i32(-1).f32(1.0f).f32(1.0f).f32(0.0f);
    LoadedTools loaded(toolRecord(ToolTagSimple, body.bytes()));
    ASSERT_TRUE(loaded[0]);
    const Tool& tool = *loaded[0];
    EXPECT_EQ(tool.transform, (mat34{{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}}));
    // A colour byte is scaled by 32: 255 gives 8160, 128 gives 4096 and 64 gives 2048. Full white
    // from such a file therefore stays a little below 8191.
    EXPECT_EQ(tool.material.colorBits(0), 8160);
    EXPECT_EQ(tool.material.colorBits(1), 4096);
    EXPECT_EQ(tool.material.lightBits(2), 2048);
    EXPECT_EQ(tool.material.roughness(), 2048);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

// At 20180605 transforms are still floats (stored as doubles only after it) while flags are
// already a word (from it on); at 20181221 the material flag word and the link are still absent
// (both come after it).
TEST_F(ToolStreamTest, GatesAt20180605And20181221FollowEachFieldsOwnComparison)
{
    // The identity reads the same by rows and by columns, so this test depends on field widths
    // alone.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        int32_t version;
        bool doubleTransforms;
        bool wordFlags;
        bool flagWordAndLink;
    };
    // The versions lie on both sides of each change. At 20180605 the record has 128 bytes of float
    // matrices but already a two-byte flags field; one day later the matrices take 192 bytes. A
    // field read at the wrong width would shift those after it, which the checks on the flags and
    // the end of input would show.
    for (const Case& c :
         {Case{20180604, false, false, false}, Case{20180605, false, true, false}, Case{20180606, true, true, false},
          Case{20181221, true, true, false}, Case{20181222, true, true, true}}) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        ByteWriter body;
        if (c.doubleTransforms)
            body.matrix(mat34()).matrix(mat34());
        else
            body.floats16(identity).floats16(identity);
        body.vec(vec3()).vec(vec3()).u16(0xFFFF).zeros(18);
        if (c.flagWordAndLink)
            body.u32(Material::FlagLit);
        if (c.wordFlags)
            body.u16(Tool::FlagVisible | Tool::FlagGearMark);
        else
            body.u8(Tool::FlagVisible);
        body.i32(0).i32(0).i32(-1).f32(1).f32(1).f32(0);
        LoadedTools loaded(toolRecord(ToolTagSimple, body.bytes()));
        ASSERT_TRUE(loaded[0]);
        EXPECT_TRUE(loaded.file.input().atEnd());
        EXPECT_EQ(loaded[0]->flags, c.wordFlags ? Tool::FlagVisible | Tool::FlagGearMark : Tool::FlagVisible);
        // Without a stored flag word the material keeps the defaults; with one it has exactly the
        // stored flags.
        EXPECT_EQ(loaded[0]->material.flags, c.flagWordAndLink ? Material::FlagLit : Material::DEFAULT_FLAGS);
        EXPECT_EQ(loaded[0]->material.colorBits(0), 8191);
    }
}

// A file without header predates the rotation multiplier, speed and delay: the record ends with
// the element index (payload 177 without children).
TEST_F(ToolStreamTest, FilesWithoutHeaderCarryNoTimeFields)
{
    SceneVersion version(0);
    ByteWriter body;
    // The sum is 128 for two float matrices, 24 for the vectors, 12 for the material, 1 for the
    // flags and 12 for three integers: 177.
    body.zeros(128).vec(vec3()).vec(vec3()).zeros(4).zeros(8).u8(Tool::FlagVisible).i32(0).i32(0).i32(-1);
    ASSERT_EQ(body.size(), 177u);
    const std::string record = toolRecord(ToolTagSimple, body.bytes());
    // Two equal records in a row: reading past the end of the first, for time fields it does not
    // have, would run into the second.
    LoadedTools loaded(record + record);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[0] && loaded[1]);
    EXPECT_EQ(loaded[0]->speed, 1.0);
    EXPECT_EQ(loaded[0]->rotationMultiplier, 1.0f);
}

TEST_F(ToolStreamTest, TimeFieldsChangeFormAt20240907)
{
    struct Case {
        int32_t version;
        std::string fields;
        double delay;
    };
    // The same stored pair, speed 2 and delay 1.5, means different things. Up to 20240906 the
    // delay is multiplied by the speed and becomes 3; from 20240907 it is taken as it stands.
    // Since the local time is speed * time + delay, this keeps the timing of older scenes.
    const Case cases[] = {
        {20240906, ByteWriter().f32(2.0f).f32(1.5f).bytes(), 3.0},
        {20240907, ByteWriter().f64(2.0).f64(1.5).bytes(), 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        std::string body = toolBody().bytes();
        const size_t timeFields = 254 + 4;
        // Replaces as many bytes as it inserts, 8 or 16, so the fields after it stay where they
        // were. The offset 254 is the rotation multiplier and the 4 skips it.
        body.replace(timeFields, c.fields.size(), c.fields);
        LoadedTools loaded(toolRecord(ToolTagSimple, body));
        ASSERT_TRUE(loaded[0]);
        EXPECT_EQ(loaded[0]->speed, 2.0);
        EXPECT_EQ(loaded[0]->delay, c.delay);
        EXPECT_TRUE(loaded.file.input().atEnd());
    }
}

// 20181222 to 20200406 store the material flag word but no value.
TEST_F(ToolStreamTest, MaterialValueIsStoredAfter20200406)
{
    SceneVersion version(20200406);
    std::string body = toolBody().bytes();
    // Turns a body into the older layout in three edits. At 216 the 16 packed bytes become the
    // 20-byte form; the value follows the flag word, so with those 4 extra bytes it is now at 216
    // + 20 + 4 = 240 and is cut out. The last edit counts from the end, where the 8 bytes before
    // the object shader are also missing in these files.
    body.replace(96 * 2 + 24, 16, ByteWriter().u16(0xFFFF).zeros(18).bytes());
    body.erase(96 * 2 + 24 + 20 + 4, 4);
    body.erase(body.size() - ObjectShader().streamSize(true) - 8, 8);
    LoadedTools loaded(toolRecord(ToolTagSimple, body));
    ASSERT_TRUE(loaded[0]);
    EXPECT_EQ(loaded[0]->material.value, 1.0f);
    EXPECT_EQ(loaded[0]->material.flags, Material::DEFAULT_FLAGS);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

TEST_F(ToolStreamTest, OldRevolutionsTurnAQuarterAndTheirChildrenBack)
{
    SceneVersion version(20161026);
    const Shared<Element> revolution = elementOfKind(ElementKindRevoluton);
    ByteWriter parent;
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    parent.floats16(identity).floats16(identity).vec(vec3()).vec(vec3()).zeros(20).u8(1);
    // One child, number 1, then the slot not used as a link at this version, then element 0, the
    // revolution, which is what triggers the turn.
    parent.i32(1).i32(1).i32(-1).i32(0).f32(1).f32(1).f32(0);
    // Stored row by row, so the 2 at index 7 is the y translation. It is the second matrix of the
    // record, the pivot.
    float child[16] = {1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1};
    ByteWriter second;
    second.floats16(identity).floats16(child).vec(vec3()).vec(vec3()).zeros(20).u8(1);
    second.i32(0).i32(-1).i32(-1).f32(1).f32(1).f32(0);
    LoadedTools loaded(toolRecord(ToolTagSimple, parent.bytes()) + toolRecord(ToolTagSimple, second.bytes()),
                       {revolution});
    ASSERT_TRUE(loaded[0] && loaded[1]);
    // The turn sends y to -z and z to y. The child's pivot gets the opposite one, so the two
    // cancel.
    EXPECT_EQ(loaded[0]->transform, (mat34{{1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0}}));
    // The child's pivot turns back: its translation (0, 2, 0) becomes (0, 0, 2), which the
    // parent's quarter turn carries to where it was.
    EXPECT_EQ(loaded[1]->pivot, (mat34{{1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 2}}));
}

// ---- references a damaged file may hold ---------------------------------------------------------

std::string records(const std::vector<StoredLinks>& links)
{
    // A tool's number is its place in the list, and the children and links in the entries refer to
    // these numbers.
    std::string all;
    for (const StoredLinks& l : links)
        all += toolRecord(ToolTagSimple, toolBody(l).bytes());
    return all;
}

TEST_F(ToolStreamTest, AChildBeyondTheFileIsDroppedWithOneWarning)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    LogLines log;
    // Five tools have the numbers 0 to 4, so child 7 does not exist. Child 1 beside it is valid
    // and must be kept.
    LoadedTools loaded(records({{{1, 7}}, {}, {}, {}, {}}));
    EXPECT_EQ(loaded[0]->children, (std::deque<Tool*>{loaded[1]}));
    EXPECT_EQ(log.texts(), std::vector<std::string>{DROPPED_OBJECT_MESSAGE});
}

TEST_F(ToolStreamTest, TheQuietFlagDropsTheWarningOnce)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    LogLines log;
    Communicate::instance().setQuiet();
    LoadedTools loaded(records({{{7}}, {}, {}, {}, {}}));
    EXPECT_TRUE(loaded[0]->children.empty());
    EXPECT_TRUE(log.texts().empty());
    // The load has used up the quiet flag, so a later dropped reference would be reported again.
    EXPECT_FALSE(Communicate::instance().takeQuiet());
}

// One damaged file: its references, the warning it should cause and how many times.
struct ReferenceCase {
    const char* name;
    std::vector<StoredLinks> links;
    std::string message;
    int messages;
};

// Each file's references would make a cycle, a second parent or a ring that never closes; the
// reference is dropped with its warning and the tools left form a tree of closed rings.
TEST_F(ToolStreamTest, ReferencesThatBreakTheTreeOrARingAreDropped)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // A child has to come after its parent in the file, which is why an earlier tool is refused
    // even where it would close no cycle. Dropping one reference is enough to open a cycle, hence
    // one message for three tools. In the ring with a tail, 0 leads to 1 and 1 and 2 link to each
    // other, but nothing leads back to 0. In the last case 2 and 3 form the ring while 0 and 1
    // both point into it, so two links are dropped.
    const ReferenceCase cases[] = {
        {"its own child", {{{0}}}, DROPPED_OBJECT_MESSAGE, 1},
        {"child of its child", {{{1}}, {{0}}}, DROPPED_OBJECT_MESSAGE, 1},
        {"a cycle of three", {{{1}}, {{2}}, {{0}}}, DROPPED_OBJECT_MESSAGE, 1},
        {"an earlier tool as child", {{}, {{0}}}, DROPPED_OBJECT_MESSAGE, 1},
        {"two parents", {{{2}}, {{2}}, {}}, DROPPED_OBJECT_MESSAGE, 1},
        {"listed twice", {{{1, 1}}, {}}, DROPPED_OBJECT_MESSAGE, 1},
        {"negative child", {{{-1}}}, DROPPED_OBJECT_MESSAGE, 1},
        {"link beyond the file", {{{}, 9}}, BROKEN_LINK_MESSAGE, 1},
        {"a ring with a tail", {{{}, 1}, {{}, 2}, {{}, 1}}, BROKEN_LINK_MESSAGE, 1},
        {"two tails into one ring", {{{}, 2}, {{}, 2}, {{}, 3}, {{}, 2}}, BROKEN_LINK_MESSAGE, 2},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int toolsBefore = Tool::COUNT;
        LogLines log;
        {
            // The inner block destroys the loaded tools before the count is compared.
            LoadedTools loaded(records(c.links));
            EXPECT_EQ(log.count(c.message), c.messages);
            for (Tool* tool : loaded.tools) {
                std::vector<Tool*> ring;
                tool->linkedTools(ring);
                EXPECT_LE(ring.size(), loaded.size());
                // Membership must hold both ways: a tool reached from another has to find its way
                // back, which a tail leading into a ring could not do.
                for (Tool* member : ring)
                    EXPECT_TRUE(member->isLinkedWith(tool));
                int depth = 0;
                // The bound ends the walk even if the parents formed a cycle. In a tree of n tools
                // the depth is at most n - 1, so reaching n means that a cycle is left.
                for (Tool* up = tool->Parent; up && depth <= int(loaded.size()); up = up->Parent)
                    ++depth;
                EXPECT_LT(depth, int(loaded.size()));
            }
            // Opens the rings before the tools are destroyed one after another.
            for (Tool* tool : loaded.tools)
                tool->linkNext = tool;
        }
        EXPECT_EQ(Tool::COUNT, toolsBefore);
    }
}

TEST_F(ToolStreamTest, ATreeDeeperThanTheLimitIsCutThere)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // A chain in which tool i lies at depth i. With two tools more than the limit, the last one is
    // at MAX_LOADED_TOOL_DEPTH + 1 and is the single one cut off. It is still loaded, but without
    // a parent.
    const int count = MAX_LOADED_TOOL_DEPTH + 2;
    std::vector<StoredLinks> chain(static_cast<size_t>(count));
    for (int i = 0; i + 1 < count; ++i)
        chain[size_t(i)].children = {i + 1};
    LogLines log;
    LoadedTools loaded(records(chain));
    EXPECT_EQ(log.count(DROPPED_OBJECT_MESSAGE), 1);
    EXPECT_EQ(loaded[size_t(MAX_LOADED_TOOL_DEPTH)]->children.size(), 0u);
    EXPECT_EQ(loaded[size_t(MAX_LOADED_TOOL_DEPTH) + 1]->Parent, nullptr);
}

// A child count the record cannot hold, and a record the file cuts short, drop the whole tool;
// the records after it are still read.
TEST_F(ToolStreamTest, UnreadableRecordsDropTheirTool)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    auto withChildCount = [](int32_t count) {
        std::string body = toolBody().bytes();
        // The child count follows the two bytes of flags at 240. The rest of the body is left as
        // it was, so the count is the one thing wrong with the record.
        body.replace(242, 4, ByteWriter().i32(count).bytes());
        return toolRecord(ToolTagSimple, body);
    };
    const std::string good = records({{}});
    // A negative count, one whose size in bytes no longer fits 32 bits, and a plausible one whose
    // 8000 bytes of child numbers exceed the record.
    for (int32_t count : {-1, 0x7FFFFFFF, 2000}) {
        SCOPED_TRACE(count);
        LoadedTools loaded(withChildCount(count) + good);
        // A dropped tool leaves a null entry, so the tools after it keep the numbers by which
        // other records refer to them.
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[0], nullptr);
        EXPECT_NE(loaded[1], nullptr);
    }
    // The second record lacks its last 10 bytes; the complete one before it must not be affected.
    LoadedTools cut(good + good.substr(0, good.size() - 10));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_NE(cut[0], nullptr);
    EXPECT_EQ(cut[1], nullptr);
}

} // namespace
} // namespace tav::test
