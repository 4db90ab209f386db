#pragma once

// How the GUI's code windows keep a program-wide code editor in step with a text the program owns,
// the common include bound that way in the "EDIT" window, and the width handle of the side windows
// that hold them.

#include "OpenGL/Gui/TextEditor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

// The source needs no reload into the editor: the two are identical, or the editor's text is the
// source with one more line break at its end.
bool editorShowsSource(const std::string& source, const std::string& editorText);

// What a window asks of its editor each frame.
struct CodeEditorBinding {
    bool readOnly = true;
    // Replaced every frame when given; left as they are without.
    const TextEditor::ErrorMarkers* errorMarkers = nullptr;
    int lineNumberOffset = 0;
    int gutterLineCount = 0;
};

// One program-wide code editor and whether it still waits for its first use.
struct SharedCodeEditor {
    std::unique_ptr<TextEditor> editor;
    bool firstUse = true;
};

// Binds `source` to the editor for one frame and draws it as `id`, filling the space left: created
// and set up on first use, reloaded only when it no longer shows the source. An editable binding
// writes the user's edit of this frame back into `source` and answers true; a read-only one
// answers false.
bool bindCodeEditor(SharedCodeEditor& shared, std::string& source, const char* id, const CodeEditorBinding& binding,
                    const TextEditor::LanguageDefinition& language);

// Binds common include `index` (editable, no error markers, plain numbering) to the editor drawn
// as "##Common"; an edit replaces the include's text and asks every program that uses it to
// recompile. False, drawing nothing, when `index` names no common include, as after a delete or a
// load replaced them: the window closes.
bool editCommonInclude(SharedCodeEditor& shared, int32_t index, const TextEditor::LanguageDefinition& language);

// The width of a side window after one frame of its handle: a click starts a drag, a released
// button ends it; while dragging, the horizontal mouse movement widens a window anchored at the
// left edge and narrows one anchored at the right edge.
struct WidthHandle {
    float width = 0;
    bool dragging = false;
};
void updateWidthHandle(WidthHandle& handle, bool clicked, bool mouseDown, float mouseMovementX, bool anchoredLeft);
// Before the window is placed: at most the GUI's width.
inline float clampedWindowWidth(float width, float guiWidth) { return width < guiWidth ? width : guiWidth; }

} // namespace tav
