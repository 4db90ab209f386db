#pragma once

// The XML files of shader code (object shaders and shader layers): a root element holding empty
// elements of one attribute each, a "Version" element first and the texture channels last, as
// elements "iTex0" .. "iTex7" whose "path" is relative to the file's folder. A file is read and
// parsed on any thread; its channels are fetched and everything is written on the GUI thread.

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"
#include "RegularFile.h"

#include <tinyxml2.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tav {

// One file read and parsed whole.
class ShaderCodeXMLReader {
public:
    // `kind` names the code in messages ("object shader"). The root is the first of `roots` the
    // document has; there is none when the file cannot be read, is empty, is no XML or has none of
    // them, each with a warning in the log.
    ShaderCodeXMLReader(const std::string& path, std::initializer_list<const char*> roots, const char* kind,
                        const ReadProgress& progress = {});

    bool isValid() const { return root != nullptr; }
    // The attribute of the root's element; "" when the element has no such attribute, null when
    // there is no such element.
    const char* text(const char* element, const char* attribute) const;
    // Every "text" attribute of the root's elements: the code the file holds.
    std::vector<std::string> codeTexts() const;
    // Each channel with an element of a non-empty path takes the texture it names
    // (fetchStoredTexture: the missing-texture image for a path that names no image there); the
    // others keep theirs.
    void readChannels(std::vector<Shared<Texture>>& channels) const;

private:
    std::string path;
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = nullptr;
};

// One file built element by element, after the root and "Version".
class ShaderCodeXMLWriter {
public:
    ShaderCodeXMLWriter(const std::string& path, const char* rootName);

    void add(const char* element, const char* attribute, const std::string& value);
    // An element per channel that holds a texture of the cache: its key relative to the file's
    // folder. Textures the cache does not hold (a shader layer's output) have no file to name.
    void addChannels(const std::vector<Shared<Texture>>& channels);
    // Replaces the file with the indented document once it is written whole; false, with an error
    // in the log and the file as it was, when it cannot be written.
    bool save();

private:
    std::string path;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root;
};

} // namespace tav
