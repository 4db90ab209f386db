/*
 * Draws a code editor in a child window and turns the frame's keys, typed characters and mouse
 * into operations on the text buffer. render drives it: the keyboard if the child has the focus,
 * then the mouse, then draw, so the picture already shows this frame's input. The user's edits
 * report through edited, which collects them in textChanged; render resets that flag at its start,
 * so it is to be read after render and before the next one.
 */
#include "OpenGL/Gui/TextEditor.h"

#include "OpenGL/Gui/GuiState.h"

#include <imgui_internal.h>

#include <array>

namespace {

// One colour per PaletteIndex, in the order of the enum. The bytes are alpha, blue, green, red
// from the top, so 0xFFD69C56 has red 56 and blue D6. A missing last entry would still compile and
// be fully transparent.
constexpr std::array<ImU32, size_t(TextEditor::PaletteIndex::Count)> PALETTE = {
    0xFFE0E0E0, // default
    0xFFD69C56, // keyword
    0xFF00FF00, // number
    0xFF7070E0, // string
    0xFF70A0E0, // character literal
    0xFFFFFFFF, // punctuation
    0xFF408080, // preprocessor
    0xFFAAAAAA, // identifier
    0xFF9BC64D, // known identifier
    0xFF206020, // comment
    0xFF406020, // block comment
};

// IsKeyPressed repeats by default, so a held key keeps moving, deleting or undoing.
bool keyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

} // namespace

ImU32 TextEditor::colour(PaletteIndex index) { return PALETTE[size_t(index)]; }

void TextEditor::setText(const std::string& text) { buffer.setText(text); }

void TextEditor::setLanguageDefinition(const LanguageDefinition& definition)
{
    language = definition;
    // The largest 64-bit value serves as a version the buffer does not reach, so colours made for
    // the previous language count as out of date.
    colouredVersion = ~uint64_t(0);
}

void TextEditor::edited(bool changed)
{
    // Several edits can happen in one frame, so a later one that changes nothing must not erase an
    // earlier change.
    textChanged = textChanged || changed;
    cursorMoved = true;
}

void TextEditor::copy() const
{
    if (buffer.hasSelection())
        ImGui::SetClipboardText(buffer.selectedText().c_str());
}

void TextEditor::cut()
{
    // Checked before the copy, so cutting in a read-only text leaves the clipboard as it was.
    if (buffer.readOnly)
        return;
    copy();
    edited(buffer.deleteSelection());
}

void TextEditor::paste()
{
    const char* clipboard = ImGui::GetClipboardText();
    if (clipboard && *clipboard)
        edited(buffer.insert(clipboard));
}

void TextEditor::undo() { edited(buffer.undo()); }

void TextEditor::redo() { edited(buffer.redo()); }

void TextEditor::handleKeyboard()
{
    ImGuiIO& io = ImGui::GetIO();
    io.WantCaptureKeyboard = true;
    io.WantTextInput = true;
    // With the macOS behaviour on, the Command key takes the role of Ctrl in the shortcuts.
    const bool ctrl = io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl;
    const bool shift = io.KeyShift;
    const bool alt = io.KeyAlt;
    // A page is one line less than fits, so a line of context remains: a height of 400 with lines
    // of 16 gives 24. The inner limit prevents a division by zero, and the outer one keeps a very
    // low window moving by a line.
    const int page = std::max(1, int(ImGui::GetWindowHeight() / std::max(1.0f, lineHeight)) - 1);
    // The chain handles at most one key a frame, the first that matches. Shift turns undo into
    // redo here and is handed to the movement calls below.
    if (ctrl && !alt && keyPressed(ImGuiKey_Z))
        shift ? redo() : undo();
    else if (ctrl && !alt && keyPressed(ImGuiKey_Y))
        redo();
    else if (ctrl && !alt && keyPressed(ImGuiKey_A))
        buffer.selectAll();
    else if (ctrl && !alt && keyPressed(ImGuiKey_C))
        copy();
    else if (ctrl && !alt && keyPressed(ImGuiKey_X))
        cut();
    else if (ctrl && !alt && keyPressed(ImGuiKey_V))
        paste();
    else if (keyPressed(ImGuiKey_UpArrow))
        buffer.moveLines(-1, shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_DownArrow))
        buffer.moveLines(1, shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_PageUp))
        buffer.moveLines(-page, shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_PageDown))
        buffer.moveLines(page, shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_LeftArrow))
        buffer.moveLeft(shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_RightArrow))
        buffer.moveRight(shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_Home))
        buffer.moveHome(shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_End))
        buffer.moveEnd(shift), cursorMoved = true;
    else if (keyPressed(ImGuiKey_Delete))
        edited(buffer.deleteForward());
    else if (keyPressed(ImGuiKey_Backspace))
        edited(buffer.backspace());
    else if (keyPressed(ImGuiKey_Enter) || keyPressed(ImGuiKey_KeyPadEnter))
        edited(buffer.newLine(language.autoIndentation));
    else if (keyPressed(ImGuiKey_Tab))
        edited(buffer.insert("\t"));

    // Runs in addition to the key chain. Control characters are dropped because Enter, Tab and
    // Backspace were handled there and would otherwise act twice; with Ctrl or Alt down, nothing
    // is typed, so a shortcut leaves no letter behind.
    if (!ctrl && !alt) {
        std::string typed;
        for (const ImWchar character : io.InputQueueCharacters) {
            // Room for the four bytes of the longest UTF-8 sequence and the closing zero.
            char utf8[5];
            if (character >= 32 && character != 127)
                typed += ImTextCharToUtf8(utf8, character);
        }
        if (!typed.empty())
            edited(buffer.insert(typed));
    }
    // The characters are this editor's: no other widget of the frame types them again.
    io.InputQueueCharacters.resize(0);
}

void TextEditor::handleMouse(ImVec2 origin)
{
    // Tested first and without regard to hovering, so a release outside the editor also ends the
    // selection.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        selectingWithMouse = false;
    // A click on a scroll bar scrolls; only one on the text places the cursor.
    if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        buffer.setCursor(positionAt(ImGui::GetMousePos(), origin), ImGui::GetIO().KeyShift);
        selectingWithMouse = true;
    } else if (selectingWithMouse && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // Needs no hovering, so a drag that began on the text goes on selecting after the pointer
        // leaves the editor.
        buffer.setCursor(positionAt(ImGui::GetMousePos(), origin), true);
        cursorMoved = true;
    }
}

void TextEditor::render(const char* title, ImVec2 size, bool border)
{
    // Set whether or not the editor has the focus; guiTextInputActive weighs it against the active
    // item.
    tav::gCodeEditorTyping = true;
    textChanged = false;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetColorU32(ImGuiCol_WindowBg));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::BeginChild(title, size, border,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysHorizontalScrollbar |
                          ImGuiWindowFlags_NoMove);
    if (ImGui::IsWindowFocused())
        handleKeyboard();
    // Read inside the child, where it includes the scroll offset. The mouse and the drawing share
    // this origin, so a click lands on the character shown under it.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    handleMouse(origin);
    draw(origin);
    // EndChild must follow BeginChild whatever that returned, which is why its result is not
    // tested.
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}
