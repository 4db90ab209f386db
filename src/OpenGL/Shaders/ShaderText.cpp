/*
 * Prepares GLSL text in two ways: stripComments reduces code to bare statement lines, while
 * expandIncludes and removeBlankLines rework it line by line and keep the caller's line indices in
 * step through shiftLineMaps. Stripping depends on its order: line breaks are doubled, comments
 * cut out, then white space collapsed. Include expansion repeats single passes until no directive
 * is left, with one set of seen names shared by the passes.
 */
#include "OpenGL/Shaders/ShaderText.h"

#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace tav {

namespace {

// The text with every newline doubled and every carriage return made a newline, so that removing a
// line comment with its newline still leaves a line break. `lines` gets each character's input line.
std::string doubledLineBreaks(const std::string& text, std::vector<int>* lines)
{
    // With "a//x\nb" the doubled text is "a//x\n\nb", and cutting out "//x\n" leaves "a\nb". A
    // carriage return does not advance the line number, so "\r\n" gives three breaks but still
    // counts as one input line.
    std::string doubled;
    doubled.reserve(text.size() * 2);
    int line = 0;
    for (const char c : text) {
        const int copies = c == '\n' ? 2 : 1;
        doubled.append(size_t(copies), c == '\r' ? '\n' : c);
        if (lines)
            lines->insert(lines->end(), size_t(copies), line);
        if (c == '\n')
            ++line;
    }
    return doubled;
}

// The end (one past) of the comment opening at `at`.
size_t commentEnd(const std::string& text, size_t at, bool lineComment)
{
    const size_t close = lineComment ? text.find('\n', at + 2) : text.find("*/", at + 2);
    if (close == std::string::npos)
        return text.size();
    return close + (lineComment ? 1 : 2);
}

// Removes comments, always the one whose opener comes first. The text before a removed comment held
// no opener and does not end in "/" (that would have opened a line comment), so the search goes on
// where the comment was.
void removeComments(std::string& text, std::vector<int>* lines)
{
    size_t from = 0;
    for (;;) {
        const size_t line = text.find("//", from);
        const size_t block = text.find("/*", from);
        // npos is the largest size_t, so a missing opener loses to one that was found, and only
        // when both are missing does the loop end.
        const size_t at = std::min(line, block);
        if (at == std::string::npos)
            return;
        const size_t end = commentEnd(text, at, at == line);
        text.erase(at, end - at);
        if (lines)
            lines->erase(lines->begin() + std::ptrdiff_t(at), lines->begin() + std::ptrdiff_t(end));
        from = at;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool isBlankLine(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == ' ' || c == '\t'; });
}

void shiftLineMaps(LineMaps* lineMaps, int32_t from, int32_t by, bool inclusive)
{
    if (!lineMaps)
        return;
    for (std::vector<int32_t>& map : *lineMaps)
        for (int32_t& value : map)
            if (value > from || (inclusive && value == from))
                value += by;
}

// The marker is in upper case and has no "#", so the case-sensitive search for "#include" does not
// take it for a directive in the next pass.
QString includeMarker(const char* kind, const QString& name)
{
    return QString("// %1INCLUDE \"%2\"\n").arg(kind, name);
}

// One pass over the lines: every directive replaced by its include or removed.
QString expandOnce(const QString& text, QSet<QString>& seen, LineMaps* lineMaps)
{
    QString output;
    int32_t row = 0;
    for (const QString& line : text.split('\n')) {
        if (!line.contains("#include")) {
            output += line + "\n";
            ++row;
            continue;
        }
        const QString name = includedName(line);
        QString replacement;
        if (!name.isEmpty() && !seen.contains(name)) {
            // Recorded before the text is fetched, so an include that names itself, or one that
            // came back empty, is simply removed at its next mention. Without this, includes that
            // name each other would keep expandIncludes looping forever.
            seen.insert(name);
            const QString include =
                QString::fromStdString(ShaderIncludeManager::instance().getText(name.toStdString()));
            if (!include.isEmpty())
                replacement =
                    "\n" + includeMarker("BEGIN_", name) + "\n" + include + "\n\n" + includeMarker("END_", name) + "\n";
        }
        // The replacement takes k lines where the directive took one; row then names the next line.
        const int32_t k = int32_t(replacement.count('\n'));
        // The frame around an include holds seven newlines, so a text with one inner newline gives
        // k = 8 and later lines move down by 7. A directive that is removed gives k = 0 and moves
        // them up by one.
        shiftLineMaps(lineMaps, row, k - 1, false);
        row += k;
        output += replacement;
    }
    return output;
}

} // namespace

