// The object shader's record in the tool stream: instances, texture channels, code sections,
// flags, the two include lists and the interface variables, each part from the file version that
// introduced it. Paths are written relative to the current scene file and resolved against the
// scene file being read. A channel sampling a shader layer's output names the layer by group and
// index; the reader of the shader-layer groups binds it once the groups of the load are there.

#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/ShaderLayer.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/ShaderCodeRecord.h"
#include "Scene/File/Records/TextureRecord.h"

#include <algorithm>

namespace tav {

std::map<std::pair<ObjectShader*, int>, std::pair<int, int>> pendingObjectShaderChannelRefs;

namespace {

constexpr int32_t IO_VARIABLES_VERSION = 20240811;

void readIOVariables(FileInput& in, std::deque<ShaderIOVariable>& variables)
{
    variables.assign(size_t(readCount(in, 6)), ShaderIOVariable());
    for (ShaderIOVariable& variable : variables)
        in >> variable.interpolation >> variable.type >> variable.name;
}

void noteCommons(IncludeRefTable& table, ShaderCode* code, std::set<int32_t> commons)
{
    if (!commons.empty())
        table[code] = std::move(commons);
}

} // namespace

void ObjectShader::write(std::ostream& out, bool writeCode) const
{
    writeInt32(out, instances);
    writeInt32(out, int32_t(channels.size()));
    for (const Shared<Texture>& channel : channels)
        writeChannelEntry(out, channel, gSceneFilePath);
    writeInt32(out, SECTION_COUNT);
    for (const std::string& section : sections)
        writeText(out, writeCode ? section : std::string());
    writeBool(out, enabled);
    writeBool(out, autoCompile);
    writeIncludeEntries(out, vertexIncludes, &gSceneFilePath);
    writeIncludeEntries(out, includes, &gSceneFilePath);
    writeInt32(out, int32_t(ioVariables.size()));
    for (const ShaderIOVariable& variable : ioVariables) {
        writeUInt8(out, variable.interpolation);
        writeUInt8(out, variable.type);
        writeText(out, variable.name);
    }
}

int32_t ObjectShader::streamSize(bool writeCode) const
{
    int32_t size = 8;
    for (const Shared<Texture>& channel : channels)
        size += channelEntrySize(channel, gSceneFilePath);
    size += 4;
    for (const std::string& section : sections)
        size += writeCode ? textFieldSize(section) : 4;
    size += 2 + includeEntriesSize(vertexIncludes, &gSceneFilePath) + includeEntriesSize(includes, &gSceneFilePath) + 4;
    for (const ShaderIOVariable& variable : ioVariables)
        size += 2 + textFieldSize(variable.name);
    return size;
}

void ObjectShader::read(FileInput& in)
{
    int32_t storedInstances = 1;
    in >> storedInstances;
    instances = std::clamp(storedInstances, int32_t(1), MAX_INSTANCES);
    // Entries beyond the eight channels are read and dropped; missing ones stay empty.
    const int32_t channelCount = readCount(in, sceneFileVersion < CHANNEL_MARKERS_VERSION ? 4 : 1);
    channels.assign(CHANNEL_COUNT, Shared<Texture>());
    for (int32_t i = 0; i < channelCount && !in.failed(); ++i) {
        const ChannelEntry entry = readChannelEntry(in);
        if (i >= CHANNEL_COUNT || in.failed())
            continue;
        if (entry.marker == CHANNEL_PATH && !entry.path.empty())
            channels[size_t(i)] = fetchStoredTexture(entry.path, gLoadingScenePath);
        else if (entry.marker != CHANNEL_PATH && entry.marker != CHANNEL_EMPTY)
            pendingObjectShaderChannelRefs[{this, int(i)}] = {entry.marker, entry.layerIndex};
    }
    // Sections beyond the five known ones are read and dropped; missing ones stay empty.
    const int32_t sectionCount = readCount(in, 4);
    sections.assign(SECTION_COUNT, std::string());
    for (int32_t i = 0; i < sectionCount && !in.failed(); ++i) {
        std::string text;
        in >> text;
        if (i < SECTION_COUNT)
            sections[size_t(i)] = std::move(text);
    }
    in >> enabled >> autoCompile;
    if (sceneFileVersion >= SHADER_INCLUDES_VERSION) {
        noteCommons(pendingObjectShaderVertexIncludeRefs, this, readIncludeEntries(in, vertexIncludes));
        noteCommons(pendingObjectShaderFragmentIncludeRefs, this, readIncludeEntries(in, includes));
        resolveIncludePaths(vertexIncludes);
        resolveIncludePaths(includes);
    }
    if (sceneFileVersion >= IO_VARIABLES_VERSION)
        readIOVariables(in, ioVariables);
}

} // namespace tav
