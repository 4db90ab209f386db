/*
 * Keeps the text as a vector of lines and sends the user's changes along one path: the edit
 * methods work out a range and its replacement, edit() records the step, and replace() alters the
 * lines. Undo and redo call replace() directly with the recorded strings exchanged, so they add no
 * step of their own. Apart from the reset in setText(), cursor and anchor are stored through
 * clamped(), which lets the other methods index textLines with them unchecked.
 */
#include "OpenGL/Gui/TextEditorBuffer.h"

#include <algorithm>

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

// Starts with one empty line, because text(), clamped() and the cursor's line index rely on
// textLines never being empty.
TextEditorBuffer::TextEditorBuffer()
    : textLines(1)
{
}

void TextEditorBuffer::setText(const std::string& text)
{
    textLines.assign(1, std::string());
    // A break at the very end still opens a line: "a\n" becomes "a" and "", which text() joins
    // back to "a\n".
    for (const char c : text) {
        if (c == '\n')
            textLines.emplace_back();
        else
            textLines.back() += c;
    }
    cursorAt = anchor = TextPosition();
    history.clear();
    historyIndex = 0;
    ++changes;
}

std::string TextEditorBuffer::text() const
{
    std::string joined = textLines.front();
    for (size_t i = 1; i < textLines.size(); ++i) {
        joined += '\n';
        joined += textLines[i];
    }
    return joined;
}

TextPosition TextEditorBuffer::clamped(TextPosition position) const
{
    position.line = std::clamp(position.line, 0, int(textLines.size()) - 1);
    const std::string& line = textLines[size_t(position.line)];
    position.column = std::clamp(position.column, 0, int(line.size()));
    // A column inside a multi-byte character steps back to its first byte: where a line holds one
    // two-byte character, column 1 becomes 0. The line's end is a valid column and stays.
    while (position.column > 0 && position.column < int(line.size()) && continuationByte(line[size_t(position.column)]))
        --position.column;
    return position;
}

void TextEditorBuffer::setCursor(TextPosition position, bool select)
{
    cursorAt = clamped(position);
    if (!select)
        anchor = cursorAt;
}

void TextEditorBuffer::setSelection(TextPosition from, TextPosition to)
{
    anchor = clamped(from);
    cursorAt = clamped(to);
}

void TextEditorBuffer::selectAll()
{
    setSelection(TextPosition(), TextPosition{int(textLines.size()) - 1, int(textLines.back().size())});
}

std::string TextEditorBuffer::selectedText() const { return textBetween(selectionStart(), selectionEnd()); }

// Expects a clamped position. At the start of the text it returns the position unchanged, which
// edit() sees as an empty range, so a backspace there reports no change.
TextPosition TextEditorBuffer::previousCharacter(TextPosition position) const
{
    if (position.column == 0)
        return position.line == 0 ? position
                                  : TextPosition{position.line - 1, int(textLines[size_t(position.line - 1)].size())};
    const std::string& line = textLines[size_t(position.line)];
    do
        --position.column;
    while (position.column > 0 && continuationByte(line[size_t(position.column)]));
    return position;
}

TextPosition TextEditorBuffer::nextCharacter(TextPosition position) const
{
    const std::string& line = textLines[size_t(position.line)];
    if (position.column >= int(line.size()))
        return position.line + 1 < int(textLines.size()) ? TextPosition{position.line + 1, 0} : position;
    do
        ++position.column;
    while (position.column < int(line.size()) && continuationByte(line[size_t(position.column)]));
    return position;
}

void TextEditorBuffer::moveLeft(bool select)
{
    // With a selection, a plain move collapses it onto its start instead of stepping one character
    // further.
    if (hasSelection() && !select)
        setCursor(selectionStart());
    else
        setCursor(previousCharacter(cursorAt), select);
}

void TextEditorBuffer::moveRight(bool select)
{
    if (hasSelection() && !select)
        setCursor(selectionEnd());
    else
        setCursor(nextCharacter(cursorAt), select);
}

void TextEditorBuffer::moveLines(int count, bool select)
{
    setCursor(TextPosition{cursorAt.line + count, cursorAt.column}, select);
}

