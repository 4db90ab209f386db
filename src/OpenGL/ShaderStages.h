#pragma once

#include <string>
#include <vector>

namespace tav {

// The two stage texts of a program, ready for glShaderSource.
struct ShaderStages {
    std::string vertex;
    std::string fragment;                   // empty: a vertex-only program
    std::vector<std::string> vertexOutputs; // names declared by vertex lines beginning "out "
};

// Splits one program text into its stages.
//  - A line containing "#define VERTEX_SHADER" switches to the vertex stage (tested first), one
//    containing "#define FRAGMENT_SHADER" to the fragment stage; marker lines, lines before the
//    first marker and empty lines are dropped (lines of blanks stay).
//  - A line containing "#include" is replaced by the named file's content (name between the first
//    and last double quote; resource paths ":/" work); a file that does not open leaves the line.
//    Included content is not scanned again.
//  - Each stage gets "#define NAME" lines from its define list (white-space separated) in front,
//    and "#version 400 core" before those unless the stage already contains "#version".
ShaderStages buildShaderStages(const std::string& text, const std::string& vertDefs, const std::string& fragDefs);

} // namespace tav
