#pragma once

// Fixtures of the scene-file tests: the test base, named scenes to save, byte-level access to
// saved files (chunk and record walks, field patches) and a capture of the log.

#include "Memory/Shared.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/SceneReader.h"
#include "Scene/File/SceneSamples.h"
#include "Scene/Scene.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

using Bytes = std::string;

// Every message of the log while it lives, in order.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    // Level of the first line with this text, -1 when absent.
    int levelOf(const std::string& text) const;

    std::vector<std::pair<std::string, int>> lines;

private:
    QMetaObject::Connection connection;
};

// A scene read back from a file, with the toolbox tools the reader handed over (owned here, as the
// toolbox views own them in the program).
struct LoadedScene {
    LoadedScene();
    ~LoadedScene();
    LoadedScene(LoadedScene&&) = default;

    std::unique_ptr<Scene> scene;
    std::vector<ToolBoxEntry> toolBox;
    LoadResult result = LoadResult::Failed;
};

// Base of the scene-file tests. Loading needs the history off, as the load task leaves it; every
// test starts and ends without live tools or elements, with empty toolbox entries and no pending
// payloads.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const;

    QTemporaryDir folder;
    int elementsAtStart = 0;
};

// ---- saving and loading ------------------------------------------------------------------------
// A detached scene with an empty root.
std::unique_ptr<Scene> newScene();
Bytes saveBytes(const Scene& scene);
// Saves with the given toolbox entries in toolBoxEntries, emptied again afterwards.
Bytes saveBytes(const Scene& scene, const std::vector<ToolBoxEntry>& toolBox);
LoadedScene loadFile(const std::string& path);
Bytes readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const Bytes& bytes);

// ---- byte-level access -------------------------------------------------------------------------
int32_t int32At(const Bytes& bytes, size_t offset);
uint32_t uint32At(const Bytes& bytes, size_t offset);
void putInt32(Bytes& bytes, size_t offset, int32_t value);
// The file header for a version.
Bytes header(int32_t version);
// A chunk framed by the current rule (the size counts the 8 header bytes).
Bytes chunk(uint32_t tag, const Bytes& payload);
// Bytes no writer of the program makes, the same in every run.
Bytes noise(size_t length);

struct Span {
    uint32_t tag;
    size_t offset; // of the tag
    size_t size;   // the whole chunk or record, header included
};
// The top-level chunks after the header of a file written by the current writer.
std::vector<Span> topChunks(const Bytes& file);
// The tool records of every group chunk, in file order.
std::vector<Span> toolRecords(const Bytes& file);
// Field offsets inside a plain tool record of the current layout.
size_t childCountOffset(const Span& record);
size_t childOffset(const Span& record, int child);
size_t linkOffset(const Bytes& file, const Span& record);
size_t elementOffset(const Bytes& file, const Span& record);
size_t flagsOffset(const Span& record);

} // namespace tav::test
