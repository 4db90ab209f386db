#pragma once

// uiToolBox: the widget in which the user holds and prepares one object before it goes into the
// scene. Each box owns a tool view of its kind and fifteen small buttons: five commands, the normal
// transform column and the alternate one. All boxes' buttons share one non-exclusive group, so at
// most one of them is checked at a time.

#include "OpenGL/Gui/Gui.h"

#include <array>
#include <cstdint>
#include <string>

namespace tav {
class ToolView;
}

class uiToolBox : public uiBase {
public:
    // Button ids in drawing order: the command column, then the two transform columns.
    static constexpr std::array<const char*, 15> BUTTON_IDS = {
        "ToolSelect",           "ToolLoad", "ToolPick", "ToolRegister", "ToolMenu",
        "ResetTransform",       "RotateX",  "RotateY",  "RotateZ",      "MirrorX",
        "ResetTransformCenter", "Rotate_X", "Rotate_Y", "Rotate_Z",     "MirrorY"};
    static constexpr size_t BUTTON_COUNT = BUTTON_IDS.size();
    // The command column and the normal transform column: the buttons that make a box active.
    static constexpr size_t ACTIVATING_BUTTON_COUNT = 10;

    uiToolBox(int32_t kind, const std::string& name);
    // Deletes the box's buttons and view.
    ~uiToolBox() override;
    uiToolBox(const uiToolBox&) = delete;
    uiToolBox& operator=(const uiToolBox&) = delete;

    // The preview pass of the box's view, while the box was open when last drawn.
    void drawToolViewOverlay();
    // The first checked button, or null.
    uiImageButton* firstCheckedButton() const;
    // The box whose palette or pick is active: of UI::toolBoxes in order, the first one of whose
    // first ten buttons isChecked. Its view becomes currentToolView, and with uncheck that button
    // is unchecked without notification. Null, with nothing changed, when no box has one.
    static uiToolBox* activeToolBox(bool uncheck);

    bool leftHeld = false;
    bool rightHeld = false;
    // The header was open when last drawn.
    bool open = false;
    bool highlight = false;
    bool visible = true;
    // +1 opens, -1 closes the header at the next draw.
    int8_t pendingOpen = 0;
    bool alternate = false;
    tav::ToolView* view;
    std::string name;
    std::array<uiImageButton*, BUTTON_COUNT> buttons = {};

    // The group of every box's buttons, made by the first box.
    static uiActionGroup* buttonGroup;
};
