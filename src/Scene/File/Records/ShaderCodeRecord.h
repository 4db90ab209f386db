#pragma once

// Parts that the scene records of shader layers and object shaders share: the markers of texture
// channel entries and the include lists.

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"

#include <cstdint>
#include <deque>
#include <ostream>
#include <set>
#include <string>

namespace tav {

class FileInput;

// Versions of the scene file that changed these parts.
constexpr int32_t SHADER_INCLUDES_VERSION = 20220805;
constexpr int32_t CHANNEL_MARKERS_VERSION = 20221016;
constexpr int32_t INCLUDE_MARKERS_VERSION = 20221107;

// Channel entry markers; any other value is the group of a layer whose output the channel samples.
constexpr uint8_t CHANNEL_EMPTY = 254;
constexpr uint8_t CHANNEL_PATH = 255;
// Include entry markers.
constexpr uint8_t INCLUDE_USER = 0;
constexpr uint8_t INCLUDE_PATH = 255;

// One texture channel entry as read: empty, a stored file path, or the output of layer
// `layerIndex` of group `marker`. Entries of files before channel markers are paths only, an empty
// one meaning no texture.
struct ChannelEntry {
    uint8_t marker = CHANNEL_EMPTY;
    std::string path;
    int32_t layerIndex = 0;
};
ChannelEntry readChannelEntry(FileInput& in);

// A channel's entry in the newest form: empty; the texture's cache key relative to the folder of
// `sceneFile` for a texture with a source path; else the group and index of the shader layer
// whose output it is, or empty when no layer owns it.
void writeChannelEntry(std::ostream& out, const Shared<Texture>& texture, const std::string& sceneFile);
// The bytes writeChannelEntry writes.
int32_t channelEntrySize(const Shared<Texture>& texture, const std::string& sceneFile);

// "?" and a name.
bool isUserInclude(const std::string& entry);

// The include count, then per entry its marker and text; file paths made relative to the folder of
// `sceneFile` when it is given, else written as they are.
void writeIncludeEntries(std::ostream& out, const std::deque<std::string>& entries, const std::string* sceneFile);
// The bytes writeIncludeEntries writes with the same arguments.
int32_t includeEntriesSize(const std::deque<std::string>& entries, const std::string* sceneFile = nullptr);
// Reads an include list by the version of the file being read; entries as stored. Answers the
// positions of the entries marked as user includes (none in files before include markers).
std::set<int32_t> readIncludeEntries(FileInput& in, std::deque<std::string>& entries);
// Points the file includes of a list read from the scene being loaded at files that hold a text: a
// relative path at the file it names next to the scene, an absolute or resource path without a
// text at its file name next to the scene when that has one. Files before include markers also
// take a file of that name next to the scene that has no text. Entries that resolve to nothing,
// user includes among them, stay as stored.
void resolveIncludeEntries(std::deque<std::string>& entries);
// The same for a list read off the GUI thread (object shaders, in the load task): no include
// text is looked at, a user include stays as stored and a path is taken next to the scene being
// read when it names a file there.
void resolveIncludePaths(std::deque<std::string>& entries);

} // namespace tav
