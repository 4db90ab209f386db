// The object shader's record in the tool stream: instances, texture channels, code sections,
// flags, the two include lists and the interface variables, each part from the file version that
// introduced it.
//
// Texture channels are written empty and read without binding a texture: a channel's texture is
// only known through the texture cache, which resolves and loads paths. The entries are still
// consumed, so the tool record stays in step.

#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/ShaderLayer.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/ShaderCodeRecord.h"

namespace tav {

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
    writeInt32(out, CHANNEL_COUNT);
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        writeUInt8(out, CHANNEL_EMPTY);
    writeInt32(out, SECTION_COUNT);
    for (const std::string& section : sections)
        writeText(out, writeCode ? section : std::string());
    writeBool(out, enabled);
    writeBool(out, autoCompile);
    writeIncludeEntries(out, vertexIncludes, nullptr);
    writeIncludeEntries(out, includes, nullptr);
    writeInt32(out, int32_t(ioVariables.size()));
    for (const ShaderIOVariable& variable : ioVariables) {
        writeUInt8(out, variable.interpolation);
        writeUInt8(out, variable.type);
        writeText(out, variable.name);
    }
}

int32_t ObjectShader::streamSize(bool writeCode) const
{
    int32_t size = 8 + CHANNEL_COUNT + 4;
    for (const std::string& section : sections)
        size += writeCode ? textFieldSize(section) : 4;
    size += 2 + includeEntriesSize(vertexIncludes) + includeEntriesSize(includes) + 4;
    for (const ShaderIOVariable& variable : ioVariables)
        size += 2 + textFieldSize(variable.name);
    return size;
}

void ObjectShader::read(FileInput& in)
{
    in >> instances;
    const int32_t channelCount = readCount(in, sceneFileVersion < CHANNEL_MARKERS_VERSION ? 4 : 1);
    for (int32_t i = 0; i < channelCount && !in.failed(); ++i)
        readChannelEntry(in);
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
    }
    if (sceneFileVersion >= IO_VARIABLES_VERSION)
        readIOVariables(in, ioVariables);
}

} // namespace tav
