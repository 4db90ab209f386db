/*
 * Draws one row per camera key and turns clicks into three kinds of effect: an edit written
 * straight into the key, a deletion put on the action queue, or a selection applied once the list
 * is complete. The loop runs over a count taken before it starts, so nothing inside it may add or
 * remove keys. The selected row is held in a local and reaches the animation after the row style's
 * scope has closed.
 */
#include "OpenGL/TabPages/AnimateTabPage.h"

#include "Animation/Animation.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/TabPages/TabPageParts.h"

#include <imgui.h>

#include <array>
#include <string>

namespace tav {

namespace {

constexpr float KEY_TIME_DEFAULT = 1.0f;
constexpr float KEY_TIME_MAX = 100.0f;
constexpr std::array<const char*, 3> TRANSITION_NAMES = {"Cut", "Linear", "Cubic"};

// The key's duration and transition; the transition's combo fills the rest of the row.
void drawKeyTiming(AnimationKey& key, const std::string& index)
{
    // The field edits a float copy, and the key is written only when the field reports a change,
    // so an untouched duration is not rewritten every frame.
    float duration = float(key.duration);
    if (dragFloat(("##Time" + index).c_str(), duration, KEY_TIME_DEFAULT, dragSpeed(0.001f, 0.01f, 0.0001f), 0.0f,
                  KEY_TIME_MAX, "%.4f"))
        key.duration = duration;
    recordControlRect("##Time" + index);
    itemTooltip("Time");
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetNextItemWidth(ImGui::GetWindowWidth() - ImGui::GetCursorPosX());
    ImGui::Combo(("##Transition" + index).c_str(), &key.transition, TRANSITION_NAMES.data(),
                 int(TRANSITION_NAMES.size()));
    itemTooltip("Transition");
}

} // namespace

void drawAnimateTabPage(ViewCamera& camera)
{
    Animation& animation = Animation::instance();
    const float width = ImGui::GetWindowWidth();
    const int32_t count = int32_t(animation.keys.size());
    int32_t selected = -1;
    {
        ListRowStyle rows;
        for (int32_t i = 0; i < count; ++i) {
            rows.beforeRow(i, animation.current);
            // ImGui tells widgets of a window apart by their ids, so the row number goes into
            // each: row 2 has "##Time2" and "Keyframe 2".
            const std::string index = std::to_string(i);
            // The key goes after the frame: this frame's rows still show it.
            if (deleteRowButton("x##DeleteKeyframe" + index)) {
                gChosenCameraKey = i;
                uiActionQueue.push_back(uiActionKeyframeDelete);
            }
            ImGui::SameLine(0.0f, 0.0f);
            const std::string keyLabel = "Keyframe " + index;
            if (ImGui::Button(keyLabel.c_str(), ImVec2(width - ImGui::GetCursorPosX(), 0.0f)))
                selected = i;
            recordControlRect(keyLabel);
            // The last key leads on only when the animation loops back to the first.
            if (animation.looping || i != count - 1)
                drawKeyTiming(animation.keys[size_t(i)], index);
        }
    }
    if (selected != -1)
        animation.selectKey(selected, camera);
}

} // namespace tav
