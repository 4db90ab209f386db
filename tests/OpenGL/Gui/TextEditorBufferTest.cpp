// The code editor's editing model: text round trips, typing, line breaks with their indent,
// deletion across lines and characters, selections, undo and redo, and the read-only refusal.

#include "OpenGL/Gui/TextEditorBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEditorBufferTest, TheTextSetIsTheTextGot)
{
    // The cases cover the empty text, a trailing line break, breaks with nothing between them, and
    // a mixed one whose "\r\n" must come back with its carriage return.
    for (const std::string text : {"", "a", "a\nb", "a\n", "\n\n", "\tx = 1;\r\n  y\n"}) {
        TextEditorBuffer buffer;
        buffer.setText(text);
        EXPECT_EQ(buffer.text(), text);
        EXPECT_EQ(buffer.cursor(), TextPosition()) << text;
        EXPECT_FALSE(buffer.canUndo()) << "setting the text is no edit";
    }
}

TEST(TextEditorBufferTest, EachEditIsUndoneAndRedoneAlone)
{
    TextEditorBuffer buffer;
    buffer.setText("\tif (x) {");
    buffer.moveEnd(false);
    struct Step {
        const char* name;
        bool (*apply)(TextEditorBuffer&);
        std::string after;
        TextPosition cursor;
    };
    // The steps build on one another, so their order matters: each `after` is the whole text once
    // that step has run on the previous result. Positions are line and column from zero, and a tab
    // counts as one column, so the break after "\tif (x) {" copies one tab and ends at {1, 1}.
    const Step steps[] = {
        {"a line break keeps the indent", [](TextEditorBuffer& b) { return b.newLine(true); }, "\tif (x) {\n\t", {1, 1}},
        {"typing", [](TextEditorBuffer& b) { return b.insert("y;"); }, "\tif (x) {\n\ty;", {1, 3}},
        {"backspace", [](TextEditorBuffer& b) { return b.backspace(); }, "\tif (x) {\n\ty", {1, 2}},
        {"a break without indent", [](TextEditorBuffer& b) { return b.newLine(false); }, "\tif (x) {\n\ty\n", {2, 0}},
        {"backspace joins lines", [](TextEditorBuffer& b) { return b.backspace(); }, "\tif (x) {\n\ty", {1, 2}},
    };
    // Entry 0 is the state before the first step, so entry i is the state after steps[i - 1].
    std::vector<std::string> texts = {buffer.text()};
    std::vector<TextPosition> cursors = {buffer.cursor()};
    for (const Step& step : steps) {
        EXPECT_TRUE(step.apply(buffer)) << step.name;
        EXPECT_EQ(buffer.text(), step.after) << step.name;
        EXPECT_EQ(buffer.cursor(), step.cursor) << step.name;
        texts.push_back(buffer.text());
        cursors.push_back(buffer.cursor());
    }
    // Stops at 1 because each pass compares with entry i - 1. Five steps give six entries and so
    // five undos; the next one must fail, since setText left nothing to undo.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(buffer.undo());
        EXPECT_EQ(buffer.text(), texts[i - 1]) << "undo of " << steps[i - 1].name;
        EXPECT_EQ(buffer.cursor(), cursors[i - 1]) << "undo of " << steps[i - 1].name;
    }
    EXPECT_FALSE(buffer.undo());
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(buffer.redo());
        EXPECT_EQ(buffer.text(), texts[i]) << "redo of " << steps[i - 1].name;
        EXPECT_EQ(buffer.cursor(), cursors[i]) << "redo of " << steps[i - 1].name;
    }
    EXPECT_FALSE(buffer.redo());
}

TEST(TextEditorBufferTest, ASelectionIsReplacedAndItsUndoSelectsItAgain)
{
    TextEditorBuffer buffer;
    buffer.setText("one\ntwo\nthree");
    buffer.setSelection({0, 1}, {2, 2});
    EXPECT_EQ(buffer.selectedText(), "ne\ntwo\nth");
    ASSERT_TRUE(buffer.insert("X\nY"));
    EXPECT_EQ(buffer.text(), "oX\nYree");
    EXPECT_EQ(buffer.cursor(), (TextPosition{1, 1}));
    EXPECT_FALSE(buffer.hasSelection());
    // A single undo takes back both the removal of the selection and the insertion.
    ASSERT_TRUE(buffer.undo());
    EXPECT_EQ(buffer.text(), "one\ntwo\nthree");
    EXPECT_EQ(buffer.selectedText(), "ne\ntwo\nth");
}

TEST(TextEditorBufferTest, ANewEditDropsTheRedoneSteps)
{
    TextEditorBuffer buffer;
    buffer.insert("a");
    buffer.insert("b");
    buffer.undo();
    // The history is now "a", "c", with "b" gone, so two undos empty the text.
    buffer.insert("c");
    EXPECT_FALSE(buffer.canRedo());
    EXPECT_EQ(buffer.text(), "ac");
    buffer.undo();
    buffer.undo();
    EXPECT_EQ(buffer.text(), "");
}

TEST(TextEditorBufferTest, DeletionAndMovesTakeWholeCharacters)
{
    TextEditorBuffer buffer;
    // Columns count bytes: "a" is at 0, the two-byte character at 1 and 2, "z" at 3, and the end
    // is 4.
    buffer.setText("a\xC3\xA9z");
    buffer.moveEnd(false);
    buffer.moveLeft(false);
    EXPECT_EQ(buffer.cursor(), (TextPosition{0, 3}));
    buffer.moveLeft(false);
    EXPECT_EQ(buffer.cursor(), (TextPosition{0, 1})) << "over the two bytes of one character";
    buffer.deleteForward();
    EXPECT_EQ(buffer.text(), "az");
    // Column 99 is far past the end of the two-byte line.
    buffer.setCursor({0, 99});
    buffer.insert("\xC3\xA9");
    buffer.backspace();
    EXPECT_EQ(buffer.text(), "az");
    buffer.setCursor({0, 2});
    buffer.deleteForward();
    EXPECT_EQ(buffer.text(), "az") << "nothing after the last character";
    EXPECT_EQ(buffer.cursor(), (TextPosition{0, 2}));
}

TEST(TextEditorBufferTest, AReadOnlyBufferRefusesEveryEdit)
{
    TextEditorBuffer buffer;
    // Made while still writable, so the undo refused below has a step it could have taken back.
    buffer.insert("ab");
    buffer.readOnly = true;
    // Between the two characters, so both backspace and deleteForward have something to delete and
    // their refusal comes from the flag alone.
    buffer.setCursor({0, 1});
    EXPECT_FALSE(buffer.insert("x"));
    EXPECT_FALSE(buffer.newLine(true));
    EXPECT_FALSE(buffer.backspace());
    EXPECT_FALSE(buffer.deleteForward());
    buffer.selectAll();
    EXPECT_FALSE(buffer.deleteSelection());
    EXPECT_FALSE(buffer.undo());
    EXPECT_EQ(buffer.text(), "ab");
    EXPECT_EQ(buffer.selectedText(), "ab") << "selecting stays possible";
}

} // namespace
