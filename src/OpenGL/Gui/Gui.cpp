#include "OpenGL/Gui/Gui.h"

#include <cstdint>
#include <utility>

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

uiImageButton::uiImageButton(const Shared<tav::Texture2D>& icon, std::string id, float width, float height)
    : icon(icon), id(std::move(id)), width(width), height(height)
{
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
