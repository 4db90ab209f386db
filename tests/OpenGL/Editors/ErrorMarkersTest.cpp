// Compiler logs as the code editor's line markers, and the language the shader editors colour.

#include "OpenGL/Editors/ErrorMarkers.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Each case passes a log and an offset to errorMarkersFromLog and compares the whole returned map,
// so a marker too many fails a case just as a missing one does.
TEST(ErrorMarkersTest, EachLogLineWithAParenthesisedNumberMarksItsLine)
{
    struct Case {
        const char* name;
        std::string log;
        int offset;
        // Maps a line to the text after the colon, its leading space kept. An empty map means that
        // the log marks nothing.
        TextEditor::ErrorMarkers markers;
    };
    // The lowest int is paired with offset 5 because the subtraction would leave the int range;
    // such a line is expected to give no marker.
    const std::vector<Case> cases = {
        {"a driver's line", "0(12) : error C0000: syntax error", 0, {{12, " error C0000: syntax error"}}},
        {"no parentheses", "ERROR: 0:12: undeclared", 0, {}},
        {"the offset moves it up", "0(12) : error", 5, {{7, " error"}}},
        {"a later message replaces", "0(3) : first\n\n0(3) : second\n0(4) : other", 0, {{3, " second"}, {4, " other"}}},
        {"a number past the int range", "0(99999999999) : error", 0, {}},
        {"not a number", "0(x) : error", 0, {}},
        {"an empty message", "0(3) :", 0, {}},
        {"nothing before the colon", ": 0(3) error", 0, {}},
        {"the lowest int with an offset", "0(-2147483648) : error", 5, {}},
        // Mesa: source 0, line 6, column 16; the column is no line number.
        {"Mesa's form",
         "0:6(16): error: syntax error, unexpected '}'",
         0,
         {{6, " error: syntax error, unexpected '}'"}}},
        {"Mesa's form with an offset",
         "0:26(3): warning: unused\n0:27(1): error: x",
         20,
         {{6, " warning: unused"}, {7, " error: x"}}},
        {"Mesa's form without a message", "0:6(16):", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorMarkersFromLog(c.log, c.offset), c.markers) << c.name;
}

TEST(ErrorMarkersTest, TheShaderLanguageKnowsTheVectorTypesAndUniform)
{
    const TextEditor::LanguageDefinition& language = TextEditor::LanguageDefinition::CPlusPlus();
    // Comparing addresses shows that a second call returns the same object, not an equal copy.
    EXPECT_EQ(&language, &TextEditor::LanguageDefinition::CPlusPlus()) << "one shared definition";
    for (const char* keyword : {"vec2", "vec3", "vec4", "uniform", "for", "return", "const"})
        EXPECT_EQ(language.keywords.count(keyword), 1u) << keyword;
    EXPECT_EQ(language.keywords.count("vec5"), 0u);
    EXPECT_EQ(language.identifiers.at("abort"), "Built-in function");
    EXPECT_EQ(language.identifiers.at("unordered_set"), "Built-in function");
    EXPECT_EQ(language.commentStart + language.commentEnd + language.singleLineComment, "/**///");
    EXPECT_TRUE(language.caseSensitive);
    EXPECT_TRUE(language.autoIndentation);
}

} // namespace
} // namespace tav::test
