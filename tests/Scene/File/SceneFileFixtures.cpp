/*
 * Turns scenes into bytes and back for the tests, and finds or patches single fields in those
 * bytes. Saving goes through an in-memory stream and loading through a real file; the global
 * toolBoxEntries carries the toolbox tools both ways and is emptied again afterwards. The offset
 * helpers build on one another: topChunks yields chunk spans, toolRecords walks the records inside
 * the group chunks, and the field offsets start from such a record. SetUp and TearDown compare the
 * counts of live tools and elements, so a leak fails the test that caused it.
 */
#include "Scene/File/SceneFileFixtures.h"

#include "Communicate.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ByteWriter.h"

#include <QObject>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace tav::test {

// ---- LogCapture --------------------------------------------------------------------------------

LogCapture::LogCapture()
{
    // The lambda keeps a pointer to this object, so a message logged after its lifetime would
    // write into a dead vector; the destructor has to disconnect.
    connection =
        QObject::connect(&Communicate::instance(), &Communicate::LogInfo,
                         [this](const QString& text, int level) { lines.emplace_back(text.toStdString(), level); });
}

LogCapture::~LogCapture() { QObject::disconnect(connection); }

int LogCapture::count(const std::string& text) const
{
    int found = 0;
    for (const auto& line : lines)
        found += line.first == text;
    return found;
}

int LogCapture::levelOf(const std::string& text) const
{
    for (const auto& line : lines)
        if (line.first == text)
            return line.second;
    return -1;
}

// ---- LoadedScene and the test base -------------------------------------------------------------

LoadedScene::LoadedScene() = default;

LoadedScene::~LoadedScene()
{
    // The entries hold plain pointers, so the tools are deleted here. A move leaves the source's
    // list empty, so each tool is still deleted once.
    for (const ToolBoxEntry& entry : toolBox)
        delete entry.tool;
}

void SceneFileTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(Tool::COUNT, 0);
    // The program-wide cube that SDF tools carry lives on after the test.
    SimpleCube::instance();
    // Taken after the cube exists, so that elements it brings belong to the baseline and do not
    // look like a leak in TearDown.
    elementsAtStart = Element::COUNT;
    History& history = History::instance();
    history.notify = false;
    history.clear();
}

void SceneFileTest::TearDown()
{
    // Emptying the list deletes no tool, so one left behind still shows in the Tool::COUNT check
    // below.
    toolBoxEntries.clear();
    PendingPayloads::instance().closeChunkStreams();
    History& history = History::instance();
    history.enabled = true;
    history.recording = true;
    history.notify = true;
    EXPECT_EQ(Tool::COUNT, 0) << "a tool outlived the test";
    EXPECT_EQ(Element::COUNT, elementsAtStart) << "an element outlived the test";
}

std::string SceneFileTest::path(const std::string& name) const
{
    return folder.filePath(QString::fromStdString(name)).toStdString();
}

// ---- saving and loading ------------------------------------------------------------------------

std::unique_ptr<Scene> newScene()
{
    auto scene = std::make_unique<Scene>();
    scene->clearScene(false);
    return scene;
}

Bytes saveBytes(const Scene& scene)
{
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(writeSceneStream(scene, out));
    return out.str();
}

Bytes saveBytes(const Scene& scene, const std::vector<ToolBoxEntry>& toolBox)
{
    toolBoxEntries = toolBox;
    Bytes bytes = saveBytes(scene);
    toolBoxEntries.clear();
    return bytes;
}

LoadedScene loadFile(const std::string& path)
{
    LoadedScene loaded;
    loaded.scene = newScene();
    loaded.result = loadScene(*loaded.scene, path);
    // The copied entries make loaded the owner of the tools. The global list must then let go of
    // them, or it would keep pointers to tools that loaded deletes.
    loaded.toolBox = toolBoxEntries;
    toolBoxEntries.clear();
    return loaded;
}

Bytes readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const Bytes& bytes)
{
    // The temporary stream closes at the end of this statement, so a load right after it sees the
    // whole file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// ---- byte-level access -------------------------------------------------------------------------

uint32_t uint32At(const Bytes& bytes, size_t offset)
{
    // The least significant byte comes first: 01 02 00 00 gives 0x0201 = 513. An offset past the
    // end throws through at().
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes.at(offset + size_t(i)));
    return value;
}

int32_t int32At(const Bytes& bytes, size_t offset) { return int32_t(uint32At(bytes, offset)); }

void putInt32(Bytes& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + size_t(i)) = char(uint32_t(value) >> (8 * i));
}

Bytes header(int32_t version) { return ByteWriter().u32(HEADER_TAG).i32(version).bytes(); }

Bytes chunk(uint32_t tag, const Bytes& payload)
{
    return ByteWriter().u32(tag).i32(int32_t(payload.size() + 8)).raw(payload).bytes();
}

Bytes noise(size_t length)
{
    std::mt19937 generator(75);
    Bytes bytes(length, '\0');
    for (char& byte : bytes)
        byte = char(generator());
    return bytes;
}

std::vector<Span> topChunks(const Bytes& file)
{
    // Starts behind the 8 bytes of the file header. A stored size includes its chunk's own header,
    // so adding it lands on the next tag; the walk needs positive sizes to advance.
    std::vector<Span> chunks;
    for (size_t offset = 8; offset + 8 <= file.size();) {
        const Span span{uint32At(file, offset), offset, size_t(int32At(file, offset + 4))};
        chunks.push_back(span);
        offset += span.size;
    }
    return chunks;
}

std::vector<Span> toolRecords(const Bytes& file)
{
    std::vector<Span> records;
    for (const Span& top : topChunks(file)) {
        const SceneChunk* kind = findSceneChunk(top.tag);
        if (!kind || (kind->role != ChunkRole::SceneGroup && kind->role != ChunkRole::ToolBoxGroup))
            continue;
        // A toolbox group has a transform of 12 doubles, 96 bytes, between its header and its
        // first record.
        size_t offset = top.offset + 8 + (kind->role == ChunkRole::ToolBoxGroup ? 96 : 0);
        while (offset < top.offset + top.size) {
            const Span record{uint32At(file, offset), offset, size_t(int32At(file, offset + 4))};
            records.push_back(record);
            offset += record.size;
        }
    }
    return records;
}

// Body of a plain tool record: transform and pivot (192), two constraints (24), material words,
// flag word and value (24), then the flags (2) and the child count.
size_t flagsOffset(const Span& record) { return record.offset + 8 + 240; }

size_t childCountOffset(const Span& record) { return flagsOffset(record) + 2; }

size_t childOffset(const Span& record, int child) { return childCountOffset(record) + 4 + 4 * size_t(child); }

size_t linkOffset(const Bytes& file, const Span& record)
{
    // The child index one past the last is where the list ends. With two children the count lies
    // 250 bytes into the record and the link at 250 + 4 + 8 = 262.
    return childOffset(record, int32At(file, childCountOffset(record)));
}

size_t elementOffset(const Bytes& file, const Span& record) { return linkOffset(file, record) + 4; }

} // namespace tav::test
