#pragma once

#include <string>
#include <vector>

namespace tav {

// The two stage texts of a program, ready for glShaderSource.
struct ShaderStages {
    std::string vertex;
    std::string fragment;                   // empty: a vertex-only program
    std::vector<std::string> vertexOutputs; // names declared by vertex lines beginning "out "
    // With traced origins: where each stage line came from, index = GL line number - 1; empty for
    // the version and define lines.
    std::vector<std::string> vertexOrigins;
    std::vector<std::string> fragmentOrigins;
    // Include files that did not open, per stage (0 vertex, 1 fragment), in text order.
    std::vector<std::string> missingIncludes[2];
};

// Splits one program text into its stages.
//  - A line containing "#define VERTEX_SHADER" switches to the vertex stage (tested first), one
//    containing "#define FRAGMENT_SHADER" to the fragment stage; marker lines and lines before the
//    first marker are dropped. Empty lines stay, so that the compiler's line numbers are the lines
//    of the text the user wrote.
//  - A line containing "#include" is replaced by the named file's content (name between the first
//    and last double quote; resource paths ":/" work); a file that does not open leaves the line.
//    Included content is not scanned again.
//  - Each stage gets "#define NAME" lines from its define list (white-space separated) in front,
//    and "#version 400 core" before those unless the stage already contains "#version".
// `textOrigins`, when given, names the origin of each line of `text`; the stage origins are then
// filled, included lines named by their file and line.
ShaderStages buildShaderStages(const std::string& text, const std::string& vertDefs, const std::string& fragDefs,
                               const std::vector<std::string>* textOrigins = nullptr);

// A GL info log with its references to stage lines ("0:12(5):" or "0(12) :") replaced by the
// origins of those lines; references without a known origin stay as they are.
std::string withSourceLines(const std::string& log, const std::vector<std::string>& stageOrigins);

} // namespace tav
