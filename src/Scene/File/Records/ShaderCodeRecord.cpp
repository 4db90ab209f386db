/*
 * Reads and writes texture channel entries and shader include lists, and points include paths at
 * files beside the scene being loaded. Reading picks its layout by the global sceneFileVersion;
 * writing uses the form with markers. Each writer has a size function that must take the same
 * branches: the channel pair shares storedChannel, while the include pair repeats its choice of
 * path. Include lists are read first and resolved in a second step, which also needs
 * gLoadingScenePath.
 */
#include "Scene/File/Records/ShaderCodeRecord.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/TextureRecord.h"

#include <QFileInfo>
#include <QString>

namespace tav {

namespace {

// The path must not be empty, since front() is undefined then; the resolving loop skips empty
// entries before it gets here.
bool isResourcePath(const std::string& path) { return path.front() == ':'; }

bool isAbsoluteIncludePath(const std::string& path)
{
    return isResourcePath(path) || QFileInfo(QString::fromStdString(path)).isAbsolute();
}

std::string includeFileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

bool includeHasText(const std::string& path)
{
    // An empty path, the answer when no file was found, counts as having no text without asking
    // the manager.
    return !path.empty() && !ShaderIncludeManager::instance().getText(path).empty();
}

// The include `entry` names next to the scene being read; for a resource, its file name there.
std::string includeBesideScene(const std::string& entry)
{
    // A resource is cut to its file name because resolveRelativeFilePath would hand it back
    // unchanged: ":/inc/noise.glsl" is looked up as "noise.glsl".
    return resolveRelativeFilePath(isResourcePath(entry) ? includeFileName(entry) : entry, gLoadingScenePath);
}

} // namespace

ChannelEntry readChannelEntry(FileInput& in)
{
    // A marker that cannot be read leaves the empty default. A failure after it leaves the marker
    // set with a default path or index, so callers must test the input.
    ChannelEntry entry;
    if (sceneFileVersion < CHANNEL_MARKERS_VERSION) {
        in >> entry.path;
        entry.marker = entry.path.empty() ? CHANNEL_EMPTY : CHANNEL_PATH;
        return entry;
    }
    in >> entry.marker;
    if (entry.marker == CHANNEL_PATH)
        in >> entry.path;
    else if (entry.marker != CHANNEL_EMPTY)
        in >> entry.layerIndex;
    return entry;
}

namespace {

// What a channel's entry stores after its marker: the path (marker CHANNEL_PATH), the index of
// the owning layer (marker its group), or nothing (CHANNEL_EMPTY).
struct StoredChannel {
    uint8_t marker = CHANNEL_EMPTY;
    std::string path;
    int32_t layerIndex = 0;
};

StoredChannel storedChannel(const Shared<Texture>& texture, const std::string& sceneFile)
{
    StoredChannel stored;
    if (!texture)
        return stored;
    // A source path takes precedence: a layer is looked up only for a texture without one.
    if (!texture->path.empty()) {
        stored.marker = CHANNEL_PATH;
        stored.path = storedTexturePath(*texture, sceneFile);
        return stored;
    }
    int group = 0;
    // The group shares one byte with the markers, so it must stay below 254 to be read back as a
    // group.
    if (Rendering::instance().FindCustomShaderLayer(texture.object, group, stored.layerIndex))
        stored.marker = uint8_t(group);
    return stored;
}

} // namespace

void writeChannelEntry(std::ostream& out, const Shared<Texture>& texture, const std::string& sceneFile)
{
    const StoredChannel stored = storedChannel(texture, sceneFile);
    writeUInt8(out, stored.marker);
    if (stored.marker == CHANNEL_PATH)
        writeText(out, stored.path);
    else if (stored.marker != CHANNEL_EMPTY)
        writeInt32(out, stored.layerIndex);
}

int32_t channelEntrySize(const Shared<Texture>& texture, const std::string& sceneFile)
{
    const StoredChannel stored = storedChannel(texture, sceneFile);
    if (stored.marker == CHANNEL_PATH)
        return 1 + textFieldSize(stored.path);
    // 5 is the marker byte and an int32 index. A stored path "wood.png" takes 1 + 4 + 8 = 13 bytes
    // in the branch above.
    return stored.marker == CHANNEL_EMPTY ? 1 : 5;
}

bool isUserInclude(const std::string& entry) { return !entry.empty() && entry.front() == '?'; }

void writeIncludeEntries(std::ostream& out, const std::deque<std::string>& entries, const std::string* sceneFile)
{
    writeInt32(out, int32_t(entries.size()));
    for (const std::string& entry : entries) {
        const bool user = isUserInclude(entry);
        writeUInt8(out, user ? INCLUDE_USER : INCLUDE_PATH);
        // includeEntriesSize must choose the same text, or the announced size no longer fits the
        // bytes written.
        writeText(out, user || !sceneFile ? entry : storedFilePath(entry, *sceneFile));
    }
}

int32_t includeEntriesSize(const std::deque<std::string>& entries, const std::string* sceneFile)
{
    // Starts with the count's 4 bytes. A single entry "?noise" adds 1 + 4 + 6, which makes 15.
    int32_t size = 4;
    for (const std::string& entry : entries)
        size += 1 + textFieldSize(isUserInclude(entry) || !sceneFile ? entry : storedFilePath(entry, *sceneFile));
    return size;
}

std::set<int32_t> readIncludeEntries(FileInput& in, std::deque<std::string>& entries)
{
    std::set<int32_t> userEntries;
    // An entry takes at least the 4 length bytes of an empty text, a lower bound that holds with
    // or without markers. A refused count reads as 0 and empties the list.
    entries.assign(size_t(readCount(in, 4)), std::string());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries without a marker byte count as paths.
        uint8_t marker = INCLUDE_PATH;
        if (sceneFileVersion >= INCLUDE_MARKERS_VERSION)
            in >> marker;
        in >> entries[i];
        if (marker == INCLUDE_USER && !in.failed())
            userEntries.insert(int32_t(i));
    }
    return userEntries;
}

void resolveIncludeEntries(std::deque<std::string>& entries)
{
    const bool marked = sceneFileVersion >= INCLUDE_MARKERS_VERSION;
    for (std::string& entry : entries) {
        if (entry.empty() || isUserInclude(entry))
            continue;
        if (isAbsoluteIncludePath(entry) && includeHasText(entry))
            continue;
        // When this is empty both tests below fail, and the entry keeps its stored path.
        const std::string beside = includeBesideScene(entry);
        if (includeHasText(beside) || (!marked && !beside.empty()))
            entry = beside;
    }
}

void resolveIncludePaths(std::deque<std::string>& entries)
{
    for (std::string& entry : entries) {
        // Resources are left out because, without looking at their text, nothing here could tell
        // that one needs replacing.
        if (entry.empty() || isUserInclude(entry) || entry.front() == ':')
            continue;
        const std::string resolved = resolveRelativeFilePath(entry, gLoadingScenePath);
        if (!resolved.empty())
            entry = resolved;
    }
}

} // namespace tav
