/*
 * Draws a tool box each frame as a collapsing header over a command column, a preview canvas and a
 * transform column, and turns the input into calls on the box's view. Load and pick queue a
 * function for later, while registering, turning and dragging act on the view at once. A checked
 * button marks the box as active, and activeToolBox finds it again by that mark. The globals
 * currentToolView, menuOpen and objectMenuPosition carry the choice of view and place over to the
 * object menu.
 */
#include "OpenGL/Toolbar/ToolBox.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "OpenGL/Toolbar/ToolLists.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace {

// The buttons that stay checkable: select, load, pick and menu.
bool isCheckableBoxButton(size_t index) { return index < 3 || index == 4; }

constexpr float BOX_BUTTON_SIDE = 25.0f;
constexpr int BOX_ICON_FIT = 28;
constexpr float CANVAS_SIDE = float(tav::ToolView::PREVIEW_SIZE);
// Below a collapsed header the next box keeps a small gap.
constexpr float COLLAPSED_GAP = 3.0f;
constexpr ImU32 TOOL_HEADER_COLOUR = 0xff000000;
constexpr ImU32 PART_HEADER_COLOUR = 0xff181818;
// In ImGui's default packing the bytes run alpha, blue, green, red, so this is red 0xfd, green
// 0xc5, blue 0x01.
constexpr ImU32 UNDERLINE_COLOUR = 0xff01c5fd;
constexpr float OBJECT_MENU_WIDTH = 400.0f;
constexpr float OBJECT_MENU_HEIGHT = 500.0f;

// The icons of the fifteen buttons, in button order.
constexpr std::array<const char*, uiToolBox::BUTTON_COUNT> BUTTON_ICONS = {
    "ico_ToolSelect", "ico_ToolLoad", "ico_ToolPick", "ico_ToolRegister",      "ico_SmallMenu",
    "ico_ToolResetCamera", "RotateX", "RotateY",      "RotateZ",               "MirrorSmall",
    "ToolResetCameraCenter", "Rotate_X", "Rotate_Y", "Rotate_Z",              "MirrorSmallY"};

} // namespace

uiActionGroup* uiToolBox::buttonGroup = nullptr;
ImVec2 objectMenuPosition;

// Each alternate turn undoes its normal twin; the mirrors are their own inverses.
const std::array<dmat3, 4> uiToolBox::NORMAL_TRANSFORM_MATRICES = {
    dmat3{{1, 0, 0, 0, 0, 1, 0, -1, 0}},  // RotateX: (x, y, z) to (x, -z, y)
    dmat3{{0, 0, -1, 0, 1, 0, 1, 0, 0}},  // RotateY: (x, y, z) to (z, y, -x)
    dmat3{{0, -1, 0, 1, 0, 0, 0, 0, 1}},  // RotateZ: (x, y, z) to (y, -x, z)
    dmat3{{-1, 0, 0, 0, 1, 0, 0, 0, 1}},  // MirrorX
};
// The nine numbers run column by column, and the order matches the buttons after the reset button.
// RotateX takes (1, 2, 3) to (1, -3, 2), and Rotate_X takes that back to (1, 2, 3).
const std::array<dmat3, 4> uiToolBox::ALTERNATE_TRANSFORM_MATRICES = {
    dmat3{{1, 0, 0, 0, 0, -1, 0, 1, 0}},  // Rotate_X: (x, y, z) to (x, z, -y)
    dmat3{{0, 0, 1, 0, 1, 0, -1, 0, 0}},  // Rotate_Y: (x, y, z) to (-z, y, x)
    dmat3{{0, 1, 0, -1, 0, 0, 0, 0, 1}},  // Rotate_Z: (x, y, z) to (-y, x, z)
    dmat3{{1, 0, 0, 0, -1, 0, 0, 0, 1}},  // MirrorY
};

uiToolBox::uiToolBox(int32_t kind, const std::string& name) : view(new tav::ToolView(true, kind)), name(name)
{
    // The group is shared by all boxes, so the first one makes it and the destructor leaves it
    // alone.
    if (!buttonGroup) {
        buttonGroup = newActionGroup(false);
        currentActionGroup = buttonGroup;
    }
    // Icons and ids pair up by index: button 9 loads ":/Icons/MirrorSmall.png" and has the id
    // "MirrorX". Both arrays must keep the same order.
    for (size_t i = 0; i < BUTTON_COUNT; ++i)
        buttons[i] = new uiImageButton(loadIcon(std::string(":/Icons/") + BUTTON_ICONS[i] + ".png", BOX_ICON_FIT,
                                                GL_LINEAR),
                                       BUTTON_IDS[i], 1, BOX_BUTTON_SIDE, BOX_BUTTON_SIDE);
    highlight = kind == tav::ToolViewTool;
    // The queued function carries no box with it, so nothing in the queue entry tells which box
    // was pressed.
    buttons[TOOL_PICK]->callback = [] { uiActionQueue.push_back(uiActionToolPick); };
    buttons[TOOL_LOAD]->callback = [] { uiActionQueue.push_back(uiActionToolLoad); };
    for (size_t i = 0; i < BUTTON_COUNT; ++i)
        buttons[i]->checkable = isCheckableBoxButton(i);
}

