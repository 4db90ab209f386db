/*
 * Builds GLSL programs from files or texts and shares them through one table. The file builders
 * read their sources, record the file and line each line came from, and pass both to the private
 * buildProgram. That strips the comments, forms a key from the define lists and the text with its
 * white space collapsed, and returns the program stored under the key or registers a new one.
 * Nothing is compiled here.
 */
#include "OpenGL/Shaders/ShaderManager.h"

#include "Assert.h"
#include "OpenGL/Shaders/ShaderText.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace tav {

namespace {

// A whole file as UTF-8, empty when it does not open.
std::string readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? file.readAll().toStdString() : std::string();
}

// A text put together from files, with the file and line each of its lines starts in.
struct SourceText {
    // Holds one origin for each line started in `text`, so a line number counted from 0 indexes
    // `origins` directly.
    std::string text;
    std::vector<std::string> origins;

    void append(const std::string& part, const std::string& origin)
    {
        // A part that follows one without a final newline continues that part's last line.
        bool lineStart = text.empty() || text.back() == '\n';
        int line = 1;
        for (const char c : part) {
            if (lineStart)
                origins.push_back(origin.empty() ? std::string() : origin + ":" + std::to_string(line));
            lineStart = c == '\n';
            if (lineStart)
                ++line;
        }
        // Added after the loop, because lineStart has to be judged by how the earlier text ended.
        text += part;
    }
};

std::string collapsedWhiteSpace(const std::string& text)
{
    std::string collapsed;
    collapsed.reserve(text.size());
    for (const char c : text) {
        // The cast is needed because isspace is undefined for negative values, which the bytes of
        // non-ASCII UTF-8 characters have where char is signed.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!collapsed.empty() && collapsed.back() != ' ')
                collapsed += ' ';
        } else {
            collapsed += c;
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
    return collapsed;
}

// Defines "A B" for the vertex stage before the text "x\n  y" give "##VERT_DEFS( A B ) x y". The
// separate markers keep the same define in different stages from sharing a program.
std::string programKey(const std::string& stripped, const std::string& vertDefs, const std::string& fragDefs)
{
    std::string key;
    if (!vertDefs.empty())
        key += "##VERT_DEFS( " + vertDefs + " ) ";
    if (!fragDefs.empty())
        key += "##FRAG_DEFS( " + fragDefs + " ) ";
    return collapsedWhiteSpace(key + stripped);
}

// "Mesh/fMeshRender.glsl" of ":/shaders/Mesh/fMeshRender.glsl".
std::string shortName(const std::string& path)
{
    const std::string prefix = ":/shaders/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

// Files "a.glsl" with vertex defines "A" and fragment defines "B" are named "a.glsl [A | B]";
// without defines the file name stands alone.
std::string programName(const std::string& files, const std::string& vertDefs, const std::string& fragDefs)
{
    std::string defines = vertDefs;
    if (!fragDefs.empty())
        defines += (defines.empty() ? "" : " | ") + fragDefs;
    return defines.empty() ? files : files + " [" + defines + "]";
}

} // namespace

Shared<Shader> ShaderManager::buildProgram(const std::string& text, const std::string& vertDefs,
                                           const std::string& fragDefs)
{
    return buildProgram(text, vertDefs, fragDefs, {}, std::string());
}

Shared<Shader> ShaderManager::findProgram(const std::string& text, const std::string& vertDefs,
                                          const std::string& fragDefs) const
{
    if (text.empty())
        return Shared<Shader>();
    // The key has to be formed just as in buildProgram, comments stripped first, or programs
    // already made would not be found.
    const auto found = Programs.find(programKey(stripComments(text), vertDefs, fragDefs));
    return found != Programs.end() ? found->second : Shared<Shader>();
}

Shared<Shader> ShaderManager::buildProgram(const std::string& text, const std::string& vertDefs,
                                           const std::string& fragDefs, const std::vector<std::string>& origins,
                                           const std::string& name)
{
    if (text.empty())
        return Shared<Shader>();
    std::vector<int> sourceLines;
    // Without origins no line numbers are requested, so sourceLines stays empty and the program
    // gets no lineOrigins.
    const std::string stripped = stripComments(text, origins.empty() ? nullptr : &sourceLines);
    const std::string key = programKey(stripped, vertDefs, fragDefs);
    const auto found = Programs.find(key);
    // A hit returns the program as first registered, so the name and origins passed with this
    // request are dropped.
    if (found != Programs.end())
        return found->second;
    Shared<Shader> program(new Shader(vertDefs, fragDefs));
    // The program gets the stripped text with its line breaks, not the collapsed key, since
    // preprocessor directives need lines of their own.
    program->text = stripped;
    program->name = name;
    // A line number outside `origins` adds an empty string instead of being skipped, which keeps
    // lineOrigins in step with sourceLines.
    for (const int line : sourceLines)
        program->lineOrigins.push_back(line >= 0 && size_t(line) < origins.size() ? origins[size_t(line)]
                                                                                  : std::string());
    Programs.emplace(key, program);
    return program;
}

Shared<Shader> ShaderManager::programFromFile(const std::string& filename, const std::string& vertDefs,
                                              const std::string& fragDefs)
{
    TAV_ASSERT(!filename.empty());
    return programFromFileText(readFile(filename), filename, vertDefs, fragDefs);
}

Shared<Shader> ShaderManager::programFromFileReplacing(const std::string& filename, const std::string& token,
                                                       const std::string& value)
{
    TAV_ASSERT(!filename.empty() && !token.empty());
    std::string text = readFile(filename);
    // The search resumes behind the inserted value, so a value that contains the token, such as
    // "MAX2" for "MAX", is not replaced again without end.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return programFromFileText(text, filename, "", "");
}

Shared<Shader> ShaderManager::programFromFileText(const std::string& text, const std::string& filename,
                                                  const std::string& vertDefs, const std::string& fragDefs)
{
    SourceText source;
    source.append(text, shortName(filename));
    return buildProgram(source.text, vertDefs, fragDefs, source.origins,
                        programName(shortName(filename), vertDefs, fragDefs));
}

Shared<Shader> ShaderManager::programFromFiles(const std::string& vertFile, const std::string& fragFile,
                                               const std::string& vertDefs, const std::string& fragDefs)
{
    TAV_ASSERT(!vertFile.empty() && !fragFile.empty());
    SourceText source;
    source.append(readFile(vertFile), shortName(vertFile));
    // If the vertex text lacks a final newline, the first fragment line joins its last line and is
    // reported under the vertex file.
    source.append(readFile(fragFile), shortName(fragFile));
    return buildProgram(source.text, vertDefs, fragDefs, source.origins,
                        programName(shortName(vertFile) + " + " + shortName(fragFile), vertDefs, fragDefs));
}

Shared<Shader> ShaderManager::programFromFileAndText(const std::string& vertFile, const std::string& fragText,
                                                     const std::string& vertDefs, const std::string& fragDefs)
{
    TAV_ASSERT(!vertFile.empty() && !fragText.empty());
    SourceText source;
    source.append(readFile(vertFile), shortName(vertFile));
    // The leading newline keeps the directive on a line of its own even when the vertex file ends
    // without one. These two line breaks also count, so the first line of fragText has the origin
    // "fragment text:3".
    source.append("\n#define FRAGMENT_SHADER\n" + fragText, "fragment text");
    return buildProgram(source.text, vertDefs, fragDefs, source.origins,
                        programName(shortName(vertFile) + " + fragment text", vertDefs, fragDefs));
}

} // namespace tav
