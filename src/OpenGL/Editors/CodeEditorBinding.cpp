/*
 * Keeps a text owned by the program and a shared editor widget in step, one frame at a time.
 * bindCodeEditor pushes the source into the editor only when editorShowsSource finds them
 * different, renders, then copies an edit back. editCommonInclude applies this to a common include
 * and passes the edit on to the programs that use it. updateWidthHandle is separate, pure drag
 * arithmetic.
 */
#include "OpenGL/Editors/CodeEditorBinding.h"

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"

namespace tav {

bool editorShowsSource(const std::string& source, const std::string& editorText)
{
    // For the source "a" the editor texts "a" and "a\n" match, while "a\n\n" does not. Without the
    // allowance, an editor that ends its text with a line break would be reloaded every frame.
    return source == editorText
        || (editorText.size() == source.size() + 1 && editorText.back() == '\n'
            && editorText.compare(0, source.size(), source) == 0);
}

bool bindCodeEditor(SharedCodeEditor& shared, std::string& source, const char* id, const CodeEditorBinding& binding,
                    const TextEditor::LanguageDefinition& language)
{
    if (!shared.editor)
        shared.editor = std::make_unique<TextEditor>();
    TextEditor& editor = *shared.editor;
    // The mode and language are set once, so a shared editor keeps those of its first binding.
    if (shared.firstUse) {
        shared.firstUse = false;
        editor.setReadOnly(binding.readOnly);
        editor.setLanguageDefinition(language);
        editor.setShowWhitespaces(false);
    }
    if (binding.errorMarkers)
        editor.setErrorMarkers(*binding.errorMarkers);
    if (!editorShowsSource(source, editor.text()))
        editor.setText(source);
    editor.setLineNumberOffset(binding.lineNumberOffset);
    editor.setGutterLineCount(binding.gutterLineCount);
    editor.render(id, ImVec2(0, 0), false);
    if (binding.readOnly || !editor.isTextChanged())
        return false;
    // The next frame finds both texts equal and does not reload.
    source = editor.text();
    return true;
}

bool editCommonInclude(SharedCodeEditor& shared, int32_t index, const TextEditor::LanguageDefinition& language)
{
    std::deque<ShaderInclude>& commons = ShaderIncludeManager::instance().includes;
    if (index < 0 || size_t(index) >= commons.size())
        return false;
    ShaderInclude& include = commons[size_t(index)];
    // An empty set rather than null, because null would leave the markers already in the editor.
    static const TextEditor::ErrorMarkers NO_MARKERS;
    if (bindCodeEditor(shared, include.text, "##Common", CodeEditorBinding{false, &NO_MARKERS, 0, 0}, language)) {
        // The chooser adds users under the same mutex. requestRecompile runs while it is held, so
        // it must not lock it again.
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        for (ShaderCode* user : include.users)
            user->requestRecompile();
    }
    return true;
}

void updateWidthHandle(WidthHandle& handle, bool clicked, bool mouseDown, float mouseMovementX, bool anchoredLeft)
{
    // Release is tested before the click, so a click starts a drag whatever the button state of
    // this frame.
    if (!mouseDown)
        handle.dragging = false;
    if (clicked)
        handle.dragging = true;
    // Anchored at the right, a movement of -10 turns a width of 400 into 410.
    if (handle.dragging)
        handle.width += anchoredLeft ? mouseMovementX : -mouseMovementX;
}

} // namespace tav
