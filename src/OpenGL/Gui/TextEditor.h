#pragma once

// The code editor of the shader windows, drawn on the immediate-mode GUI: a text with cursor,
// selection, clipboard and undo (TextEditorBuffer), coloured by a language definition
// (TextEditorColouring), with compiler messages marked beside their lines.
//
// Sources: TextEditor.cpp (state and input), TextEditorDrawing.cpp (drawing),
// TextEditorLanguage.cpp (the shader language), TextEditorColouring.cpp (tokens).

#include "OpenGL/Gui/TextEditorBuffer.h"

#include <imgui.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TextEditor {
public:
    // Line number (1-based, in the editor's text) to the compiler message shown on that line.
    using ErrorMarkers = std::map<int, std::string>;

    struct LanguageDefinition {
        std::string name;
        std::unordered_set<std::string> keywords;
        // Identifiers coloured as known names, each with the text of its tooltip.
        std::unordered_map<std::string, std::string> identifiers;
        std::string commentStart, commentEnd, singleLineComment;
        bool caseSensitive = true;
        bool autoIndentation = true;

        // The C family with the GLSL vector types and "uniform" as keywords; built once, shared
        // by every shader editor.
        static const LanguageDefinition& CPlusPlus();
    };

    enum class PaletteIndex : uint8_t {
        Default,
        Keyword,
        Number,
        String,
        CharLiteral,
        Punctuation,
        Preprocessor,
        Identifier,
        KnownIdentifier,
        Comment,
        MultiLineComment,
        Count
    };
    // The packed colour of a palette entry as the GUI draws it.
    static ImU32 colour(PaletteIndex index);
    // The backgrounds of a marked line, of the selection, and the cursor's colour.
    static constexpr ImU32 ERROR_MARKER_COLOUR = 0x800020FF;
    static constexpr ImU32 SELECTION_COLOUR = 0x80A06020;
    static constexpr ImU32 CURSOR_COLOUR = 0xFFE0E0E0;
    static constexpr ImU32 LINE_NUMBER_COLOUR = 0xFF707000;

    void setText(const std::string& text);
    std::string text() const { return buffer.text(); }
    void setReadOnly(bool readOnly) { buffer.readOnly = readOnly; }
    bool isReadOnly() const { return buffer.readOnly; }
    void setLanguageDefinition(const LanguageDefinition& definition);
    void setErrorMarkers(const ErrorMarkers& markers) { errorMarkers = markers; }
    void setShowWhitespaces(bool show) { showWhitespaces = show; }
    // The lines of the full source before this text: the gutter shows offset + line, and so does
    // the error tooltip.
    void setLineNumberOffset(int offset) { lineNumberOffset = offset; }
    // The largest number the gutter must fit; 0 fits the text's own line count plus the offset.
    void setGutterLineCount(int count) { gutterLineCount = count; }

    TextPosition cursorPosition() const { return buffer.cursor(); }
    void setCursorPosition(TextPosition position) { buffer.setCursor(position); }
    void setSelection(TextPosition start, TextPosition end) { buffer.setSelection(start, end); }
    bool hasSelection() const { return buffer.hasSelection(); }
    std::string selectedText() const { return buffer.selectedText(); }

    // The user's edits, refused while read-only; each raises "changed" for the frame.
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const { return buffer.canUndo(); }
    bool canRedo() const { return buffer.canRedo(); }

    // Draws the editor as a child window of the given size (0 fills the space left) and takes the
    // frame's keyboard input while it has the focus. Raises gCodeEditorTyping.
    void render(const char* title, ImVec2 size = ImVec2(0, 0), bool border = false);
    // The text changed by the user in the frame drawn last (or since, through the calls above).
    bool isTextChanged() const { return textChanged; }

private:
    void handleKeyboard();
    void handleMouse(ImVec2 origin);
    void edited(bool changed);
    void draw(ImVec2 origin);
    void recolour();
    int gutterNumberLimit() const;
    // The x of a column from the line's start, tabs stopping every four spaces.
    float columnX(const std::string& line, int column) const;
    TextPosition positionAt(ImVec2 point, ImVec2 origin) const;
    void drawLine(ImDrawList* drawList, int line, ImVec2 lineStart) const;
    void drawErrorTooltip(int markedLine, const std::string& message) const;
    void scrollToCursor();

    TextEditorBuffer buffer;
    LanguageDefinition language;
    ErrorMarkers errorMarkers;
    int lineNumberOffset = 0;
    int gutterLineCount = 0;
    bool showWhitespaces = true;
    bool textChanged = false;
    bool selectingWithMouse = false;
    // The frame's input moved the cursor: the drawing scrolls it into view.
    bool cursorMoved = false;
    // Per-line colours and the widest line, rebuilt when the text or the language changes.
    std::vector<std::vector<PaletteIndex>> lineColours;
    float widestLine = 0;
    uint64_t colouredVersion = ~uint64_t(0);
    // Layout of the frame drawn last, for the mouse of the next one.
    float textStart = 0;
    float lineHeight = 0;
};
