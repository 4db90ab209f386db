#pragma once

// uiToolBox: the widget in which the user holds and prepares one object before it goes into the
// scene. Each box owns a tool view of its kind and fifteen small buttons: five commands, the normal
// transform column and the alternate one. All boxes' buttons share one non-exclusive group, so at
// most one of them is checked at a time.

#include "Math/Matrix3.h"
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
    static constexpr size_t TOOL_SELECT = 0;
    static constexpr size_t TOOL_LOAD = 1;
    static constexpr size_t TOOL_PICK = 2;
    static constexpr size_t TOOL_REGISTER = 3;
    static constexpr size_t TOOL_MENU = 4;
    // The first button of the normal and of the alternate transform column.
    static constexpr size_t NORMAL_TRANSFORMS = 5;
    static constexpr size_t ALTERNATE_TRANSFORMS = 10;

    uiToolBox(int32_t kind, const std::string& name);
    // Deletes the box's buttons and view.
    ~uiToolBox() override;
    uiToolBox(const uiToolBox&) = delete;
    uiToolBox& operator=(const uiToolBox&) = delete;

    // The collapsing header with, while open, the command column, the canvas that shows the view's
    // preview and takes its drags and wheel turns, and the normal or (with Control held over the
    // box) the alternate transform column. `vertical` is ignored.
    void draw(bool vertical) override;
    // The preview pass of the box's view, while the box was open when last drawn.
    void drawToolViewOverlay();
    // The name of the palette popup the box's ToolSelect opens.
    std::string popupName() const { return "toolbox " + name; }
    // The palette level whose entries the box's popup shows.
    int32_t paletteLevel() const;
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
    // The turns and mirrors of the two transform columns, as their buttons follow ResetTransform
    // and ResetTransformCenter.
    static const std::array<dmat3, 4> NORMAL_TRANSFORM_MATRICES;
    static const std::array<dmat3, 4> ALTERNATE_TRANSFORM_MATRICES;

private:
    void drawCommandColumn();
    void drawCanvas();
    void drawTransformColumn();
};

// Where the object menu opened from a tool box's ToolMenu is placed.
extern ImVec2 objectMenuPosition;

// A one-pixel line in the toolbar's amber along the bottom edge of the last item.
void drawItemUnderline();
