#pragma once

// Text preparation of GLSL code: comment stripping for the program registry, and the include
// expansion, blank-line removal and include directives of the code that users write. The
// functions that take line maps move every line index in them along with its line, so that
// compile errors can be traced back to the user's code section.

#include <QString>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tav {

// Lists of 0-based line indices into the text being transformed.
using LineMaps = std::vector<std::vector<int32_t>>;

// One statement line per line: comments removed (line comments through their newline, block
// comments through their "*/", an unterminated one to the end), white-space runs collapsed to one
// space, lines trimmed, empty lines dropped. Carriage returns count as line ends. `sourceLines`,
// when given, receives for each output line the 0-based input line it starts on.
std::string stripComments(const std::string& text, std::vector<int>* sourceLines = nullptr);

// What an "#include" line names: the text after its first quote up to the next, skipping empty
// pieces; empty for any other line.
QString includedName(const QString& line);

// Replaces each "#include" line by the text of the include it names (once per include and call,
// framed by begin and end marker lines); a line naming nothing readable, or an include already
// inserted, is removed. Includes inside included texts are expanded too. With line maps, the
// result also goes through removeBlankLines.
QString expandIncludes(const QString& text, LineMaps* lineMaps);

// Drops leading blank lines (empty or only spaces and tabs) and shrinks every run of blank lines to
// one empty line; every kept line ends with a newline.
QString removeBlankLines(const QString& text, LineMaps* lineMaps);

// One "#include \"key\"" line per non-empty key. With `expand`, the includes are expanded at once;
// otherwise a non-empty block gets a newline before and after.
QString includeDirectives(const std::deque<std::string>& keys, bool expand);

// A newline before each of the first `count` lines (all lines when negative).
std::string firstLines(const std::string& text, int32_t count);

// Where the first `lines` lines of the text end, their last line break included.
size_t textLinesEnd(const std::string& text, int lines);

} // namespace tav
