/*
 * Runs the toolbar's widget tree: a layout draws its widgets in turn, and a click on a button ends
 * in its callback, directly or through setChecked. Checking a button also unchecks the previous
 * selection of its group and the previous face of its menu, whose callbacks run first.
 * Construction order matters, because a button joins whichever group currentActionGroup points to
 * at that moment.
 */
#include "OpenGL/Gui/Gui.h"

#include "Communicate.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/Menu.h"
#include "TextHelpers.h"

#include <imgui_internal.h>

#include <deque>
#include <memory>

bool uiMouseDown = false;
bool uiMouseDownPrevious = false;
bool uiVrActive = false;
double uiFrameTime = 0.0;

bool tooltipsEnabled = true;
ImU32 tooltipBackground = 0;
uiActionGroup* assembleToolGroup = nullptr;
uiActionGroup* sculptToolGroup = nullptr;
uiActionGroup* currentActionGroup = nullptr;

namespace {

// A row lets a widget's right edge pass the content width by less than this before it wraps.
constexpr float ROW_SLACK = 2.0f;

constexpr ImU32 SEPARATOR_BAR_COLOUR = 0xff222222;
constexpr float SEPARATOR_BAR_LENGTH = 36.0f;
constexpr float SEPARATOR_BAR_THICKNESS = 4.0f;

void newRowWithoutSpacing()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::NewLine();
    ImGui::PopStyleVar();
}

} // namespace

// Comparing the flag with the previous frame's makes at most one of the three true: up then down
// is a press, down twice a hold, down then up a release, up twice none.
bool uiPressHappened() { return uiMouseDown && !uiMouseDownPrevious; }
bool uiReleaseHappened() { return !uiMouseDown && uiMouseDownPrevious; }
bool uiHoldHappened() { return uiMouseDown && uiMouseDownPrevious; }

void uiBase::draw(bool vertical)
{
    if (!vertical)
        ImGui::SameLine(0, 0);
}

ImVec2 uiBase::size() { return ImVec2(0, 0); }

uiActionGroup* newActionGroup(bool exclusive)
{
    // Made on the first call, during the tree's construction, so it is destroyed after the tree.
    static std::deque<std::unique_ptr<uiActionGroup>> groups;
    // Each group is allocated on its own, so the returned pointer stays valid as the deque grows.
    groups.push_back(std::make_unique<uiActionGroup>(exclusive));
    return groups.back().get();
}

void uiActionGroup::select(uiButton* button)
{
    // With A selected, checking B first unchecks A and runs A's callback, and only then stores B.
    // Selecting A again notifies nobody; null leaves the group without a selection.
    if (selected && selected != button)
        selected->setChecked(false, true);
    selected = button;
}

uiButton::uiButton(const std::string& id, int groupMode, float width, float height)
    : id(id), name(tav::splitCamelCase(id, false)), width(width), height(height)
{
    // Buttons made with modes 2, 1, 1, 2 form two groups: the first three share one, with the
    // first checked, and the fourth starts the next.
    const bool newGroup = groupMode == 2 || (groupMode == 1 && !currentActionGroup);
    if (newGroup)
        currentActionGroup = newActionGroup(true);
    checkable = groupMode > 0;
    if (checkable)
        group = currentActionGroup;
    // Must follow the assignments above: setChecked ignores a button that is not checkable, and
    // selects it through its group.
    if (newGroup)
        setChecked(true, false);
}

uiButton::~uiButton()
{
    // Without this the group's next select would call into a destroyed button.
    if (group && group->selected == this)
        group->selected = nullptr;
}

void uiButton::draw(bool vertical)
{
    drawButton("", ButtonStylePlain, true);
    if (!vertical)
        ImGui::SameLine(0, 0);
}

ImVec2 uiButton::size() { return ImVec2(width, height); }

void uiButton::click()
{
    if (!checkable) {
        if (callback)
            callback();
        return;
    }
    // A checked member of an exclusive group stays checked when clicked again, yet its callback
    // runs again.
    setChecked(group && group->exclusive ? true : !checked, true);
}

// Disabling a button masks `checked` without clearing it, so the state shows again once the button
// is enabled.
bool uiButton::isChecked() const { return enabled && checkable && checked; }

int uiButton::drawButton(const std::string&, int, bool) { return ButtonNotHovered; }

float uiButton::iconSize() { return 0; }