uiToolBox::~uiToolBox()
{
    for (uiImageButton* button : buttons)
        delete button;
    delete view;
}

void uiToolBox::drawToolViewOverlay()
{
    if (open)
        view->renderPreview();
}

// uiButtonsList treats a level as a minimum, so 0 lets through the widest choice and 2 the
// narrowest.
int32_t uiToolBox::paletteLevel() const
{
    switch (view->kind) {
    case tav::ToolViewItem: return 1;
    case tav::ToolViewAxis:
    case tav::ToolViewSection: return 2;
    default: return 0;
    }
}

void uiToolBox::draw(bool)
{
    if (highlight) {
        const ImU32 colour = view->kind == tav::ToolViewTool ? TOOL_HEADER_COLOUR : PART_HEADER_COLOUR;
        for (ImGuiCol slot : {ImGuiCol_Header, ImGuiCol_HeaderActive, ImGuiCol_HeaderHovered})
            ImGui::PushStyleColor(slot, colour);
    }
    // A request lasts for one draw; after that the user's own clicks on the header decide again.
    if (pendingOpen != 0) {
        ImGui::SetNextItemOpen(pendingOpen > 0, ImGuiCond_Always);
        pendingOpen = 0;
    }
    const bool holdsTool = view->activeTool != nullptr;
    // The identity is the name alone, so the header keeps its state when the mark comes or goes.
    const std::string label = name + (holdsTool ? " *" : "") + "###" + name;
    // The close button is offered when the box was already open at the last draw and holds a tool.
    // A click on it makes ImGui set `visible` to false.
    open = ImGui::CollapsingHeader(label.c_str(), open && holdsTool ? &visible : nullptr);
    if (!open) {
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + COLLAPSED_GAP);
        sectionOpen = false;
    } else {
        sectionOpen = true;
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        ImGui::BeginGroup();
        drawCommandColumn();
        // A negative spacing means the style's ItemSpacing, which is zero here, so the columns
        // touch.
        ImGui::SameLine(0, -1);
        drawCanvas();
        ImGui::SameLine(0, -1);
        drawTransformColumn();
        ImGui::EndGroup();
        // The last item is now the whole group, so hovering over any of the three columns counts.
        // The result takes effect at the next draw, since this frame's transform column is already
        // drawn.
        alternate = ImGui::IsItemHovered() && tav::keyboardState.held(tav::KeyControl);
        ImGui::PopStyleVar();
    }
    if (highlight)
        ImGui::PopStyleColor(3);
    // Closing the header empties the box instead of hiding it. The flag must go back to true,
    // because ImGui skips a header whose flag is false, and Delete waits until the columns are
    // done with the view.
    if (!visible) {
        visible = true;
        view->Delete();
    }
}

void uiToolBox::drawCommandColumn()
{
    const bool holdsTool = view->activeTool != nullptr;
    const bool alpha = view->kind == tav::ToolViewAlpha;
    ImGui::BeginGroup();
    uiImageButton* select = buttons[TOOL_SELECT];
    if (alpha)
        select->enabled = false;
    if (select->clicked(false)) {
        emit Communicate::instance().unpick();
        // Set after the unpick signal, so that a slot run directly by it cannot leave the button
        // unchecked.
        select->checked = true;
        ImGui::OpenPopup(popupName().c_str());
    }
    // Called in each draw of the column, open popup or not: a false result is what clears the
    // check once the palette is gone.
    if (!tav::ToolsPanel::instance().drawPalettePopup(popupName(), paletteLevel()))
        select->checked = false;

    buttons[TOOL_LOAD]->clicked(false);
    if (alpha)
        buttons[TOOL_PICK]->enabled = false;
    buttons[TOOL_PICK]->clicked(false);
    if (buttons[TOOL_REGISTER]->clicked(!holdsTool))
        view->registerTool(false);

    uiImageButton* menu = buttons[TOOL_MENU];
    // Recomputed from the globals, so the mark goes when the menu closes or moves to another view.
    menu->checked = tav::currentToolView == view && tav::menuOpen;
    // The second test keeps a null tool from reaching openMenu, whatever a disabled button
    // returns.
    if (menu->clicked(!holdsTool) && holdsTool) {
        tav::menuOpen = true;
        tav::menuPick = tav::ViewPick();
        tav::currentToolView = view;
        const ImGuiIO& io = ImGui::GetIO();
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        const ImVec2 size(std::min(io.DisplaySize.x, OBJECT_MENU_WIDTH), std::min(io.DisplaySize.y, OBJECT_MENU_HEIGHT));
        // The strip to avoid has the window's width and unlimited height, so the menu can only fit
        // beside it. With a window from x = 1500 to the right edge of a 1920 wide display, a 400
        // wide menu goes to x = 1100.
        const ImRect avoid(ImVec2(window->Pos.x, -FLT_MAX), ImVec2(window->Pos.x + window->Size.x, FLT_MAX));
        objectMenuPosition =
            ImGui::FindBestWindowPosForPopupEx(ImGui::GetItemRectMin(), size, &window->AutoPosLastDirection,
                                               ImGui::GetPopupAllowedExtentRect(window), avoid,
                                               ImGuiPopupPositionPolicy_Default);
        emit Communicate::instance().openMenu(view->activeTool, false);
    }
    ImGui::EndGroup();
}

