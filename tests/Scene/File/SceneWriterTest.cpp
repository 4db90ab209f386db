// The native writer: what it numbers and marks, and a save that cannot complete, which must fail
// with its message and leave the previous file exactly as it was.

#include "Scene/File/SceneWriter.h"
#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QDir>

#include <streambuf>

namespace tav::test {
namespace {

class SceneWriterTest : public SceneFileTest {
protected:
    // Hidden entries are listed too, so a temporary file left behind by a save is noticed even if
    // its name starts with a dot.
    QStringList folderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// Passes the first `capacity` bytes on to the file, then refuses every write, as a full disk does.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::streambuf* file, size_t capacity) : file(file), capacity(capacity) {}

protected:
    // The buffer has no put area, so every single character written arrives here. It is sent
    // through xsputn to keep one byte count for both ways of writing. An eof argument carries no
    // character and is answered with success.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    // Accepts what still fits and reports that number. With a capacity of 8 and 6 bytes written, a
    // write of 5 passes 2 on and returns 2, and the short count makes the stream go bad. written
    // never exceeds capacity, so the unsigned subtraction cannot wrap.
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        const std::streamsize passed = std::min<std::streamsize>(count, std::streamsize(capacity - written));
        written += size_t(passed);
        return passed > 0 ? file->sputn(data, passed) : 0;
    }
    int sync() override { return file->pubsync(); }

private:
    // Borrowed from the wrapped stream, which must outlive this buffer.
    std::streambuf* file;
    size_t capacity;
    size_t written = 0;
};

// The base class is constructed before the buffer member exists, so it starts with a null buffer.
// Installing the real one in the constructor body also clears the error state that the null buffer
// caused.
class FailingStream : public std::ostream {
public:
    FailingStream(std::ostream& file, size_t capacity) : std::ostream(nullptr), buffer(file.rdbuf(), capacity)
    {
        rdbuf(&buffer);
    }

private:
    FailingBuffer buffer;
};

// Gives writeSceneFile a wrapper to put around its output stream. Each call makes a new stream
// whose count starts at zero.
StreamWrapper failAfter(size_t capacity)
{
    return [capacity](std::ostream& file) { return std::make_unique<FailingStream>(file, capacity); };
}

// A regular file stands where the target path needs a folder, so the target cannot be created. The
// file in the way must keep its content.
TEST_F(SceneWriterTest, ATargetWhoseFolderIsAFileFailsWithItsMessage)
{
    writeFileBytes(path("notAFolder"), "keep");
    const std::string target = path("notAFolder") + "/scene.tvs";
    auto scene = newScene();
    addNestedTools(*scene);
    LogCapture log;
    EXPECT_FALSE(writeSceneFile(*scene, target));
    EXPECT_EQ(log.levelOf("Cannot save " + target), Communicate::Error);
    EXPECT_EQ(readFileBytes(path("notAFolder")), "keep");
}

TEST_F(SceneWriterTest, AWriteFailingPartWayLeavesTheOldFileByteForByte)
{
    auto old = newScene();
    addNestedTools(*old);
    ASSERT_TRUE(writeSceneFile(*old, path("scene.tvs")));
    const Bytes oldBytes = readFileBytes(path("scene.tvs"));

    auto scene = newScene();
    addRingOfThree(*scene);
    addMeshTools(*scene);
    // The full length is measured first, so the failure points below can be placed relative to the
    // end of this scene's file.
    const size_t size = saveBytes(*scene).size();
    // The failures range from the very first byte to a file that lacks just its last one. The last
    // case matters most: nearly everything has been written, yet the old file must not be
    // replaced.
    for (size_t capacity : {size_t(0), size_t(1), size_t(8), size_t(300), size / 2, size - 1}) {
        SCOPED_TRACE(capacity);
        LogCapture log;
        EXPECT_FALSE(writeSceneFile(*scene, path("scene.tvs"), failAfter(capacity)));
        EXPECT_EQ(log.levelOf("Cannot save " + path("scene.tvs")), Communicate::Error);
        EXPECT_EQ(readFileBytes(path("scene.tvs")), oldBytes);
        // No partly written file may stay beside the old one.
        EXPECT_EQ(folderEntries(), QStringList{"scene.tvs"});
    }
    // With room for every byte the same seam saves.
    EXPECT_TRUE(writeSceneFile(*scene, path("scene.tvs"), failAfter(size)));
    EXPECT_EQ(readFileBytes(path("scene.tvs")), saveBytes(*scene));
}

TEST_F(SceneWriterTest, ASuccessfulSaveReplacesTheFileAndLogsNothing)
{
    // The old content is not a scene, which shows that a save does not depend on what it replaces.
    writeFileBytes(path("scene.tvs"), "an older file, longer than nothing");
    auto scene = newScene();
    addNestedTools(*scene);
    LogCapture log;
    EXPECT_TRUE(writeSceneFile(*scene, path("scene.tvs")));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(readFileBytes(path("scene.tvs")), saveBytes(*scene));
    EXPECT_EQ(folderEntries(), QStringList{"scene.tvs"});
}

TEST_F(SceneWriterTest, SavingNumbersToolBoxToolsFirstAndClearsTheActiveMarks)
{
    auto scene = newScene();
    addNestedTools(*scene);
    std::unique_ptr<Tool> held(distinctTool(20));
    held->addChild(distinctTool(21));
    const Bytes file = saveBytes(*scene, {{mat34(), 0x10000001, held.get()}});
    EXPECT_EQ(held->streamIndex, 0);
    EXPECT_EQ(held->children[0]->streamIndex, 1);
    std::vector<int32_t> sceneIndices;
    // The walk includes the root, whose mark must be cleared too, but the root is left out of the
    // list of indices.
    Scene::forEachTool(scene->root.get(), [&](Tool* tool) {
        EXPECT_FALSE(tool->flags & Tool::FlagActiveMark);
        if (tool != scene->root.get())
            sceneIndices.push_back(tool->streamIndex);
    });
    // Breadth first: a, e, b, d, c in pre-order numbering 2, 6, 3, 5, 4.
    EXPECT_EQ(sceneIndices, (std::vector<int32_t>{2, 6, 3, 5, 4}));
    EXPECT_EQ(topChunks(file).front().tag, 0x10000001u);
    // The chunk covers the whole held subtree: the record of the child counts towards its size as
    // well as that of the tool itself.
    EXPECT_EQ(topChunks(file).front().size, size_t(8 + 96 + held->streamSize() + held->children[0]->streamSize()));
}

TEST_F(SceneWriterTest, ASharedElementIsWrittenOnceAndEveryToolNamesItsIndex)
{
    auto scene = newScene();
    addMeshTools(*scene);
    const Bytes file = saveBytes(*scene);
    const std::vector<Span> records = toolRecords(file);
    ASSERT_EQ(records.size(), 3u);
    // The carrier's cube gets index 0 and the shared cube index 1, which both children name.
    EXPECT_EQ(int32At(file, elementOffset(file, records[0])), 0);
    EXPECT_EQ(int32At(file, elementOffset(file, records[1])), 1);
    EXPECT_EQ(int32At(file, elementOffset(file, records[2])), 1);
    for (const Span& chunk : topChunks(file)) {
        if (chunk.tag != ELEMENTS_TAG)
            continue;
        const Element* carried = scene->root->children[0]->element();
        const Element* shared = scene->root->children[0]->children[0]->element();
        // Just two records follow the 8 header bytes, although three tools carry elements. A
        // second copy of the shared cube would make the chunk larger.
        EXPECT_EQ(chunk.size, size_t(8 + carried->recordSize() + shared->recordSize()));
        // The first record starts right behind the 8 header bytes and opens with its own tag.
        EXPECT_EQ(uint32At(file, chunk.offset + 8), ElementTagMesh);
    }
}

// Both tools do carry a mesh, yet their records must name element -1, and the mesh must not turn
// up in the element chunk either.
TEST_F(SceneWriterTest, GearAndSdfElementsAreNotStored)
{
    auto scene = newScene();
    Shared<Element> mesh(cubeMesh());
    scene->root->addChild(new TypedTool(Tool::TypeGear, mesh));
    scene->root->addChild(new TypedTool(Tool::TypeSDFTool, mesh));
    const Bytes file = saveBytes(*scene);
    for (const Span& record : toolRecords(file))
        EXPECT_EQ(int32At(file, elementOffset(file, record)), -1);
    // An element chunk of 8 bytes is a bare header without records.
    for (const Span& chunk : topChunks(file))
        if (chunk.tag == ELEMENTS_TAG)
            EXPECT_EQ(chunk.size, 8u);
}

} // namespace
} // namespace tav::test
