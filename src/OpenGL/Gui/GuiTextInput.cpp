/*
 * Passes typed text on to the GUI library and tells from its active item whether a text field or
 * code editor is taking it.
 */
#include "OpenGL/Gui/GuiTextInput.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tav {

void feedTypedText(const QString& typed, bool textInputActive)
{
    if (!textInputActive)
        return;
    ImGuiIO& io = ImGui::GetIO();
    // The library joins surrogate pairs itself, so both halves must arrive in order and
    // unfiltered.
    for (const QChar unit : typed)
        io.AddInputCharacterUTF16(unit.unicode());
}

bool guiTextInputActive(bool codeEditorTyping)
{
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.ActiveId == 0 && !codeEditorTyping)
        return false;
    return g.ActiveId == g.InputTextState.ID || g.ActiveId == g.TempInputId;
}

} // namespace tav
