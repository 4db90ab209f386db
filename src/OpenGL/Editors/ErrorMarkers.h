#pragma once

// Compiler messages as per-line markers of the code editor.

#include "OpenGL/Gui/TextEditor.h"

#include <string>

namespace tav {

// The markers of a shader compiler's log: each non-empty line "head: message" whose head holds a
// decimal line number in parentheses ("0(12) : error ...") marks line number - `lineOffset` with
// the text after the first ':' (a later message for a line replaces an earlier one). Mesa's form
// "0:6(16): error: ..." (source, line, column in parentheses) marks line 6 with the text after
// "):". Lines without a readable number mark nothing. `lineOffset` is the number of lines the program put before the
// user's text.
TextEditor::ErrorMarkers errorMarkersFromLog(const std::string& log, int lineOffset);

} // namespace tav
