/*
 * Parses a shader code file in the reader's constructor; the accessors then only look things up
 * under the root found there, and without a root they yield null or nothing. The writer builds its
 * document in memory in the order of the calls and touches the disk only in save(). Both keep the
 * path of their file, since channel textures are stored relative to it.
 */
#include "Scene/File/Records/ShaderCodeXML.h"

#include "Communicate.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "Scene/File/Records/ReplacingFileStream.h"
#include "Scene/File/Records/TextureRecord.h"

#include <QString>

namespace tav {

namespace {

constexpr int32_t SHADER_CODE_XML_VERSION = 20250326;
// Shader code is a few kilobytes; a file far larger is not one, and is not read into memory.
constexpr int64_t MAX_SHADER_CODE_XML_BYTES = int64_t(64) << 20;

std::string channelElementName(size_t channel) { return "iTex" + std::to_string(channel); }

// `problem` opens the sentence, so "a.xml is empty" for a shader layer logs "a.xml is empty: the
// shader layer stays as it was."
void warnUnread(const QString& problem, const char* kind)
{
    Communicate::instance().log(problem + ": the " + kind + " stays as it was.", Communicate::Warning);
}

} // namespace

ShaderCodeXMLReader::ShaderCodeXMLReader(const std::string& filePath, std::initializer_list<const char*> roots,
                                         const char* kind, const ReadProgress& progress)
    : path(filePath), document(true, tinyxml2::PRESERVE_WHITESPACE)
{
    const QString name = QString::fromStdString(path);
    QByteArray bytes;
    const FileRefusal refusal = readRegularFile(name, MAX_SHADER_CODE_XML_BYTES, bytes, progress);
    if (refusal != FileRefusal::None) {
        warnUnread(name + " " + refusalText(refusal, MAX_SHADER_CODE_XML_BYTES), kind);
        return;
    }
    if (bytes.isEmpty()) {
        warnUnread(name + " is empty", kind);
        return;
    }
    // Parse copies the buffer, so `bytes` may go out of scope while the document lives on.
    if (document.Parse(bytes.constData(), size_t(bytes.size())) != tinyxml2::XML_SUCCESS) {
        warnUnread(name + " is not readable XML (" + document.ErrorStr() + ")", kind);
        return;
    }
    // The order of `roots` decides, not the order in the document. After the last miss `root` is
    // null again, which is what isValid() tests.
    for (const char* rootName : roots)
        if ((root = document.FirstChildElement(rootName)))
            return;
    warnUnread(name + " holds no " + kind, kind);
}

const char* ShaderCodeXMLReader::text(const char* element, const char* attribute) const
{
    const tinyxml2::XMLElement* found = root ? root->FirstChildElement(element) : nullptr;
    if (!found)
        return nullptr;
    // The pointer returned belongs to the document and is valid only as long as the reader.
    const char* value = found->Attribute(attribute);
    return value ? value : "";
}

std::vector<std::string> ShaderCodeXMLReader::codeTexts() const
{
    std::vector<std::string> texts;
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement())
        if (const char* value = element->Attribute("text"))
            texts.emplace_back(value);
    return texts;
}

void ShaderCodeXMLReader::readChannels(std::vector<Shared<Texture>>& channels) const
{
    for (size_t i = 0; i < size_t(ShaderCode::CHANNEL_COUNT); ++i) {
        // An empty path names no file: older writers stored a shader layer's output so.
        const char* stored = text(channelElementName(i).c_str(), "path");
        if (!stored || !*stored)
            continue;
        // Grows just far enough for the channel found: an empty vector and a lone iTex2 give three
        // entries, the first two empty handles.
        if (channels.size() <= i)
            channels.resize(i + 1);
        channels[i] = fetchStoredTexture(stored, path);
    }
}

ShaderCodeXMLWriter::ShaderCodeXMLWriter(const std::string& filePath, const char* rootName)
    : path(filePath), root(document.NewElement(rootName))
{
    document.InsertEndChild(root);
    add("Version", "value", std::to_string(SHADER_CODE_XML_VERSION));
}

void ShaderCodeXMLWriter::add(const char* element, const char* attribute, const std::string& value)
{
    // The document owns the elements it creates, so nothing here is deleted by hand.
    tinyxml2::XMLElement* child = document.NewElement(element);
    child->SetAttribute(attribute, value.c_str());
    root->InsertEndChild(child);
}

void ShaderCodeXMLWriter::addChannels(const std::vector<Shared<Texture>>& channels)
{
    for (size_t i = 0; i < channels.size(); ++i) {
        // The index is part of the element name, so gaps survive: textures in channels 0 and 3
        // give iTex0 and iTex3.
        if (!channels[i])
            continue;
        const std::string stored = storedTexturePath(*channels[i], path);
        if (!stored.empty())
            add(channelElementName(i).c_str(), "path", stored);
    }
}

bool ShaderCodeXMLWriter::save()
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    ReplacingFileStream file(path);
    // CStrSize() counts the terminating null, which must not end up in the file.
    file.stream().write(printer.CStr(), std::streamsize(printer.CStrSize() - 1));
    if (file.commit())
        return true;
    Communicate::instance().log(QString::fromStdString("Cannot save " + path), Communicate::Error);
    return false;
}

} // namespace tav
