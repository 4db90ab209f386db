// The code editor drawn in headless GUI frames: keys and characters edit it once it has the focus,
// the clipboard and undo work through their keys, a read-only editor refuses all of it, "changed"
// holds only in frames with an edit, the gutter numbers the lines from the offset and fits the
// gutter count, error markers draw their mark and tooltip, and the shader words take the keyword
// colour.

#include "OpenGL/Gui/GuiFrameFixture.h"

#include "OpenGL/Gui/TextEditor.h"
#include "OpenGL/Gui/GuiState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tav::test {
namespace {

// Where and in which colour the last frame drew a text, glyph by glyph.
struct DrawnText {
    ImVec2 position;
    ImU32 colour;
};

// Finds a text in the draw data without reading any pixels: each character is looked up in the
// font, and a run of quads with the same texture coordinates in the same order is the text. The
// result is the corner and colour of the first visible glyph, or nullopt when no run matches. A
// text also matches inside a longer one, and the first match wins, so search for something
// distinctive.
std::optional<DrawnText> drawnText(const std::string& text)
{
    // Texture coordinates belong to one font, so only text drawn with the first font of the atlas
    // can be found.
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::vector<const ImFontGlyph*> glyphs;
    for (const char c : text) {
        const ImFontGlyph* glyph = font->FindGlyph(ImWchar(c));
        if (glyph->Visible)
            glyphs.push_back(glyph);
    }
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& vertices = data->CmdLists[l]->VtxBuffer;
        // The start moves by one vertex, not four, because lines and filled shapes in the same
        // list can shift the text quads off a multiple of four. A list shorter than the text fails
        // the condition at once.
        for (int first = 0; first + 4 * int(glyphs.size()) <= vertices.Size; ++first) {
            bool matches = true;
            for (size_t g = 0; g < glyphs.size() && matches; ++g) {
                const ImDrawVert& topLeft = vertices[first + 4 * int(g)];
                // A glyph quad holds its corners clockwise from the top left, so vertex 2 is the
                // bottom right. Exact float comparison works because the coordinates are copied
                // from the glyph unchanged.
                const ImDrawVert& bottomRight = vertices[first + 4 * int(g) + 2];
                matches = topLeft.uv.x == glyphs[g]->U0 && topLeft.uv.y == glyphs[g]->V0 &&
                          bottomRight.uv.x == glyphs[g]->U1 && bottomRight.uv.y == glyphs[g]->V1;
            }
            if (matches)
                return DrawnText{vertices[first].pos, vertices[first].col};
        }
    }
    return std::nullopt;
}

// The vertical extent of everything the last frame drew in a colour.
std::pair<float, float> colourExtent(ImU32 colour)
{
    // Starts inverted so that the first vertex sets both ends. A colour that was not drawn returns
    // 1e9 and -1e9, which fails the comparisons made with it.
    std::pair<float, float> extent(1e9f, -1e9f);
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer)
            if (vertex.col == colour)
                extent = {std::min(extent.first, vertex.pos.y), std::max(extent.second, vertex.pos.y)};
    return extent;
}

class TextEditorTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        // Maps each ImGui key to the slot of the same number, so that press() can index KeysDown
        // directly with an ImGuiKey.
        for (int key = 0; key < ImGuiKey_COUNT; ++key)
            io.KeyMap[key] = key;
        editor.setLanguageDefinition(TextEditor::LanguageDefinition::CPlusPlus());
        editor.setShowWhitespaces(false);
        draw();
    }

    void draw()
    {
        frame([&] { editor.render("##Code"); });
    }
    // A click on the editor's text area gives it the focus.
    void focus()
    {
        // The point has to lie below the last line of the tests' short texts, because the cursor
        // then lands at the end of the text. Button down and button up each need a frame of their
        // own to count as a click.
        pointer = ImVec2(300, 500);
        down = true;
        draw();
        down = false;
        draw();
    }
    // Holds the key and its modifiers for one frame and releases them in a second. The edit
    // happens in the first frame, so isTextChanged() is already false again on return.
    void press(ImGuiKey key, bool ctrl = false, bool shift = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[key] = true;
        io.KeyCtrl = ctrl;
        io.KeyShift = shift;
        draw();
        io.KeysDown[key] = false;
        io.KeyCtrl = io.KeyShift = false;
        // A key counts as pressed only after a frame that saw it up.
        draw();
    }
    void type(const char* text)
    {
        // The characters wait in ImGui's input queue and the next frame consumes them all, so one
        // call is one edit for undo.
        ImGui::GetIO().AddInputCharactersUTF8(text);
        draw();
    }

    TextEditor editor;
};

