/*
 * Draws the keyframe list as one group of controls per key: a delete button, a button that selects
 * the key, and its timing where another key follows. Duration and transition are edited in place,
 * while a deletion is queued and a selection is held back until the loop ends, so the list keeps
 * its length and order while it is drawn.
 */
#include "OpenGL/Widget/AnimateTabPage.h"

#include "Animation/Animation.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/View/GuiState.h"
#include "OpenGL/Widget/DragFields.h"
#include "OpenGL/Widget/GuiHelpers.h"

#include <imgui.h>

#include <array>
#include <string>

namespace tav {

namespace {

// ImGui's default packing has alpha in the top byte and red in the lowest, so this colour is fully
// transparent and DELETE_TEXT is white at about half opacity.
constexpr ImU32 ROW_BUTTON = 0x00000000u;
constexpr ImU32 ROW_BUTTON_HOVERED = 0xFF181818u;
constexpr ImU32 LATER_KEY_TEXT = 0xFF808080u;
constexpr ImU32 DELETE_TEXT = 0x80FFFFFFu;
constexpr float KEY_TIME_DEFAULT = 1.0f;
constexpr float KEY_TIME_MAX = 100.0f;
constexpr std::array<const char*, 3> TRANSITION_NAMES = {"Cut", "Linear", "Cubic"};

// The key's duration and transition; the transition's combo fills the rest of the row.
void drawKeyTiming(AnimationKey& key, const std::string& index)
{
    // The field edits a float copy that is stored only on a change, so an untouched duration is
    // not rewritten.
    float duration = float(key.duration);
    if (dragFloat(("##Time" + index).c_str(), duration, KEY_TIME_DEFAULT, dragSpeed(0.001f, 0.01f, 0.0001f), 0.0f,
                  KEY_TIME_MAX, "%.4f"))
        key.duration = duration;
    recordControlRect("##Time" + index);
    itemTooltip("Time");
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - ImGui::GetCursorPosX());
    // The combo writes the index into TRANSITION_NAMES straight to the key: 0 Cut, 1 Linear, 2
    // Cubic. Reordering the names would change what stored keys mean.
    ImGui::Combo(("##Transition" + index).c_str(), &key.transition, TRANSITION_NAMES.data(),
                 int(TRANSITION_NAMES.size()));
    itemTooltip("Transition");
}

} // namespace

void drawAnimateTabPage(ViewCamera& camera)
{
    Animation& animation = Animation::instance();
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, ROW_BUTTON);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ROW_BUTTON_HOVERED);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ROW_BUTTON_HOVERED);
    const float width = ImGui::GetWindowWidth();
    const int32_t count = int32_t(animation.keys.size());
    int32_t selected = -1;
    bool grey = false;
    for (int32_t i = 0; i < count; ++i) {
        // Pushed once, at the first key after the current one, and left on for all later rows; the
        // pop at the end counts it.
        if (!grey && i > animation.current) {
            ImGui::PushStyleColor(ImGuiCol_Text, LATER_KEY_TEXT);
            grey = true;
        }
        const std::string index = std::to_string(i);
        ImGui::PushStyleColor(ImGuiCol_Text, DELETE_TEXT);
        // The key goes after the frame: this frame's rows still show it.
        const std::string deleteLabel = "x##DeleteKeyframe" + index;
        if (ImGui::Button(deleteLabel.c_str())) {
            // The index has to be set along with the queued action, which carries no key of its
            // own.
            gChosenCameraKey = i;
            uiActionQueue.push_back(uiActionKeyframeDelete);
        }
        recordControlRect(deleteLabel);
        ImGui::PopStyleColor();
        itemTooltip("Delete");
        ImGui::SameLine(0.0f, 0.0f);
        const std::string keyLabel = "Keyframe " + index;
        if (ImGui::Button(keyLabel.c_str(), ImVec2(width - ImGui::GetCursorPosX(), 0.0f)))
            selected = i;
        recordControlRect(keyLabel);
        // The last key leads on only when the animation loops back to the first.
        if (animation.looping || i != count - 1)
            drawKeyTiming(animation.keys[size_t(i)], index);
    }
    // Applied after the last row, so that all rows show the state before the selection.
    if (selected != -1)
        animation.selectKey(selected, camera);
    ImGui::PopStyleColor(grey ? 4 : 3);
    ImGui::PopStyleVar();
}

} // namespace tav