// The handlers queued by one change run as old, then new: the group's previous selection (or the
// menu's previous face) before this button. Each button is notified once per change: a free group's
// selection is cleared directly, since clearing it through select would notify the button a second
// time, and a face its group has already unchecked is not notified again.
void uiButton::setChecked(bool value, bool notify)
{
    if (!checkable)
        return;
    if (value != checked) {
        checked = value;
        if (checked) {
            if (group)
                group->select(this);
            if (parentMenu && parentMenu->current && parentMenu->current != this) {
                uiButton* oldFace = parentMenu->current;
                parentMenu->current = this;
                if (oldFace->checked)
                    oldFace->setChecked(false, true);
            }
        } else if (group && !group->exclusive && group->selected == this) {
            group->selected = nullptr;
        }
    }
    if (notify && callback)
        callback();
}

// Neither `enabled` nor `hidden` is consulted, so true does not mean that the button is enabled or
// shown.
bool uiButton::available() const
{
    const bool usableHere = uiVrActive ? availableInVR : availableOnDesktop;
    return usableHere && !(actionsBlocked && !availableWhileBlocked);
}

uiImageButton::uiImageButton(const Shared<tav::Texture2D>& icon, const std::string& buttonId, int groupMode,
                             float buttonWidth, float buttonHeight)
    : uiButton(buttonId, groupMode, buttonWidth, buttonHeight), icon(icon)
{
    // Set after the base constructor has run, so with group mode 0 the button still has no group
    // and each click flips it.
    checkable = true;
}

bool uiImageButton::clicked(bool disabled)
{
    return drawButton("", disabled ? ButtonStyleDimmed : ButtonStylePlain, true) == ButtonPressed;
}

uiTextButton::uiTextButton(const std::string& text, const std::string& buttonId, int groupMode, float buttonWidth,
                           float buttonHeight)
    : uiButton(buttonId, groupMode, buttonWidth, buttonHeight), text(text)
{
}

uiTextButton::uiTextButton(const std::string& buttonId, int groupMode, float buttonWidth, float buttonHeight)
    : uiButton(buttonId, groupMode, buttonWidth, buttonHeight)
{
}

void uiTextButton::click()
{
    // The click comes first so that the digit reports the new state: clicking an unchecked,
    // groupless checkable button named Show Grid gives "Show Grid 1".
    uiButton::click();
    std::string hint = name.empty() ? text : name;
    if (hint.empty())
        return;
    if (checkable)
        hint += checked ? " 1" : " 0";
    Communicate::instance().setMessage(hint);
}

uiSeparatorButton::uiSeparatorButton() : uiButton("", 0, 0, 0) {}

int uiSeparatorButton::drawButton(const std::string&, int, bool)
{
    ImGui::Separator();
    return ButtonNotHovered;
}

void uiSeparator::draw(bool vertical)
{
    ImGui::PushStyleColor(ImGuiCol_Button, SEPARATOR_BAR_COLOUR);
    // Disabled, the bar takes no clicks and keeps its colour under the pointer.
    ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
    const ImVec2 bar = vertical ? ImVec2(SEPARATOR_BAR_LENGTH, SEPARATOR_BAR_THICKNESS)
                                : ImVec2(SEPARATOR_BAR_THICKNESS, SEPARATOR_BAR_LENGTH);
    // The button's label is empty, so the widget's address supplies a distinct id for each bar.
    ImGui::PushID(this);
    ImGui::Button("", bar);
    ImGui::PopID();
    ImGui::PopItemFlag();
    ImGui::PopStyleColor();
    if (!vertical)
        ImGui::SameLine(0, 0);
}

uiLayout::uiLayout(bool vertical, const std::vector<uiBase*>& items) : vertical(vertical ? 1 : 0), items(items) {}

void uiLayout::draw()
{
    if (vertical)
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const float available = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
    float rowWidth = 0;
    for (uiBase* widget : items) {
        if (!vertical) {
            // With three widgets of 34 and 100 available, the third gives 68 + 34 - 2 = 100 and
            // wraps; with 101 available it stays and overhangs by 1.
            if (rowWidth + widget->size().x - ROW_SLACK >= available) {
                newRowWithoutSpacing();
                rowWidth = 0;
            }
            rowWidth += widget->size().x;
        }
        widget->draw(vertical != 0);
        // Repeating a widget's own SameLine lands at the same place. The last widget also leaves
        // the cursor on its row, so whatever is drawn after the layout continues there.
        if (!vertical)
            ImGui::SameLine(0, 0);
    }
    if (vertical)
        ImGui::PopStyleVar();
}
