// Damaged scene files: every one gives its message, builds a sound tree or nothing, never crashes,
// and leaves no tool or element behind.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneComparison.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ByteWriter.h"

#include <functional>
#include <limits>
#include <set>
#include <unordered_set>

#include <sys/stat.h>

namespace tav::test {
namespace {

// The tests damage the bytes of one sample scene, or write bytes that are no scene, then load them
// through the real reader and compare the result, the logged messages and the tree left in memory.
// Tool::COUNT and Element::COUNT are read again once the loaded scene has gone out of scope, so a
// tool the loader dropped but did not free shows up as a difference.
class CorruptSceneFileTest : public SceneFileTest {
protected:
    // Each call writes to the same path, so a test must keep what it needs in memory. The cut
    // test's whole scene is already loaded when the first cut goes to that name.
    LoadedScene load(const Bytes& bytes)
    {
        writeFileBytes(path("damaged.tvs"), bytes);
        return loadFile(path("damaged.tvs"));
    }
};

// Stream indices of the sample: toolbox tools first (0 held, 1 its child, 2 second), then the
// scene: chain 3 -> 4 -> 5 -> 6, the nested tools 7 (-> 8 (-> 9), 10), 11, the ring 12, 13, 14,
// and the mesh tools 15 (-> 16, 17).
enum SampleIndex { Held = 0, HeldChild = 1, SecondHeld = 2, Chain = 3, Nested = 7, Ring = 12, MeshCarrier = 15 };

// The order of the add calls fixes the stream indices that SampleIndex names. Adding, removing or
// moving a tool here shifts the later ones, and the damages would then hit other records than
// their names say.
Bytes sampleFile()
{
    auto scene = newScene();
    // addChild hands back the tool to go on from, so each pass hangs the next tool below the last.
    // Tools 40 to 43 form one chain and get stream indices 3 to 6.
    Tool* link = scene->root->addChild(distinctTool(40));
    for (int i = 41; i < 44; ++i)
        link = link->addChild(distinctTool(i));
    addNestedTools(*scene);
    addRingOfThree(*scene);
    addMeshTools(*scene);
    // The toolbox entries take raw pointers, so these owners must live until saveBytes has
    // returned.
    std::unique_ptr<Tool> held(distinctTool(50));
    held->addChild(distinctTool(51));
    std::unique_ptr<Tool> second(distinctTool(52));
    return saveBytes(*scene, {{translation(1, 2, 3), 0x10000001, held.get()}, {mat34(), 0x10000003, second.get()}});
}

// Each tool is reached once, from its Parent, and its ring leads back to it through reached tools.
void expectSoundTree(const LoadedScene& loaded)
{
    std::unordered_set<const Tool*> reached;
    std::vector<const Tool*> pending(loaded.scene->root->children.begin(), loaded.scene->root->children.end());
    for (const ToolBoxEntry& entry : loaded.toolBox) {
        // A toolbox top hangs under nothing, not even the root, which is why it is queued apart
        // from the root's children.
        EXPECT_EQ(entry.tool->Parent, nullptr);
        pending.push_back(entry.tool);
    }
    while (!pending.empty()) {
        const Tool* tool = pending.back();
        pending.pop_back();
        // Stopping at the second arrival also ends the walk when children form a cycle, which
        // would otherwise keep filling pending.
        ASSERT_TRUE(reached.insert(tool).second) << "a tool is reached twice";
        for (const Tool* child : tool->children) {
            EXPECT_EQ(child->Parent, tool);
            pending.push_back(child);
        }
    }
    for (const Tool* tool : reached) {
        // A tool without partners must link to itself, which ends the loop before its first step.
        // A null link fails the reached check before it can be followed.
        const Tool* member = tool->linkNext;
        for (size_t steps = 0; member != tool; member = member->linkNext, ++steps) {
            // The bound catches a ring that runs into a loop without the starting tool, such as 12
            // to 13 and 13 to 13: every member is reached, yet the walk never comes back to 12.
            ASSERT_LE(steps, reached.size()) << "a ring never closes";
            ASSERT_TRUE(reached.count(member)) << "a ring leads out of the scene";
        }
    }
    // The walk leaves out the root but takes in the toolbox. A tool still in the map that hangs
    // under nothing makes the two counts differ.
    EXPECT_EQ(reached.size(), loaded.scene->toolMap.size());
}

TEST_F(CorruptSceneFileTest, ACutAtAnyOffsetIsTruncationUnlessOnlyOptionChunksAreMissing)
{
    const Bytes file = sampleFile();
    const LoadedScene whole = load(file);
    ASSERT_EQ(whole.result, LoadResult::Loaded);
    // The whole scene stays alive through the loop, so the baseline is taken with its tools
    // counted instead of being zero as in the other tests.
    const int tools = Tool::COUNT;
    const int elements = Element::COUNT;

    // Cutting after the elements chunk at a chunk boundary leaves a complete scene without some
    // option chunks; a cut before the first chunk's header is whole leaves no scene at all.
    std::set<size_t> completeCuts;
    bool afterElements = false;
    for (const Span& chunk : topChunks(file)) {
        // The flag turns true on the elements chunk itself, so the end of that chunk is the first
        // complete cut and the end of each later chunk is another.
        afterElements = afterElements || chunk.tag == ELEMENTS_TAG;
        if (afterElements)
            completeCuts.insert(chunk.offset + chunk.size);
    }
    // Every byte offset is one load. Stopping at the first failing offset keeps one fault from
    // being reported again for thousands of cuts.
    for (size_t cut = 0; cut < file.size() && !HasFailure(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << file.size());
        LogCapture log;
        {
            const LoadedScene loaded = load(file.substr(0, cut));
            // From 16 bytes on, the file header and the first chunk's tag and size are there, so
            // the file counts as a scene and a cut is reported as truncation.
            if (cut < 16) {
                EXPECT_EQ(loaded.result, LoadResult::Failed);
                EXPECT_TRUE(log.contains(cut == 0 ? "File is empty - nothing loaded"
                                                  : "File is not a scene - nothing loaded"));
            } else if (completeCuts.count(cut)) {
                EXPECT_EQ(loaded.result, LoadResult::Loaded);
                EXPECT_TRUE(sameScene(*whole.scene, whole.toolBox, *loaded.scene, loaded.toolBox));
            } else {
                EXPECT_EQ(loaded.result, LoadResult::Incomplete);
                EXPECT_EQ(log.levelOf("File is truncated - scene incomplete"), Communicate::Warning);
            }
            expectSoundTree(loaded);
        }
        // The inner block has ended, so the cut scene is destroyed and only the whole scene's
        // tools should remain.
        EXPECT_EQ(Tool::COUNT, tools);
        EXPECT_EQ(Element::COUNT, elements);
    }
}

struct Corruption {
    const char* name;
    // Edits the bytes in place, finding its target in the file as it stands at that moment.
    std::function<void(Bytes&)> damage;
    LoadResult result;
    std::vector<std::string> messages; // each logged at least once
};

// An index past the last record throws from at, and a negative one becomes a huge size_t and
// throws as well, so a wrong index cannot damage some other place unnoticed.
Span record(const Bytes& file, int index) { return toolRecords(file).at(size_t(index)); }

// The child argument is a position in the tool's child list, while value is the stream index
// written there. setChild(f, 5, 0, 3) makes the chain's tool 5 list tool 3 in place of tool 6.
void setChild(Bytes& file, int tool, int child, int32_t value)
{
    putInt32(file, childOffset(record(file, tool), child), value);
}

void setLink(Bytes& file, int tool, int32_t value) { putInt32(file, linkOffset(file, record(file, tool)), value); }

// A missing tag marks the test as failed but does not stop it; the caller goes on with an empty
// Span.
Span firstChunk(const Bytes& file, uint32_t tag)
{
    for (const Span& chunk : topChunks(file))
        if (chunk.tag == tag)
            return chunk;
    ADD_FAILURE() << "no chunk " << tag;
    return Span{};
}

// In the table below, DAMAGED answers sizes that can never be right, negative or smaller than the
// 8 bytes of tag and size, while TRUNCATED answers sizes that reach past the end of the file.
const std::string DAMAGED = "File is damaged - scene incomplete";
const std::string TRUNCATED = "File is truncated - scene incomplete";
const std::string CHILD_DROPPED = "Error loading object - deleted.";
const std::string LINK_CLEARED = "Object link broken - cleared.";

const std::vector<Corruption>& corruptions()
{
    // The largest int32, 2147483647: adding even a small offset to it in 32 bits would overflow,
    // so these cases also exercise the reader's bounds arithmetic.
    constexpr int32_t HUGE_SIZE = std::numeric_limits<int32_t>::max();
    // The deleted counts follow from the sample's shape. Making tool 8 list 10, which 7 already
    // holds, drops that entry and orphans 9, hence 1. A huge child count in tool 7 gives 4,
    // matching 7 with 8, 9 and 10 below it.
    static const std::vector<Corruption> table{
        {"negative group size",
         [](Bytes& f) { putInt32(f, firstChunk(f, SCENE_GROUP_TAG).offset + 4, -1); },
         LoadResult::Incomplete,
         {DAMAGED}},
        {"group size below its header",
         [](Bytes& f) { putInt32(f, firstChunk(f, SCENE_GROUP_TAG).offset + 4, 7); },
         LoadResult::Incomplete,
         {DAMAGED}},
        {"huge group size",
         [](Bytes& f) { putInt32(f, firstChunk(f, SCENE_GROUP_TAG).offset + 4, HUGE_SIZE); },
         LoadResult::Incomplete,
         {TRUNCATED}},
        {"huge elements chunk size",
         [](Bytes& f) { putInt32(f, firstChunk(f, ELEMENTS_TAG).offset + 4, HUGE_SIZE); },
         LoadResult::Failed,
         {"Load element error: " + std::to_string(int32_t(OPTIONS_TAG))}},
        {"huge option chunk size",
         [](Bytes& f) { putInt32(f, firstChunk(f, PHYSICS_TAG).offset + 4, HUGE_SIZE); },
         LoadResult::Incomplete,
         {TRUNCATED}},
        {"negative tool record size",
         [](Bytes& f) { putInt32(f, record(f, Chain).offset + 4, -5); },
         LoadResult::Incomplete,
         {DAMAGED}},
        {"huge record of an unknown kind",
         [](Bytes& f) {
             // The kind is replaced before the size because record searches the file anew on each
             // call: the second search still needs a usable size to find the record.
             putInt32(f, record(f, Ring).offset, int32_t(0xABCDEF03u));
             putInt32(f, record(f, Ring).offset + 4, HUGE_SIZE);
         },
         LoadResult::Incomplete,
         {TRUNCATED}},
        {"huge child count",
         [](Bytes& f) { putInt32(f, childCountOffset(record(f, Nested)), HUGE_SIZE); },
         LoadResult::Loaded,
         {"Deleted 4 incompatible objects!"}},
        {"cyclic children",
         [](Bytes& f) { setChild(f, Chain + 2, 0, Chain); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"a tool listing itself",
         [](Bytes& f) { setChild(f, Chain + 2, 0, Chain + 2); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"a child with two parents",
         [](Bytes& f) { setChild(f, Nested + 1, 0, Nested + 3); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"a scene top listed as a child",
         [](Bytes& f) { setChild(f, Nested + 1, 0, Ring); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"a toolbox top listed as a child",
         [](Bytes& f) { setChild(f, Held, 0, SecondHeld); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"child index out of range",
         [](Bytes& f) { setChild(f, Nested + 1, 0, 99); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"negative child index",
         [](Bytes& f) { setChild(f, Nested + 1, 0, -7); },
         LoadResult::Loaded,
         {CHILD_DROPPED, "Deleted 1 incompatible objects!"}},
        {"ring that does not close",
         [](Bytes& f) { setLink(f, Ring + 1, Ring + 1); },
         LoadResult::Loaded,
         {LINK_CLEARED}},
        {"link index out of range", [](Bytes& f) { setLink(f, Ring, 99); }, LoadResult::Loaded, {LINK_CLEARED}},
        {"element index out of range",
         [](Bytes& f) { putInt32(f, elementOffset(f, record(f, MeshCarrier)), 99); },
         LoadResult::Loaded,
         {"Deleted 1 incompatible elements!"}},
        {"unknown element tag",
         [](Bytes& f) { putInt32(f, firstChunk(f, ELEMENTS_TAG).offset + 8, int32_t(0xE0000010u)); },
         LoadResult::Failed,
         {"Load element error: -536870896"}},
        {"elements chunk missing",
         [](Bytes& f) {
             // The span's size includes the chunk's header, so the erase removes the chunk
             // entirely and the following one moves up into its place.
             const Span elements = firstChunk(f, ELEMENTS_TAG);
             f.erase(elements.offset, elements.size);
         },
         LoadResult::Incomplete,
         {TRUNCATED}},
    };
    return table;
}

TEST_F(CorruptSceneFileTest, EachDamageGivesItsMessageAndASoundTree)
{
    const Bytes file = sampleFile();
    for (const Corruption& corruption : corruptions()) {
        SCOPED_TRACE(corruption.name);
        // A fresh copy for each case, since damage writes in place and the cases must not add up.
        Bytes damaged = file;
        corruption.damage(damaged);
        LogCapture log;
        {
            const LoadedScene loaded = load(damaged);
            EXPECT_EQ(loaded.result, corruption.result);
            for (const std::string& message : corruption.messages)
                EXPECT_TRUE(log.contains(message)) << message;
            expectSoundTree(loaded);
            // A failed load must leave nothing half built, in the tree or in the toolbox.
            if (corruption.result == LoadResult::Failed) {
                EXPECT_TRUE(loaded.scene->root->children.empty());
                EXPECT_TRUE(loaded.toolBox.empty());
            }
        }
        // Zero is the right count only because no other scene is alive here: the sample's was
        // freed when sampleFile returned, and the loaded one at the end of the block above.
        EXPECT_EQ(Tool::COUNT, 0);
        EXPECT_EQ(Element::COUNT, elementsAtStart);
    }
}

// Files that are no scene, or name no file at all, fail whole with the reader's message: the load
// task then keeps the scene in hand. A run of zeros is damage, met once, not walked through eight
// bytes at a time; a pipe or a device is refused without waiting on it or reading it.
TEST_F(CorruptSceneFileTest, WhatIsNoSceneFailsWholeWithItsMessage)
{
    const Bytes scene = sampleFile();
    const std::string pipe = path("pipe.tvs");
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that opened
    // this one would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string file;  // read as it is when bytes is empty and written is false
        Bytes bytes;
        bool written;
        LoadResult result;
        std::string message;
    };
    // 16 MiB is 16777216 bytes, which read as empty eight-byte headers would make 2097152 steps.
    const Bytes zeros(size_t(16) << 20, '\0');
    const std::string notAScene = "File is not a scene - nothing loaded";
    const Case cases[] = {
        {"random bytes", path("random.tvs"), noise(4096), true, LoadResult::Failed, notAScene},
        {"noise after a header", path("noise.tvs"), header(CURRENT_SCENE_FILE_VERSION) + noise(4096), true,
         LoadResult::Failed, notAScene},
        {"16 MiB of zeros", path("zeros.tvs"), zeros, true, LoadResult::Failed, notAScene},
        {"zeros after a header", path("zeros-after-header.tvs"), header(CURRENT_SCENE_FILE_VERSION) + zeros, true,
         LoadResult::Failed, notAScene},
        {"option chunks alone", path("options.tvs"),
         header(CURRENT_SCENE_FILE_VERSION) + chunk(ANIMATION_TAG, "keys"), true, LoadResult::Failed, notAScene},
        {"an empty file", path("empty.tvs"), Bytes(), true, LoadResult::Failed, "File is empty - nothing loaded"},
        {"zeros after a whole scene", path("zeros-after-scene.tvs"), scene + zeros, true, LoadResult::Incomplete,
         "File is damaged - scene incomplete"},
        {"a folder", folder.path().toStdString(), Bytes(), false, LoadResult::Failed,
         "'" + folder.path().toStdString() + "' is a folder - nothing loaded"},
        {"a missing file", path("missing.tvs"), Bytes(), false, LoadResult::Failed,
         "'" + path("missing.tvs") + "' cannot be found - nothing loaded"},
        {"a device", "/dev/zero", Bytes(), false, LoadResult::Failed,
         "'/dev/zero' is not a regular file - nothing loaded"},
        {"a named pipe", pipe, Bytes(), false, LoadResult::Failed,
         "'" + pipe + "' is not a regular file - nothing loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is needed because empty bytes alone are ambiguous: the empty file must be
        // created, while the folder, the missing file, the device and the pipe must be left as
        // they are.
        if (c.written)
            writeFileBytes(c.file, c.bytes);
        LogCapture log;
        {
            const LoadedScene loaded = loadFile(c.file);
            EXPECT_EQ(loaded.result, c.result);
            EXPECT_GE(log.levelOf(c.message), Communicate::Warning) << c.message;
            // The whole scene followed by zeros is the one case that keeps its tools, so the
            // emptiness checks skip it.
            if (c.result == LoadResult::Failed) {
                EXPECT_TRUE(loaded.scene->root->children.empty());
                EXPECT_TRUE(loaded.toolBox.empty());
            }
        }
        EXPECT_EQ(Tool::COUNT, 0);
        EXPECT_EQ(Element::COUNT, elementsAtStart);
    }
}

} // namespace
} // namespace tav::test
