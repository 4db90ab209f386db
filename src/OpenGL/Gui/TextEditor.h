#pragma once

// The code editor of the shader windows, drawn on the immediate-mode GUI: the language it colours
// and the error markers it shows beside the lines.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
};
