// Token colours of the code editor's lines: comments that span lines, preprocessor lines,
// literals, numbers and the words of the language.

#include "OpenGL/Gui/TextEditorColouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Palette = TextEditor::PaletteIndex;

// Colours four lines in one pass, then compares chosen tokens byte by byte with the colour each
// should have.
TEST(TextEditorColouringTest, EachTokenTakesItsColourAndABlockCommentSpansLines)
{
    struct Token {
        int line;
        const char* text;
        Palette colour;
    };
    const std::vector<std::string> lines = {"#define N 2", "/* open", "still */ float x = 1.5; // done",
                                            "s = \"a // b\"; c = 'q'; sin(x);"};
    const Token tokens[] = {
        {0, "#define N 2", Palette::Preprocessor}, {1, "/* open", Palette::MultiLineComment},
        {2, "still */", Palette::MultiLineComment}, {2, "float", Palette::Keyword},
        {2, "x", Palette::Identifier},              {2, "1.5", Palette::Number},
        {2, ";", Palette::Punctuation},            {2, "// done", Palette::Comment},
        {3, "\"a // b\"", Palette::String},         {3, "'q'", Palette::CharLiteral},
        {3, "sin", Palette::Identifier},
    };
    const TextEditor::LanguageDefinition& language = TextEditor::LanguageDefinition::CPlusPlus();
    std::vector<std::vector<Palette>> colours(lines.size());
    // The flag is both input and output of colourLine, so the lines must be coloured in order from
    // the top.
    bool inBlockComment = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        colourLine(lines[i], language, inBlockComment, colours[i]);
        EXPECT_EQ(inBlockComment, i == 1) << "after line " << i;
    }
    for (const Token& token : tokens) {
        const size_t at = lines[size_t(token.line)].find(token.text);
        ASSERT_NE(at, std::string::npos) << token.text;
        for (size_t c = at; c < at + std::string(token.text).size(); ++c)
            EXPECT_EQ(int(colours[size_t(token.line)][c]), int(token.colour)) << token.text << " byte " << c - at;
    }
    std::vector<Palette> known;
    colourLine("pow(a, b)", language, inBlockComment, known);
    // pow gets the known-identifier colour, while sin in the table above stays a plain identifier.
    EXPECT_EQ(int(known[0]), int(Palette::KnownIdentifier));
}

} // namespace