void TextEditorBuffer::moveHome(bool select) { setCursor(TextPosition{cursorAt.line, 0}, select); }

void TextEditorBuffer::moveEnd(bool select)
{
    setCursor(TextPosition{cursorAt.line, int(textLines[size_t(cursorAt.line)].size())}, select);
}

std::string TextEditorBuffer::textBetween(TextPosition start, TextPosition end) const
{
    if (start.line == end.line)
        return textLines[size_t(start.line)].substr(size_t(start.column), size_t(end.column - start.column));
    std::string between = textLines[size_t(start.line)].substr(size_t(start.column));
    for (int line = start.line + 1; line < end.line; ++line)
        between += '\n' + textLines[size_t(line)];
    between += '\n' + textLines[size_t(end.line)].substr(0, size_t(end.column));
    return between;
}

TextPosition TextEditorBuffer::endOf(TextPosition start, const std::string& text)
{
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string::npos)
        return TextPosition{start.line, start.column + int(text.size())};
    const int breaks = int(std::count(text.begin(), text.end(), '\n'));
    return TextPosition{start.line + breaks, int(text.size() - lastBreak - 1)};
}

void TextEditorBuffer::replace(TextPosition start, TextPosition end, const std::string& text)
{
    // Copied before the cut below, which would destroy it when start and end share a line.
    const std::string tail = textLines[size_t(end.line)].substr(size_t(end.column));
    textLines[size_t(start.line)].resize(size_t(start.column));
    textLines.erase(textLines.begin() + start.line + 1, textLines.begin() + end.line + 1);
    int line = start.line;
    for (const char c : text) {
        if (c == '\n')
            textLines.insert(textLines.begin() + ++line, std::string());
        else
            textLines[size_t(line)] += c;
    }
    textLines[size_t(line)] += tail;
    ++changes;
}

bool TextEditorBuffer::edit(TextPosition start, TextPosition end, const std::string& text)
{
    if (readOnly || (start == end && text.empty()))
        return false;
    // Taken before replace(), while the removed text and the old cursor and anchor still exist.
    Edit step{start, textBetween(start, end), text, cursorAt, anchor};
    replace(start, end, text);
    setCursor(endOf(start, text));
    // An edit after some undos drops the steps that could be redone: with five steps and
    // historyIndex at 3, the last two go.
    history.resize(historyIndex);
    history.push_back(std::move(step));
    ++historyIndex;
    return true;
}

bool TextEditorBuffer::insert(const std::string& text) { return edit(selectionStart(), selectionEnd(), text); }

bool TextEditorBuffer::newLine(bool autoIndent)
{
    std::string lineBreak = "\n";
    if (autoIndent) {
        const std::string& line = textLines[size_t(selectionStart().line)];
        // The column limits the indent to white space left of the break, and also covers a blank
        // line, where the search returns npos. Breaking "    x" at column 2 copies two spaces, and
        // the two that move down restore the indent of four.
        const size_t indent = std::min(line.find_first_not_of(" \t"), size_t(selectionStart().column));
        lineBreak += line.substr(0, indent);
    }
    return insert(lineBreak);
}

bool TextEditorBuffer::backspace()
{
    if (hasSelection())
        return deleteSelection();
    return edit(previousCharacter(cursorAt), cursorAt, std::string());
}

bool TextEditorBuffer::deleteForward()
{
    if (hasSelection())
        return deleteSelection();
    return edit(cursorAt, nextCharacter(cursorAt), std::string());
}

bool TextEditorBuffer::deleteSelection() { return edit(selectionStart(), selectionEnd(), std::string()); }

bool TextEditorBuffer::undo()
{
    if (!canUndo())
        return false;
    const Edit& step = history[--historyIndex];
    replace(step.start, endOf(step.start, step.inserted), step.removed);
    // Follows replace(), since the old positions are clamped against the restored lines.
    setSelection(step.anchorBefore, step.cursorBefore);
    return true;
}

bool TextEditorBuffer::redo()
{
    if (!canRedo())
        return false;
    const Edit& step = history[historyIndex++];
    replace(step.start, endOf(step.start, step.removed), step.inserted);
    setCursor(endOf(step.start, step.inserted));
    return true;
}