std::string stripComments(const std::string& text, std::vector<int>* sourceLines)
{
    std::vector<int> lines;
    std::vector<int>* tracked = sourceLines ? &lines : nullptr;
    std::string code = doubledLineBreaks(text, tracked);
    removeComments(code, tracked);
    if (sourceLines)
        sourceLines->clear();
    std::string result;
    std::string piece;
    size_t start = 0;
    for (size_t i = 0; i <= code.size(); ++i) {
        if (i < code.size() && code[i] != '\n')
            continue;
        piece.clear();
        int firstLine = -1;
        for (size_t j = start; j < i; ++j) {
            if (isBlank(code[j])) {
                if (!piece.empty() && piece.back() != ' ')
                    piece += ' ';
                continue;
            }
            if (piece.empty() && tracked)
                firstLine = lines[j];
            piece += code[j];
        }
        start = i + 1;
        if (!piece.empty() && piece.back() == ' ')
            piece.pop_back();
        if (piece.empty())
            continue;
        result += piece + "\n";
        if (sourceLines)
            sourceLines->push_back(firstLine);
    }
    return result;
}

QString includedName(const QString& line)
{
    if (!line.contains("#include"))
        return QString();
    const QStringList pieces = line.split('"', Qt::SkipEmptyParts);
    return pieces.size() > 1 ? pieces[1] : QString();
}

QString expandIncludes(const QString& text, LineMaps* lineMaps)
{
    QSet<QString> seen;
    QString expanded = text;
    while (expanded.contains("#include"))
        expanded = expandOnce(expanded, seen, lineMaps);
    return lineMaps ? removeBlankLines(expanded, lineMaps) : expanded;
}

QString removeBlankLines(const QString& text, LineMaps* lineMaps)
{
    QString output;
    int32_t in = 0, out = 0;
    bool previousBlank = true;
    for (const QString& line : text.split('\n')) {
        const bool blank = isBlankLine(line);
        if (!blank || !previousBlank) {
            // Indices from this line on are still in input numbering. They move to output
            // numbering here, and setting in to out keeps later shifts from counting the same gap
            // twice. For the lines "a", "", "", "b", the last arrives with in = 3 and out = 2, so
            // index 3 becomes 2.
            shiftLineMaps(lineMaps, in, out - in, true);
            in = out;
            output += (blank ? QString() : line) + "\n";
            ++out;
        }
        ++in;
        previousBlank = blank;
    }
    return output;
}

QString includeDirectives(const std::deque<std::string>& keys, bool expand)
{
    QString directives;
    for (const std::string& key : keys)
        if (!key.empty())
            directives += "#include \"" + QString::fromStdString(key) + "\"\n";
    if (expand)
        return expandIncludes(directives, nullptr);
    return directives.isEmpty() ? directives : "\n" + directives + "\n";
}

std::string firstLines(const std::string& text, int32_t count)
{
    std::string result;
    size_t start = 0;
    for (int32_t i = 0; count < 0 || i < count; ++i) {
        // After the last line, start is one past the size, which ends the loop. A closing newline
        // leaves start equal to the size, so "a\n" counts as two lines and gives "\na\n".
        if (start > text.size())
            break;
        const size_t end = std::min(text.find('\n', start), text.size());
        result += "\n" + text.substr(start, end - start);
        start = end + 1;
    }
    return result;
}

size_t textLinesEnd(const std::string& text, int lines)
{
    size_t end = 0;
    // A shorter text stops the loop at its end: for "a\nb", one line ends at 2 and five lines end
    // at 3. Zero or a negative number of lines gives 0.
    for (int i = 0; i < lines && end < text.size(); ++i) {
        const size_t lineBreak = text.find('\n', end);
        end = lineBreak == std::string::npos ? text.size() : lineBreak + 1;
    }
    return end;
}

} // namespace tav
