#pragma once

// The editing model of the code editor, apart from its drawing: the text as lines, the cursor with
// its selection anchor, and the undo history of the user's edits. A column is a byte offset into
// its line's UTF-8 text and always lies on the first byte of a character.

#include <cstdint>
#include <string>
#include <vector>

struct TextPosition {
    int line = 0;
    int column = 0;

    bool operator==(const TextPosition& other) const { return line == other.line && column == other.column; }
    bool operator!=(const TextPosition& other) const { return !(*this == other); }
    bool operator<(const TextPosition& other) const
    {
        return line < other.line || (line == other.line && column < other.column);
    }
};

class TextEditorBuffer {
public:
    TextEditorBuffer();

    // Replaces the whole text: the cursor goes to the start, the selection and the history are
    // dropped. Not an edit: it can be neither undone nor refused by `readOnly`.
    void setText(const std::string& text);
    // The lines joined by "\n": exactly the text last set, with the edits made since.
    std::string text() const;
    const std::vector<std::string>& lines() const { return textLines; }
    // Counts every change of the text, edits, undo, redo and setText alike.
    uint64_t version() const { return changes; }

    TextPosition cursor() const { return cursorAt; }
    // Moves the cursor to the nearest valid position; with `select` the selection runs from the
    // anchor to it, otherwise the anchor follows and nothing is selected.
    void setCursor(TextPosition position, bool select = false);
    void setSelection(TextPosition anchor, TextPosition cursor);
    void selectAll();
    bool hasSelection() const { return anchor != cursorAt; }
    TextPosition selectionStart() const { return anchor < cursorAt ? anchor : cursorAt; }
    TextPosition selectionEnd() const { return anchor < cursorAt ? cursorAt : anchor; }
    std::string selectedText() const;

    void moveLeft(bool select);
    void moveRight(bool select);
    // By `count` lines, down for a positive count, keeping the column where the line allows.
    void moveLines(int count, bool select);
    void moveHome(bool select);
    void moveEnd(bool select);

    // The edits: each replaces the selection where there is one and is one step of the history.
    // A read-only buffer refuses them; each answers whether the text changed.
    bool insert(const std::string& text);
    // A line break; with `autoIndent` the new line starts with the white space that leads the
    // line it breaks.
    bool newLine(bool autoIndent);
    bool backspace();
    bool deleteForward();
    bool deleteSelection();

    bool canUndo() const { return !readOnly && historyIndex > 0; }
    bool canRedo() const { return !readOnly && historyIndex < history.size(); }
    bool undo();
    bool redo();

    bool readOnly = false;

private:
    struct Edit {
        TextPosition start;
        std::string removed;
        std::string inserted;
        TextPosition cursorBefore;
        TextPosition anchorBefore;
    };

    TextPosition clamped(TextPosition position) const;
    TextPosition previousCharacter(TextPosition position) const;
    TextPosition nextCharacter(TextPosition position) const;
    std::string textBetween(TextPosition start, TextPosition end) const;
    // The position just after `text` when it is written at `start`.
    static TextPosition endOf(TextPosition start, const std::string& text);
    void replace(TextPosition start, TextPosition end, const std::string& text);
    bool edit(TextPosition start, TextPosition end, const std::string& text);

    std::vector<std::string> textLines;
    TextPosition cursorAt;
    TextPosition anchor;
    std::vector<Edit> history;
    size_t historyIndex = 0;
    uint64_t changes = 0;
};
