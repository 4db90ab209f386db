// The code-editor binding: when the program's text is reloaded into the editor (and when the
// cursor and the undo history survive because it is not), the write-back of editable windows
// only, the common-include editor's edits and its closing on a stale index, and the side windows'
// width handle.

#include "OpenGL/Editors/CodeEditorBinding.h"

#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Support/GLContext.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

class CodeEditorBindingTest : public GuiFrameTest {
protected:
    // Draws one GUI frame with the binding in it and tells whether that frame changed the source.
    bool bind(const CodeEditorBinding& binding)
    {
        bool wroteBack = false;
        frame([&] { wroteBack = bindCodeEditor(shared, source, "##Code", binding, language); });
        return wroteBack;
    }

    const TextEditor::LanguageDefinition& language = TextEditor::LanguageDefinition::CPlusPlus();
    SharedCodeEditor shared;
    std::string source;
};

TEST_F(CodeEditorBindingTest, TheEditorIsReloadedOnlyWhenItNoLongerShowsTheSource)
{
    struct Case {
        const char* name;
        std::string editorText;
        std::string source;
        bool reload;
    };
    // The comparison is not symmetric: one extra line break at the end is accepted in the editor's
    // text but not in the source, where it causes a reload.
    const Case cases[] = {
        {"identical", "a\nb", "a\nb", false},
        {"the editor's text ends in one more line break", "a\nb\n", "a\nb", false},
        {"the source ends in one more line break", "a\nb", "a\nb\n", true},
        {"different", "a\nb", "a\nc", true},
    };
    for (const Case& c : cases) {
        // An editor whose last character was pasted: its cursor at the end, one edit to undo.
        shared = SharedCodeEditor();
        shared.editor = std::make_unique<TextEditor>();
        // Everything but the last character is set as text and the last one is pasted, so there is
        // an undo step for a reload to lose. For "a\nb" the paste is "b".
        shared.editor->setText(c.editorText.substr(0, c.editorText.size() - 1));
        // The position lies past the end of these short texts, so the cursor stops at their end
        // and the paste completes the text.
        shared.editor->setCursorPosition(TextPosition{99, 99});
        ImGui::SetClipboardText(c.editorText.substr(c.editorText.size() - 1).c_str());
        shared.editor->paste();
        const TextPosition cursor = shared.editor->cursorPosition();
        source = c.source;
        bind(CodeEditorBinding{false});
        EXPECT_EQ(shared.editor->text(), c.reload ? c.source : c.editorText) << c.name;
        // A reload drops the undo history, so an undo step that is still there shows that the
        // editor was left alone.
        EXPECT_EQ(shared.editor->canUndo(), !c.reload) << c.name;
        if (!c.reload)
            EXPECT_EQ(shared.editor->cursorPosition(), cursor) << c.name;
        EXPECT_EQ(source, c.source) << c.name << ": nothing was typed";
    }
}

TEST_F(CodeEditorBindingTest, FirstUseSetsTheEditorUpAndOnlyEditableWindowsWriteBack)
{
    for (const bool readOnly : {false, true}) {
        shared = SharedCodeEditor();
        source = "int a;";
        const TextEditor::ErrorMarkers markers = {{1, "error"}};
        const CodeEditorBinding binding{readOnly, &markers, 0, 0};
        // The first frame only fills the editor from the source, which must not count as an edit.
        EXPECT_FALSE(bind(binding));
        ASSERT_TRUE(shared.editor);
        EXPECT_FALSE(shared.firstUse);
        EXPECT_EQ(shared.editor->isReadOnly(), readOnly);
        // A press and a release in separate frames give the editor the keyboard focus; without it
        // the typed character would not reach it. The point is below the single line, so the
        // cursor goes to the line's end and "b" follows the semicolon.
        pointer = ImVec2(300, 500);
        down = true;
        bind(binding);
        down = false;
        bind(binding);
        ImGui::GetIO().AddInputCharactersUTF8("b");
        EXPECT_EQ(bind(binding), !readOnly) << readOnly;
        EXPECT_EQ(source, readOnly ? "int a;" : "int a;b") << readOnly;
        // The result holds for one frame: once the edit has been written back, the next frame
        // reports nothing.
        EXPECT_FALSE(bind(binding)) << "a frame without an edit";
    }
}

class CommonIncludeEditorTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        ASSERT_TRUE(GLContext::makeCurrent());
        // The manager is a singleton, so the includes are cleared before and after each test to
        // keep the indices used here independent of other tests.
        ShaderIncludeManager::instance().includes.clear();
    }
    void TearDown() override
    {
        ShaderIncludeManager::instance().includes.clear();
        GuiFrameTest::TearDown();
    }
    // Draws one GUI frame with the include editor in it; the result is whether the editor stays
    // open.
    bool edit(int32_t index)
    {
        bool open = false;
        frame([&] { open = editCommonInclude(shared, index, TextEditor::LanguageDefinition::CPlusPlus()); });
        return open;
    }

    SharedCodeEditor shared;
};

TEST_F(CommonIncludeEditorTest, AnEditReachesTheIncludeAndEveryProgramThatUsesIt)
{
    std::deque<ShaderInclude>& commons = ShaderIncludeManager::instance().includes;
    commons.emplace_back("float first;");
    commons.emplace_back("float second;");
    ShaderLayer user{QString()}, other{QString()};
    commons[1].users = {&user};
    commons[0].users = {&other};
    ASSERT_TRUE(edit(1));
    EXPECT_EQ(shared.editor->text(), "float second;");
    // Cleared after the include was first shown, so that a request seen later can come only from
    // the click or the typing.
    user.recompileRequested = other.recompileRequested = false;
    pointer = ImVec2(300, 500);
    down = true;
    edit(1);
    down = false;
    edit(1);
    EXPECT_FALSE(user.recompileRequested) << "a click edits nothing";
    // The character goes to the next frame, which must store the new text and mark only the layers
    // listed as users of include 1.
    ImGui::GetIO().AddInputCharactersUTF8("x");
    ASSERT_TRUE(edit(1));
    EXPECT_EQ(commons[1].text, "float second;x");
    EXPECT_TRUE(user.recompileRequested);
    EXPECT_FALSE(other.recompileRequested);
    EXPECT_EQ(commons[0].text, "float first;");
}

TEST_F(CommonIncludeEditorTest, AnIndexPastTheIncludesClosesTheEditor)
{
    ShaderIncludeManager::instance().includes.emplace_back("float only;");
    EXPECT_TRUE(edit(0));
    ShaderIncludeManager::instance().includes.clear();
    // The editor still holds the text of the earlier frame, but index 0 now equals the number of
    // includes and is refused, as is a negative one.
    EXPECT_FALSE(edit(0)) << "deleted by the Shaders tab or replaced by a load";
    EXPECT_FALSE(edit(-1));
}

TEST(WidthHandleTest, ADragWidensLeftWindowsAndNarrowsRightOnes)
{
    struct Case {
        const char* name;
        bool dragging;
        bool clicked;
        bool mouseDown;
        bool anchoredLeft;
        float width;
        bool draggingAfter;
    };
    const float movement = 30;
    // Every case starts at a width of 600 and moves by 30: a left window grows to 630 and a right
    // one shrinks to 570. The click's own frame already counts its movement, while the frame of
    // the release ends the drag and ignores it.
    const Case cases[] = {
        {"a click on a left window", false, true, true, true, 630, true},
        {"a drag of a left window", true, false, true, true, 630, true},
        {"a drag of a right window", true, false, true, false, 570, true},
        {"the button released", true, false, false, true, 600, false},
        {"a move without the handle", false, false, true, true, 600, false},
    };
    for (const Case& c : cases) {
        WidthHandle handle{600, c.dragging};
        updateWidthHandle(handle, c.clicked, c.mouseDown, movement, c.anchoredLeft);
        EXPECT_EQ(handle.width, c.width) << c.name;
        EXPECT_EQ(handle.dragging, c.draggingAfter) << c.name;
    }
    // The window may be no wider than the space given: 2500 becomes 1920, and 650 is kept.
    EXPECT_EQ(clampedWindowWidth(2500, 1920), 1920);
    EXPECT_EQ(clampedWindowWidth(650, 1920), 650);
}

} // namespace
} // namespace tav::test