TEST_F(TextEditorTest, KeysAndCharactersEditTheTextAndEachEditIsUndoneAndRedone)
{
    editor.setText("\tint a;");
    focus();
    // The tab counts as one column here: a tab, "int", a space, "a" and ";" make 7.
    EXPECT_EQ(editor.cursorPosition(), (TextPosition{0, 7})) << "the click below the text ends on its last line";
    struct Step {
        const char* name;
        std::function<void()> input;
        std::string after;
    };
    const std::vector<Step> steps = {
        {"typed characters", [&] { type("b"); }, "\tint a;b"},
        {"a new line takes the indent", [&] { press(ImGuiKey_Enter); }, "\tint a;b\n\t"},
        {"more characters", [&] { type("x=1;"); }, "\tint a;b\n\tx=1;"},
        {"backspace", [&] { press(ImGuiKey_Backspace); }, "\tint a;b\n\tx=1"},
        {"a selection copied and pasted",
         [&] {
             // Shift+Home selects back to column 0, so the copied text is "\tx=1" with its indent,
             // and the pasted line holds a second tab in its middle.
             press(ImGuiKey_Home, false, true);
             press(ImGuiKey_C, true);
             press(ImGuiKey_End);
             press(ImGuiKey_V, true);
         },
         "\tint a;b\n\tx=1\tx=1"},
    };
    // texts[i] is the text after i steps and texts[0] the starting text, so undoing step i must
    // give texts[i - 1] and redoing it texts[i].
    std::vector<std::string> texts = {editor.text()};
    for (const Step& step : steps) {
        step.input();
        EXPECT_EQ(editor.text(), step.after) << step.name;
        texts.push_back(editor.text());
    }
    // Each step must leave exactly one undo entry. The paste step presses four keys, but only the
    // last one edits.
    for (size_t i = steps.size(); i > 0; --i) {
        // Typed runs are one step per frame's characters.
        press(ImGuiKey_Z, true);
        EXPECT_EQ(editor.text(), texts[i - 1]) << "undo of " << steps[i - 1].name;
    }
    for (size_t i = 1; i <= steps.size(); ++i) {
        press(ImGuiKey_Y, true);
        EXPECT_EQ(editor.text(), texts[i]) << "redo of " << steps[i - 1].name;
    }
}

TEST_F(TextEditorTest, AReadOnlyEditorRefusesTypingDeletingPastingAndUndo)
{
    editor.setText("abc");
    focus();
    // This edit is made while the editor is still writable, so that the later Ctrl+Z has something
    // to undo. If the undo went through, the text would fall back to "abc".
    type("x");
    editor.setReadOnly(true);
    // With text on the clipboard, the paste is refused because of the read-only state and not for
    // want of content.
    ImGui::SetClipboardText("pasted");
    type("y");
    press(ImGuiKey_Enter);
    press(ImGuiKey_Backspace);
    press(ImGuiKey_Delete);
    press(ImGuiKey_V, true);
    press(ImGuiKey_X, true);
    press(ImGuiKey_Z, true);
    EXPECT_EQ(editor.text(), "abcx");
    EXPECT_FALSE(editor.isTextChanged());
}

TEST_F(TextEditorTest, ChangedHoldsOnlyInTheFrameOfAnEdit)
{
    editor.setText("abc");
    draw();
    EXPECT_FALSE(editor.isTextChanged()) << "the program's text is no edit";
    focus();
    EXPECT_FALSE(editor.isTextChanged()) << "a click";
    type("d");
    EXPECT_TRUE(editor.isTextChanged());
    draw();
    EXPECT_FALSE(editor.isTextChanged());
    struct Input {
        const char* name;
        ImGuiKey key;
        bool ctrl;
        bool changes;
    };
    // The rows build on each other. From "abcd" the cursor moves before the d, backspace leaves
    // "abd", the copy edits nothing and the undo brings the c back.
    const Input inputs[] = {
        {"a cursor move", ImGuiKey_LeftArrow, false, false},
        {"a backspace", ImGuiKey_Backspace, false, true},
        {"a copy", ImGuiKey_C, true, false},
        {"an undo", ImGuiKey_Z, true, true},
    };
    ImGuiIO& io = ImGui::GetIO();
    for (const Input& input : inputs) {
        // The key is driven by hand because press() draws a second frame, after which the flag
        // could no longer be seen raised.
        io.KeysDown[input.key] = true;
        io.KeyCtrl = input.ctrl;
        draw();
        EXPECT_EQ(editor.isTextChanged(), input.changes) << input.name;
        io.KeysDown[input.key] = false;
        io.KeyCtrl = false;
        draw();
        EXPECT_FALSE(editor.isTextChanged()) << "the frame after " << input.name;
    }
}

