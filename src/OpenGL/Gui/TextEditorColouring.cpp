/*
 * Splits a line into tokens from left to right and paints the bytes of each token with one palette
 * entry. colourLine() picks the branch by the first byte of the token, lets the helpers find where
 * it ends, and continues there. The block comment flag is the one state carried between lines, so
 * a text must be scanned from its first line downwards.
 */
#include "OpenGL/Gui/TextEditorColouring.h"

#include <algorithm>
#include <cctype>

namespace {

using Palette = TextEditor::PaletteIndex;

// An empty prefix means the language has no such marker. It must not match: an empty comment start
// would match at any byte and, having no length, keep the scan in place.
bool opensAt(const std::string& line, size_t at, const std::string& prefix)
{
    return !prefix.empty() && line.compare(at, prefix.size(), prefix) == 0;
}

// The cast matters because the character functions are undefined for negative values, which a
// plain char can hold for UTF-8 bytes.
bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string lowerCased(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return word;
}

Palette wordColour(const std::string& word, const TextEditor::LanguageDefinition& language)
{
    // Without case sensitivity the word is looked up in lower case, so the tables of such a
    // language must hold lower-case entries.
    const std::string key = language.caseSensitive ? word : lowerCased(word);
    if (language.keywords.count(key))
        return Palette::Keyword;
    if (language.identifiers.count(key))
        return Palette::KnownIdentifier;
    return Palette::Identifier;
}

// The end of a quoted literal opened at `at`, past its closing quote or at the line's end.
size_t literalEnd(const std::string& line, size_t at)
{
    const char quote = line[at];
    size_t i = at + 1;
    // A backslash skips the byte after it, so an escaped quote does not close the literal. A
    // backslash at the line's end carries i past the end, hence the limit on the result.
    while (i < line.size() && line[i] != quote)
        i += line[i] == '\\' ? 2 : 1;
    return std::min(i + 1, line.size());
}

size_t numberEnd(const std::string& line, size_t at)
{
    size_t i = at;
    // Letters and dots are taken along, which keeps 0x1Fu and 1.5f whole; a sign ends the number.
    while (i < line.size() && (identifierPart(line[i]) || line[i] == '.'))
        ++i;
    return i;
}

} // namespace

void colourLine(const std::string& line, const TextEditor::LanguageDefinition& language, bool& inBlockComment,
                std::vector<Palette>& colours)
{
    colours.assign(line.size(), Palette::Default);
    const size_t firstVisible = line.find_first_not_of(" \t");
    const bool preprocessor = firstVisible != std::string::npos && line[firstVisible] == '#';
    size_t i = 0;
    while (i < line.size()) {
        // One byte is the least a pass consumes, which guarantees progress in the branches that
        // set no end.
        size_t end = i + 1;
        Palette colour = Palette::Default;
        if (inBlockComment) {
            const size_t close = language.commentEnd.empty() ? std::string::npos : line.find(language.commentEnd, i);
            inBlockComment = close == std::string::npos;
            end = inBlockComment ? line.size() : close + language.commentEnd.size();
            colour = Palette::MultiLineComment;
        } else if (opensAt(line, i, language.singleLineComment)) {
            end = line.size();
            colour = Palette::Comment;
        } else if (opensAt(line, i, language.commentStart)) {
            inBlockComment = true;
            end = i + language.commentStart.size();
            colour = Palette::MultiLineComment;
        } else if (preprocessor) {
            colour = Palette::Preprocessor;
        } else if (line[i] == '"' || line[i] == '\'') {
            end = literalEnd(line, i);
            colour = line[i] == '"' ? Palette::String : Palette::CharLiteral;
        } else if (std::isdigit(static_cast<unsigned char>(line[i])) ||
                   (line[i] == '.' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            end = numberEnd(line, i);
            colour = Palette::Number;
        } else if (identifierStart(line[i])) {
            end = i;
            while (end < line.size() && identifierPart(line[end]))
                ++end;
            colour = wordColour(line.substr(i, end - i), language);
        } else if (std::ispunct(static_cast<unsigned char>(line[i]))) {
            colour = Palette::Punctuation;
        }
        std::fill(colours.begin() + long(i), colours.begin() + long(end), colour);
        i = end;
    }
}
