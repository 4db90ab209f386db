/*
 * Cuts one program text into a vertex and a fragment text for GL, and turns line references in a
 * GL log back into the places those lines came from. buildShaderStages walks the text once and
 * feeds each line to the StageText of the current section, which expands includes; finishStage
 * then puts the generated lines in front. When origins are traced, each list must keep one entry
 * per line of its finished stage, because withSourceLines indexes it by the logged line number.
 */
#include "OpenGL/Shaders/ShaderStages.h"

#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstddef>

#include <sstream>

namespace tav {

namespace {

enum class Section { None, Vertex, Fragment };

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

size_t lineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

std::string includeName(const std::string& line)
{
    // With no quote the whole line serves as the name, and with a single quote everything after it
    // does.
    const size_t first = line.find('"');
    if (first == std::string::npos)
        return line;
    const size_t last = line.rfind('"');
    if (last == first)
        return line.substr(first + 1);
    return line.substr(first + 1, last - first - 1);
}

// One stage being assembled, with the origin of each of its lines when they are traced.
struct StageText {
    std::string lines;
    std::vector<std::string>* origins = nullptr;
    std::vector<std::string>* missing = nullptr;

    void append(const std::string& line, const std::string& origin)
    {
        lines += line + "\n";
        if (origins)
            origins->push_back(origin);
    }

    // An include's whole content, or the line itself when the file does not open.
    void appendLine(const std::string& line, const std::string& origin)
    {
        if (contains(line, "#include")) {
            const std::string name = includeName(line);
            std::string content;
            if (readIncludeFile(name, content)) {
                // Ends a last line that had no newline, so that the next stage line cannot join
                // it. The origins are counted after this: "a\nb" gives two, "a\nb\n" gives three,
                // the third for the empty line added here.
                content += "\n";
                lines += content;
                for (size_t i = 0; origins && i < lineCount(content); ++i)
                    origins->push_back(name + ":" + std::to_string(i + 1));
                return;
            }
            missing->push_back(name);
        }
        append(line, origin);
    }
};

// "out vec3 vNormal;" names vNormal; "out " alone names nothing.
void collectVertexOutput(const std::string& line, std::vector<std::string>& names)
{
    // Only "out " in the first column counts, so indented outputs are not collected. Neither are
    // those inside an included file, since the caller passes the line as written.
    if (line.compare(0, 4, "out ") != 0)
        return;
    std::string name = line.substr(line.rfind(' ') + 1);
    if (name.empty())
        return;
    name.pop_back();
    names.push_back(name);
}

std::string defineLines(const std::string& defines)
{
    std::istringstream in(defines);
    std::string lines;
    for (std::string name; in >> name;)
        lines += "#define " + name + "\n";
    return lines;
}

// The define lines and the version line in front of a stage; their origins are empty.
std::string finishStage(const std::string& defines, const StageText& stage)
{
    const std::string body = defineLines(defines) + stage.lines;
    const bool versioned = contains(body, "#version");
    if (stage.origins) {
        // Each stage line already has an origin, so the newlines left over are the define lines,
        // plus one for a version line added below. Two defines before ten stage lines without a
        // version give 12 - 10 + 1 = 3 empty origins.
        const size_t generated = lineCount(body) - stage.origins->size() + (versioned ? 0 : 1);
        stage.origins->insert(stage.origins->begin(), generated, std::string());
    }
    return versioned ? body : "#version 400 core\n" + body;
}

} // namespace

ShaderStages buildShaderStages(const std::string& text, const std::string& vertDefs, const std::string& fragDefs,
                               const std::vector<std::string>* textOrigins)
{
    ShaderStages stages;
    StageText vertex, fragment;
    vertex.missing = &stages.missingIncludes[0];
    fragment.missing = &stages.missingIncludes[1];
    if (textOrigins) {
        vertex.origins = &stages.vertexOrigins;
        fragment.origins = &stages.fragmentOrigins;
    }
    Section section = Section::None;
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string origin = textOrigins && i < textOrigins->size() ? (*textOrigins)[i] : std::string();
        if (contains(line, "#define VERTEX_SHADER")) {
            section = Section::Vertex;
        } else if (contains(line, "#define FRAGMENT_SHADER")) {
            section = Section::Fragment;
        } else if (section == Section::Vertex) {
            vertex.appendLine(line, origin);
            collectVertexOutput(line, stages.vertexOutputs);
        } else if (section == Section::Fragment) {
            fragment.appendLine(line, origin);
        }
    }
    stages.vertex = finishStage(vertDefs, vertex);
    // Asks for the define lines rather than the raw list, so that a list of only white space still
    // leaves the fragment text empty. One real define is enough to make a fragment stage without
    // any fragment lines.
    if (!defineLines(fragDefs).empty() || !fragment.lines.empty())
        stages.fragment = finishStage(fragDefs, fragment);
    else
        stages.fragmentOrigins.clear();
    return stages;
}

std::string withSourceLines(const std::string& log, const std::vector<std::string>& stageOrigins)
{
    // The first group takes the number of "0:12(", the second that of "0(12)". The word boundary
    // keeps the 0 from being the tail of a number such as 10.
    static const QRegularExpression reference(R"(\b0(?::(\d+)\(|\((\d+)\)))");
    const QString text = QString::fromStdString(log);
    QString result;
    int done = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool mesaForm = !match.captured(1).isEmpty();
        const int line = (mesaForm ? match.captured(1) : match.captured(2)).toInt();
        // A number too large for toInt comes back as 0 and is skipped here too. As done does not
        // move, the skipped reference is copied unchanged with the text around it.
        if (line < 1 || size_t(line) > stageOrigins.size() || stageOrigins[size_t(line - 1)].empty())
            continue;
        result += text.mid(done, match.capturedStart() - done);
        // The match of the first form includes the opening bracket, so it is put back: with origin
        // "a:4", "0:12(5)" becomes "a:4(5)" and "0(12)" becomes "a:4".
        result += QString::fromStdString(stageOrigins[size_t(line - 1)]) + (mesaForm ? "(" : "");
        done = match.capturedEnd();
    }
    result += text.mid(done);
    return result.toStdString();
}

} // namespace tav
