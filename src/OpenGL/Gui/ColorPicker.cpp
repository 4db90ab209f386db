/*
 * Draws a swatch and, while its popup is open, a picker over a local copy of the colour that is
 * written back only on an edit. Button and popup names both derive from the label, and OpenPopup
 * and BeginPopup must be given the same name in the same ImGui id scope, so two pickers in one
 * scope need distinct labels.
 */
#include "OpenGL/Gui/ColorPicker.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/GuiHelpers.h"

namespace tav {

namespace {

constexpr float PICKER_WIDTH = 256.0f;
constexpr ImGuiColorEditFlags PICKER_FLAGS = ImGuiColorEditFlags_NoSmallPreview | ImGuiColorEditFlags_NoTooltip |
                                             ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoSidePreview;
constexpr ImGuiColorEditFlags PICKER_ALPHA_FLAGS =
    PICKER_FLAGS | ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf;
constexpr ImGuiColorEditFlags PICKER_OPAQUE_FLAGS = PICKER_FLAGS | ImGuiColorEditFlags_NoAlpha;

// The colour as it was when its picker opened; one picker is open at a time.
ImVec4 referenceColour;

} // namespace

bool colorPicker(float* colour, const std::string& label, ImVec2 buttonSize, bool withAlpha)
{
    const ImVec4 shown(colour[0], colour[1], colour[2], withAlpha ? colour[3] : 1.0f);
    const std::string popup = label + "Picker";
    const ImGuiColorEditFlags buttonFlags = withAlpha ? ImGuiColorEditFlags_AlphaPreviewHalf : 0;
    if (ImGui::ColorButton((label + "##Color").c_str(), shown, buttonFlags, buttonSize) && !actionsBlocked) {
        referenceColour = shown;
        ImGui::OpenPopup(popup.c_str());
    }
    // Pushed before BeginPopup because a window takes its padding when it begins; both are popped
    // below whether or not the popup is open.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(9, 9));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
    bool changed = false;
    if (ImGui::BeginPopup(popup.c_str()) && !closePopupOnRequest()) {
        // Without alpha the fourth component is the 1 from `shown`, and it never leaves this copy.
        float edited[4] = {shown.x, shown.y, shown.z, shown.w};
        ImGui::SetNextItemWidth(PICKER_WIDTH);
        if (ImGui::ColorPicker4((label + "ColorPicker").c_str(), edited,
                                withAlpha ? PICKER_ALPHA_FLAGS : PICKER_OPAQUE_FLAGS, &referenceColour.x)) {
            for (int i = 0; i < 3; ++i)
                colour[i] = edited[i];
            if (withAlpha)
                colour[3] = edited[3];
            changed = true;
        }
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(2);
    return changed;
}

} // namespace tav