void uiToolBox::drawCanvas()
{
    ImGui::BeginGroup();
    const ImVec2 corner = ImGui::GetCursorPos();
    // The preview is stored bottom row first.
    ImGui::ImageButton(reinterpret_cast<ImTextureID>(uintptr_t(view->previewTextureName())),
                       ImVec2(CANVAS_SIDE, CANVAS_SIDE), ImVec2(0, 1), ImVec2(1, 0), 0, ImVec4(0, 0, 0, 0),
                       ImVec4(1, 1, 1, 1));
    // The image only shows the preview; the invisible button laid over it takes both mouse
    // buttons.
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPos(corner);
    ImGui::InvisibleButton("canvas", ImVec2(CANVAS_SIDE, CANVAS_SIDE),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);

    // Comparing the held flags before and after this frame's events gives one press or release
    // call per change. A press must start on the canvas, but the drag then goes on outside it.
    const bool leftBefore = leftHeld;
    const bool rightBefore = rightHeld;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemHovered()) {
        canvasHovered = true;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            leftHeld = true;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
            rightHeld = true;
        if (!leftHeld && !rightHeld)
            view->mouseWheel(io.MouseWheel);
    }
    // A release counts wherever the pointer is.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) && leftHeld)
        leftHeld = false;
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) && rightHeld)
        rightHeld = false;
    if (!leftBefore && leftHeld)
        view->mousePress(1);
    else if (leftBefore && !leftHeld)
        view->mouseRelease(1);
    if (!rightBefore && rightHeld)
        view->mousePress(2);
    else if (rightBefore && !rightHeld)
        view->mouseRelease(2);
    // With both buttons held this counts as a left drag. The press has been reported above, so it
    // comes before the first movement.
    if (leftHeld || rightHeld)
        view->mouseDrag(io.MouseDelta.x, io.MouseDelta.y, leftHeld);
    ImGui::EndGroup();
}

void uiToolBox::drawTransformColumn()
{
    const bool disabled = view->activeTool == nullptr;
    // Button first + 1 + i belongs to matrix i: buttons 6 to 9 in the normal column, 11 to 14 in
    // the alternate one.
    const size_t first = alternate ? ALTERNATE_TRANSFORMS : NORMAL_TRANSFORMS;
    const auto& turns = alternate ? ALTERNATE_TRANSFORM_MATRICES : NORMAL_TRANSFORM_MATRICES;
    ImGui::BeginGroup();
    if (buttons[first]->clicked(disabled))
        view->resetTransform(alternate);
    for (size_t i = 0; i < turns.size(); ++i)
        if (buttons[first + 1 + i]->clicked(disabled))
            view->applyTransform(turns[i]);
    ImGui::EndGroup();
}

uiToolBox* uiToolBox::activeToolBox(bool uncheck)
{
    for (uiToolBox* box : UI::instance().toolBoxes)
        for (size_t i = 0; i < ACTIVATING_BUTTON_COUNT; ++i) {
            uiImageButton* button = box->buttons[i];
            if (!button->isChecked())
                continue;
            if (uncheck)
                button->setChecked(false, false);
            // Even a call without uncheck changes the current view, so this is more than a query.
            tav::currentToolView = box->view;
            return box;
        }
    return nullptr;
}

void drawItemUnderline()
{
    // Must directly follow the item it marks, since the rectangle is that of the last item
    // submitted.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, max.y - 1), max, UNDERLINE_COLOUR);
}
