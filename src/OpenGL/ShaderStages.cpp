/*
 * Splits one combined shader text into separate vertex and fragment sources. buildShaderStages()
 * walks the lines once: a marker line switches the section, and other lines are added to the
 * current section with includes expanded. Lines before the first marker are dropped. Defines and,
 * where needed, a version line are then put in front.
 */
#include "OpenGL/ShaderStages.h"

#include <QFile>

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

// Takes what lies between the first and last quote; with a single quote the rest of the line, with
// none the whole line.
std::string includeName(const std::string& line)
{
    const size_t first = line.find('"');
    if (first == std::string::npos)
        return line;
    const size_t last = line.rfind('"');
    if (last == first)
        return line.substr(first + 1);
    return line.substr(first + 1, last - first - 1);
}

// The line as it enters its stage: an include's whole content, or the line itself.
std::string stageLine(const std::string& line)
{
    // Included content is inserted as it is: nested includes are not expanded and markers inside
    // it do not switch the section. If the file cannot be opened, the directive line itself is
    // kept.
    if (contains(line, "#include")) {
        QFile file(QString::fromStdString(includeName(line)));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return file.readAll().toStdString() + "\n";
    }
    return line + "\n";
}

// "out vec3 vNormal;" names vNormal; "out " alone names nothing.
void collectVertexOutput(const std::string& line, std::vector<std::string>& names)
{
    if (line.compare(0, 4, "out ") != 0)
        return;
    std::string name = line.substr(line.rfind(' ') + 1);
    if (name.empty())
        return;
    // Drops the last character, which is expected to be the semicolon.
    name.pop_back();
    names.push_back(name);
}

std::string defineLines(const std::string& defines)
{
    std::istringstream in(defines);
    std::string lines;
    // Names are split at white space, so "A B" gives two defines.
    for (std::string name; in >> name;)
        lines += "#define " + name + "\n";
    return lines;
}

std::string withVersion(const std::string& stage)
{
    return contains(stage, "#version") ? stage : "#version 400 core\n" + stage;
}

} // namespace

ShaderStages buildShaderStages(const std::string& text, const std::string& vertDefs, const std::string& fragDefs)
{
    ShaderStages stages;
    std::string vertexLines, fragmentLines;
    Section section = Section::None;
    for (const std::string& line : splitLines(text)) {
        // Skipped lines are not copied, so line numbers in a compile log count the stage's own
        // lines, not those of the input text.
        if (line.empty())
            continue;
        if (contains(line, "#define VERTEX_SHADER")) {
            section = Section::Vertex;
        } else if (contains(line, "#define FRAGMENT_SHADER")) {
            section = Section::Fragment;
        } else if (section == Section::Vertex) {
            vertexLines += stageLine(line);
            collectVertexOutput(line, stages.vertexOutputs);
        } else if (section == Section::Fragment) {
            fragmentLines += stageLine(line);
        }
    }
    stages.vertex = withVersion(defineLines(vertDefs) + vertexLines);
    const std::string fragment = defineLines(fragDefs) + fragmentLines;
    // An empty fragment source is how Shader::compileStages() recognises a vertex-only program.
    // Fragment defines alone are enough to make it non-empty.
    if (!fragment.empty())
        stages.fragment = withVersion(fragment);
    return stages;
}

} // namespace tav
