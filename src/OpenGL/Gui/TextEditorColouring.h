#pragma once

// Token colours of the code editor: which palette entry each byte of a line takes under a
// language definition.

#include "OpenGL/Gui/TextEditor.h"

#include <string>
#include <vector>

// Scans one line. `inBlockComment` says whether a block comment is open where the line starts and
// is left saying whether one is open where it ends; `colours` receives one entry per byte.
void colourLine(const std::string& line, const TextEditor::LanguageDefinition& language, bool& inBlockComment,
                std::vector<TextEditor::PaletteIndex>& colours);