TEST_F(TextEditorTest, DrawingRaisesTheTypingFlag)
{
    gCodeEditorTyping = false;
    // A frame without the editor must leave the flag alone, which shows that the editor's own
    // drawing raises it.
    frame([] {});
    EXPECT_FALSE(gCodeEditorTyping);
    draw();
    EXPECT_TRUE(gCodeEditorTyping);
    gCodeEditorTyping = false;
}

TEST_F(TextEditorTest, TheGutterNumbersFromTheOffsetAndFitsTheGutterCount)
{
    editor.setText("a\nb\nc");
    // The offset is added to the line number counted from 1, so three lines show 101 to 103.
    editor.setLineNumberOffset(100);
    draw();
    const auto first = drawnText("101"), third = drawnText("103");
    ASSERT_TRUE(first && third);
    EXPECT_GT(third->position.y, first->position.y);
    // The x position of the first code character serves as a measure of the gutter's width.
    const auto ownCountText = drawnText("a");
    ASSERT_TRUE(ownCountText);
    EXPECT_LT(first->position.x, ownCountText->position.x);

    // The gutter now has to hold five digits instead of three, although the text still has three
    // lines, so the code moves right by at least two digits.
    editor.setGutterLineCount(99999);
    draw();
    const auto wideText = drawnText("a");
    ASSERT_TRUE(wideText);
    EXPECT_GE(wideText->position.x, ImGui::CalcTextSize("99999").x);
    EXPECT_GE(wideText->position.x - ownCountText->position.x, ImGui::CalcTextSize("99").x)
        << "two more digits than 103";
}

TEST_F(TextEditorTest, AMarkedLineDrawsItsMarkAndTheTooltipNamesItsLineInTheFullSource)
{
    editor.setText("void main()\n{\n\tx = 1\n}\n");
    editor.setLineNumberOffset(40);
    editor.setErrorMarkers({{3, "syntax error"}});
    draw();
    const auto marked = drawnText("43"), next = drawnText("44");
    ASSERT_TRUE(marked && next);
    // The mark is measured by its colour alone, so nothing else in the frame may use that colour.
    const auto [top, bottom] = colourExtent(TextEditor::ERROR_MARKER_COLOUR);
    EXPECT_LE(top, marked->position.y);
    EXPECT_GT(bottom, marked->position.y);
    EXPECT_LE(bottom, next->position.y) << "the mark covers its line only";
    EXPECT_FALSE(drawnText("Error at line 43:"));

    pointer = ImVec2(200, (top + bottom) / 2);
    // ImGui keeps a new tooltip hidden for its first frame while it measures the content, so the
    // text is looked for after the second.
    draw();
    draw();
    EXPECT_TRUE(drawnText("Error at line 43:"));
    EXPECT_TRUE(drawnText("syntax error"));
    // The number within the editor's own text must not appear in the tooltip.
    EXPECT_FALSE(drawnText("Error at line 3:"));
}

TEST_F(TextEditorTest, ShaderWordsTakeTheKeywordColour)
{
    editor.setText("uniform vec2 offset;");
    draw();
    const ImU32 keyword = TextEditor::colour(TextEditor::PaletteIndex::Keyword);
    for (const char* word : {"uniform", "vec2"}) {
        const auto drawn = drawnText(word);
        ASSERT_TRUE(drawn) << word;
        EXPECT_EQ(drawn->colour, keyword) << word;
    }
    const auto name = drawnText("offset");
    ASSERT_TRUE(name);
    // An ordinary name has to differ, otherwise a single colour for all text would pass the checks
    // above.
    EXPECT_NE(name->colour, keyword);
}

} // namespace
} // namespace tav::test
