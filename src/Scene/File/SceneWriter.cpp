/*
 * Saves a scene in two passes: it first numbers everything, then writes chunks whose sizes are
 * computed before their bodies. layoutScene fixes the order of tools and elements, and the stream
 * indices it assigns let writeGroup cut each top tool's records out of the flat tool list. Toolbox
 * entries must come first in that list, because the writer tells a toolbox group from a scene
 * group by position alone. writeSceneFile runs the same stream writer over a replacing file and
 * commits it only after success.
 */
#include "Scene/File/SceneWriter.h"

#include "Communicate.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/Records/ReplacingFileStream.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFraming.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QString>

#include <limits>
#include <sstream>
#include <vector>

namespace tav {

namespace {

// Twelve doubles of 8 bytes each, the mat34 that follows a toolbox group's header. The reader
// subtracts the same 96 from the payload before it bounds its record loop, so the two must change
// together.
constexpr int64_t TRANSFORM_BYTES = 96;

// What one save writes, numbered: the top tools (toolbox entries' tools, then the root's children),
// every tool in stream-index order, and every element in element-index order.
struct SceneLayout {
    std::vector<Tool*> topTools;
    std::vector<Tool*> tools;
    std::vector<Element*> elements;
    ElementIndexMap elementIndices;
};

// Gears rebuild their mesh and SDF tools draw without one, so their elements are not stored.
bool storesElement(const Tool* tool) { return tool->element() && !tool->hasSpecialShader() && !tool->isGear(); }

// An element's index is its position in layout.elements, taken just before it is appended. emplace
// succeeds only at the first meeting, so an element shared by several tools is stored once: tools
// carrying A, then B and A, give A index 0 and B index 1.
void numberElements(SceneLayout& layout)
{
    for (Tool* tool : layout.tools) {
        if (!storesElement(tool))
            continue;
        std::vector<Element*> carried;
        tool->element()->collectElements(carried);
        for (Element* element : carried)
            if (layout.elementIndices.emplace(element, int32_t(layout.elements.size())).second)
                layout.elements.push_back(element);
    }
}

SceneLayout layoutScene(const Scene& scene)
{
    SceneLayout layout;
    for (const ToolBoxEntry& entry : toolBoxEntries)
        layout.topTools.push_back(entry.tool);
    if (scene.root)
        layout.topTools.insert(layout.topTools.end(), scene.root->children.begin(), scene.root->children.end());
    // Each call appends to the same list, so a top tool's records lie together, from its own index
    // up to that of the next top tool.
    for (Tool* top : layout.topTools)
        top->assignIndices(layout.tools);
    numberElements(layout);
    return layout;
}

// The active mark on every written tool while the tool records are written: a record's link
// reference names the next ring member that carries it.
class ActiveMarks {
public:
    // Only a reference to the list is kept, so the layout must outlive this object.
    explicit ActiveMarks(const std::vector<Tool*>& tools) : tools(tools) { set(true); }
    ~ActiveMarks() { set(false); }
    ActiveMarks(const ActiveMarks&) = delete;
    ActiveMarks& operator=(const ActiveMarks&) = delete;

private:
    void set(bool on)
    {
        for (Tool* tool : tools)
            tool->flags =
                on ? uint16_t(tool->flags | Tool::FlagActiveMark) : uint16_t(tool->flags & ~Tool::FlagActiveMark);
    }

