// The object shader's record in the tool stream: instances, texture channels, code sections,
// flags, the two include lists and the interface variables, each part from the file version that
// introduced it.
//
// Texture channels are written empty and read without binding a texture: a channel's texture is
// only known through the texture cache, which resolves and loads paths. The entries are still
// consumed, so the tool record stays in step.

#include "OpenGL/ObjectShader.h"

#include "Scene/FileInput.h"
#include "Scene/SceneFileVersion.h"
#include "Scene/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t INCLUDES_VERSION = 20220805;
constexpr int32_t CHANNEL_MARKERS_VERSION = 20221016;
constexpr int32_t INCLUDE_MARKERS_VERSION = 20221107;
constexpr int32_t IO_VARIABLES_VERSION = 20240811;

constexpr uint8_t CHANNEL_EMPTY = 254;
constexpr uint8_t CHANNEL_PATH = 255;
constexpr uint8_t INCLUDE_USER = 0;
constexpr uint8_t INCLUDE_PATH = 255;

void skipChannelEntry(FileInput& in)
{
    std::string path;
    if (sceneFileVersion < CHANNEL_MARKERS_VERSION) {
        in >> path;
        return;
    }
    uint8_t marker = CHANNEL_EMPTY;
    in >> marker;
    if (marker == CHANNEL_PATH) {
        in >> path;
    } else if (marker != CHANNEL_EMPTY) {
        int32_t layerIndex = 0;
        in >> layerIndex;
    }
}

bool isUserInclude(const std::string& entry) { return !entry.empty() && entry.front() == '?'; }

void readIncludes(FileInput& in, std::deque<std::string>& entries)
{
    entries.assign(size_t(readCount(in, 4)), std::string());
    for (std::string& entry : entries) {
        if (sceneFileVersion >= INCLUDE_MARKERS_VERSION) {
            uint8_t marker = INCLUDE_PATH;
            in >> marker;
        }
        in >> entry;
    }
}

void writeIncludes(std::ostream& out, const std::deque<std::string>& entries)
{
    writeInt32(out, int32_t(entries.size()));
    for (const std::string& entry : entries) {
        writeUInt8(out, isUserInclude(entry) ? INCLUDE_USER : INCLUDE_PATH);
        writeText(out, entry);
    }
}

int32_t includesSize(const std::deque<std::string>& entries)
{
    int32_t size = 4;
    for (const std::string& entry : entries)
        size += 1 + textFieldSize(entry);
    return size;
}

void readIOVariables(FileInput& in, std::deque<ShaderIOVariable>& variables)
{
    variables.assign(size_t(readCount(in, 6)), ShaderIOVariable());
    for (ShaderIOVariable& variable : variables)
        in >> variable.interpolation >> variable.type >> variable.name;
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
    writeIncludes(out, vertexIncludes);
    writeIncludes(out, includes);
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
    size += 2 + includesSize(vertexIncludes) + includesSize(includes) + 4;
    for (const ShaderIOVariable& variable : ioVariables)
        size += 2 + textFieldSize(variable.name);
    return size;
}

void ObjectShader::read(FileInput& in)
{
    in >> instances;
    const int32_t channelCount = readCount(in, sceneFileVersion < CHANNEL_MARKERS_VERSION ? 4 : 1);
    for (int32_t i = 0; i < channelCount && !in.failed(); ++i)
        skipChannelEntry(in);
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
    if (sceneFileVersion >= INCLUDES_VERSION) {
        readIncludes(in, vertexIncludes);
        readIncludes(in, includes);
    }
    if (sceneFileVersion >= IO_VARIABLES_VERSION)
        readIOVariables(in, ioVariables);
}

} // namespace tav
