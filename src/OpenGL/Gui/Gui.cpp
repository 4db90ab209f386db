#include "OpenGL/Gui/Gui.h"

#include "Communicate.h"
#include "TextHelpers.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace {

// Slack of a row: a widget that passes the width by at most this much stays on the row.
constexpr float ROW_SLACK = 2.0f;

void newRowWithoutSpacing()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::NewLine();
    ImGui::PopStyleVar();
}

} // namespace

void uiBase::draw(bool vertical)
{
    if (!vertical)
        ImGui::SameLine(0, 0);
}

ImVec2 uiBase::size() { return ImVec2(0, 0); }

uiActionGroup* currentActionGroup = nullptr;

uiActionGroup* newActionGroup(bool exclusive)
{
    // Made on the first call, during the tree's construction, so it is destroyed after the tree.
    static std::deque<std::unique_ptr<uiActionGroup>> groups;
    groups.push_back(std::make_unique<uiActionGroup>(exclusive));
    return groups.back().get();
}
ImU32 tooltipBackground = 0;

void uiActionGroup::select(uiButton* button)
{
    if (selected && selected != button)
        selected->setChecked(false, true);
    selected = button;
}

uiButton::uiButton(const std::string& id, int groupMode, float width, float height)
    : id(id), name(tav::splitCamelCase(id, false)), width(width), height(height)
{
    const bool newGroup = groupMode == 2 || (groupMode == 1 && !currentActionGroup);
    if (newGroup)
        currentActionGroup = newActionGroup(true);
    checkable = groupMode > 0;
    if (checkable)
        group = currentActionGroup;
    if (newGroup)
        setChecked(true, false);
}

uiButton::~uiButton()
{
    if (group && group->selected == this)
        group->selected = nullptr;
}

void uiButton::draw(bool vertical)
{
    drawButton("", 0, true);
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
    setChecked(group && group->exclusive ? true : !checked, true);
}

bool uiButton::isChecked() const { return enabled && checkable && checked; }

int uiButton::drawButton(const std::string&, int, int) { return 0; }

float uiButton::iconSize() { return 0; }

void uiButton::setChecked(bool value, bool notify)
{
    if (!checkable)
        return;
    if (value != checked) {
        checked = value;
        if (checked && group)
            group->select(this);
        if (!checked && group && !group->exclusive)
            group->select(nullptr);
    }
    if (notify && callback)
        callback();
}

uiImageButton::uiImageButton(const Shared<tav::Texture2D>& icon, const std::string& buttonId, int groupMode,
                             float buttonWidth, float buttonHeight)
    : uiButton(buttonId, groupMode, buttonWidth, buttonHeight), icon(icon)
{
    checkable = true;
}

int uiImageButton::drawButton(const std::string&, int, int)
{
    ImGui::PushID(this);
    const ImTextureID texture = reinterpret_cast<ImTextureID>(uintptr_t(icon ? icon->ID : 0));
    const bool pressed = ImGui::ImageButton(texture, ImVec2(width, height), ImVec2(0, 0), ImVec2(1, 1), 0);
    ImGui::PopID();
    return pressed ? 2 : ImGui::IsItemHovered() ? 1 : 0;
}

bool uiImageButton::clicked(bool highlighted) { return drawButton("", highlighted ? 3 : 0, 0) > 1; }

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
    uiButton::click();
    std::string hint = name.empty() ? text : name;
    if (hint.empty())
        return;
    if (checkable)
        hint += checked ? " 1" : " 0";
    Communicate::instance().setMessage(hint);
}

void uiLayout::draw()
{
    if (vertical)
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    const float available = ImGui::GetContentRegionAvail().x;
    float rowWidth = 0;
    for (uiBase* widget : widgets) {
        if (!vertical) {
            const float width = widget->size().x;
            if (available <= rowWidth + width - ROW_SLACK) {
                newRowWithoutSpacing();
                rowWidth = 0;
            }
            rowWidth += width;
        }
        widget->draw(vertical);
        if (!vertical)
            ImGui::SameLine(0, 0);
    }
    if (vertical)
        ImGui::PopStyleVar();
}
