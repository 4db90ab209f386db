/*
 * Pins the exact output of the text helpers with literal input and expected pairs, so a change in
 * spacing, letter case or line ends fails here; the tests share no state and run in any order.
 */
#include "TextHelpers.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(TextHelpersTest, CamelCaseToWords)
{
    // A run of capitals stays whole and its last capital opens the next word, so "SSRRays" gives
    // "SSR rays"; a word after a colon keeps its capital. The escaped literals are split before
    // "ber" because a hex escape would swallow "be" as further digits.
    for (const TextCase& c : {TextCase{"Sculpt : Move", "Sculpt : Move"}, TextCase{"ShowHandles", "Show handles"},
                              TextCase{"CSG Union", "CSG union"},
                              TextCase{"Instant Meshes: Auto", "Instant meshes: Auto"}, TextCase{"SSRRays", "SSR rays"},
                              TextCase{"   ", ""}, TextCase{"x", "X"}, TextCase{"  drawCurve  ", "Draw curve"},
                              // Capitals and small letters are told apart in Unicode, not in bytes.
                              TextCase{"\xC3\x9C"
                                       "berSicht",
                                       "\xC3\x9C"
                                       "ber sicht"}})
        EXPECT_EQ(camelCaseToWords(c.input), c.expected) << c.input;
}

TEST(TextHelpersTest, SplitCamelCase)
{
    EXPECT_EQ(splitCamelCase("SDFIterations", false), "SDF Iterations");
    EXPECT_EQ(splitCamelCase("rotateX", false), "rotate X");
    // A space already there is kept and another added, hence two.
    EXPECT_EQ(splitCamelCase("a b", false), "a  b");
    // With true, capitals in a run are parted too.
    EXPECT_EQ(splitCamelCase("SDFIterations", true), "S D F Iterations");
    EXPECT_EQ(splitCamelCase("", true), "");
}

TEST(TextHelpersTest, NamesCaseAndIncludeKeys)
{
    EXPECT_EQ(numberedName("File", 3, ""), "File3");
    EXPECT_EQ(numberedName("Layer ", -2, ".xml"), "Layer -2.xml");
    EXPECT_EQ(toUpperString(".tvs"), ".TVS");
    // Only ASCII letters change case; the two bytes of the accented capital stay as they are.
    EXPECT_EQ(toLowerString("Mesh.OBJ \xC3\x84"), "mesh.obj \xC3\x84");
    EXPECT_EQ(includeKey("Math.h", false), "Math.h");
    EXPECT_EQ(includeKey("Noise", true), "?Noise");
    // One leading mark is taken off, not all of them.
    EXPECT_EQ(includeNameFromKey("??a"), "?a");
    EXPECT_EQ(includeNameFromKey(""), "");
    EXPECT_EQ(includeNameFromKey("Math.h"), "Math.h");
}

TEST(TextHelpersTest, TrimTrailingWhitespace)
{
    // Blank lines at the end collapse into one final newline, which is added when absent, yet
    // empty input stays empty. A carriage return before the newline survives.
    for (const TextCase& c : {TextCase{"a \t\nb\n\n\n", "a\nb\n"}, TextCase{" \t\n \n", ""}, TextCase{"x", "x\n"},
                              TextCase{"a\r\n", "a\r\n"}, TextCase{"", ""}})
        EXPECT_EQ(trimTrailingWhitespaceStd(c.input), c.expected) << c.input;
}

} // namespace
} // namespace tav
