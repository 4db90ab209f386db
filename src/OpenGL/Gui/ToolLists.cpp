/*
 * Draws the palette's titled sections and keeps the list of tool views behind one of them. Both
 * section types report through the global sectionOpen whether they were drawn open, so it has to
 * be read before the next section is drawn. A button list only points to its buttons, while a tool
 * list deletes a view when its entry is removed.
 */
#include "OpenGL/Gui/ToolLists.h"

#include "OpenGL/View/ToolView.h"
#include "OpenGL/Widget/CollapsingSection.h"

#include <imgui.h>

bool sectionOpen = false;

namespace {

// The space a closed section leaves below its header.
constexpr float CLOSED_SECTION_GAP = 3.0f;

void closeSection()
{
    sectionOpen = false;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + CLOSED_SECTION_GAP);
}

} // namespace

uiToolButton::uiToolButton(int32_t paletteLevel, const Shared<tav::Texture2D>& buttonIcon, const std::string& buttonId,
                           int groupMode, float buttonWidth, float buttonHeight)
    : uiImageButton(buttonIcon, buttonId, groupMode, buttonWidth, buttonHeight), level(paletteLevel)
{
}

uiButtonsList::uiButtonsList(const std::string& title) : title(title) {}

int uiButtonsList::visibleCount(int32_t level) const
{
    int count = 0;
    for (const uiToolButton* button : buttons)
        count += button->level >= level ? 1 : 0;
    return count;
}

void uiButtonsList::drawForLevel(int32_t level)
{
    clicked = nullptr;
    const int count = visibleCount(level);
    // The header is drawn before count is tested, so an empty section still shows its title but
    // takes the closed path.
    const bool open =
        tav::collapsingSection(title, "", true, count == 0 ? ImGuiTreeNodeFlags_Bullet : 0, nullptr, false) && count > 0;
    if (!open) {
        closeSection();
        return;
    }
    sectionOpen = true;
    const float rowLimit =
        ImGui::GetWindowContentRegionWidth() - ImGui::GetStyle().ScrollbarSize - 1.0f;
    float x = 0.0f;
    for (uiToolButton* button : buttons) {
        if (button->level < level)
            continue;
        // With a limit of 100 and buttons 36 wide, the third starts at 72 and ends at 108; the
        // fourth finds x at 108 and starts a new row.
        if (x >= rowLimit) {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
            ImGui::NewLine();
            ImGui::PopStyleVar();
            x = 0.0f;
        }
        x += button->width;
        if (button->drawButton("", ButtonStylePlain, true) > ButtonHovered)
            clicked = button;
        ImGui::SameLine(0, 0);
    }
    ImGui::NewLine();
}

uiToolsList::uiToolsList(const std::string& title) : title(title) {}

void uiToolsList::draw(bool)
{
    if (!tav::collapsingSection(title, "", true, 0, nullptr, false)) {
        closeSection();
        return;
    }
    sectionOpen = true;
}

int32_t uiToolsList::insert(tav::ToolView* view, int32_t index)
{
    // An index equal to the size passes this test and also appends.
    if (index < 0 || size_t(index) > entries.size()) {
        entries.push_back(view);
        return int32_t(entries.size()) - 1;
    }
    entries.insert(entries.begin() + index, view);
    return index;
}

void uiToolsList::remove(int32_t index)
{
    if (index < 0 || size_t(index) >= entries.size())
        return;
    delete entries[size_t(index)];
    entries.erase(entries.begin() + index);
}