    const std::vector<Tool*>& tools;
};

// False when the chunk is too large for the size field.
bool writeChunkHeader(std::ostream& out, uint32_t tag, int64_t size)
{
    // The limit is tested before the tag goes out, and on the whole chunk, header included.
    if (size > std::numeric_limits<int32_t>::max())
        return false;
    writeUInt32(out, tag);
    writeInt32(out, int32_t(size));
    return bool(out);
}

// A group is the run of tools from its top tool to the next one. With top tools at indices 0, 3
// and 4 among 6 tools, the groups cover 0 to 2, 3 alone, and 4 to 5.
bool writeGroup(std::ostream& out, const SceneLayout& layout, size_t group)
{
    const size_t first = size_t(layout.topTools[group]->streamIndex);
    const size_t end =
        group + 1 < layout.topTools.size() ? size_t(layout.topTools[group + 1]->streamIndex) : layout.tools.size();
    // The size precedes the records, so they are measured first. streamSize must match what
    // writeChunk emits, since the reader bounds its loop by this sum.
    int64_t recordBytes = 0;
    for (size_t i = first; i < end; ++i)
        recordBytes += layout.tools[i]->streamSize();

    const bool toolBox = group < toolBoxEntries.size();
    const uint32_t tag = toolBox ? uint32_t(toolBoxEntries[group].kind) : SCENE_GROUP_TAG;
    // With 200 bytes of records a toolbox group declares 8 + 96 + 200 = 304, a scene group 208.
    if (!writeChunkHeader(out, tag, CHUNK_HEADER_BYTES + (toolBox ? TRANSFORM_BYTES : 0) + recordBytes))
        return false;
    if (toolBox)
        writeMat34(out, toolBoxEntries[group].transform);
    for (size_t i = first; i < end; ++i)
        layout.tools[i]->writeChunk(out, layout.elementIndices);
    return bool(out);
}

// The chunk is written even when there are no elements, then with size 8: the reader takes a file
// with tool groups but no elements chunk as truncated.
bool writeElements(std::ostream& out, const SceneLayout& layout)
{
    int64_t recordBytes = 0;
    for (const Element* element : layout.elements)
        recordBytes += element->recordSize();
    if (!writeChunkHeader(out, ELEMENTS_TAG, CHUNK_HEADER_BYTES + recordBytes))
        return false;
    for (const Element* element : layout.elements)
        element->save(out, layout.elementIndices);
    return bool(out);
}

// Option bodies are staged in memory so that their size precedes them.
bool writeOptionChunk(std::ostream& out, const Scene& scene, const SceneLayout& layout,
                      const OptionChunkWriter& writer)
{
    std::ostringstream body(std::ios::binary);
    writer.write(scene, layout.tools, body);
    const std::string bytes = body.str();
    if (!writeChunkHeader(out, writer.tag, CHUNK_HEADER_BYTES + int64_t(bytes.size())))
        return false;
    writeRaw(out, bytes.data(), bytes.size());
    return bool(out);
}

} // namespace

bool writeSceneStream(const Scene& scene, std::ostream& out)
{
    SceneLayout layout = layoutScene(scene);
    writeUInt32(out, HEADER_TAG);
    // The header has no payload: its size field carries the version, which the reader applies to
    // the chunks that follow.
    writeInt32(out, CURRENT_SCENE_FILE_VERSION);
    if (!out)
        return false;
    {
        // The scope takes the marks off again before the elements are written, and also when a
        // group fails.
        ActiveMarks marks(layout.tools);
        for (size_t group = 0; group < layout.topTools.size(); ++group)
            if (!writeGroup(out, layout, group))
                return false;
    }
    if (!writeElements(out, layout))
        return false;
    for (const OptionChunkWriter& writer : OPTION_CHUNK_WRITERS)
        if (!writeOptionChunk(out, scene, layout, writer))
            return false;
    return true;
}

bool writeSceneFile(const Scene& scene, const std::string& path, const StreamWrapper& wrap)
{
    ReplacingFileStream file(path);
    bool written = file.isOpen();
    if (written) {
        // Without a wrapper, or when it answers null, the save goes straight to the file's stream.
        std::unique_ptr<std::ostream> wrapped = wrap ? wrap(file.stream()) : nullptr;
        std::ostream& out = wrapped ? *wrapped : file.stream();
        // Flushing here brings out errors of bytes still buffered while they can still prevent the
        // commit.
        written = writeSceneStream(scene, out) && out.flush();
    }
    if (written && file.commit())
        return true;
    Communicate::instance().log(QString::fromStdString("Cannot save " + path), Communicate::Error);
    return false;
}

} // namespace tav
