/*
 * Does the work that the menu kinds share: drawing the face, opening the popup and drawing its
 * entries. The template's drawMenu calls drawFace first and drawPopup last, and nothing may be
 * drawn between them, because drawPopup places the popup from the rectangle of the last item.
 */
#include "OpenGL/Gui/Menu.h"

#include "Assert.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <imgui_internal.h>

#include <cfloat>
#include <cstdint>
#include <sstream>

namespace {

constexpr float POPUP_LABEL_ALLOWANCE = 200.0f;

std::string hexadecimalAddress(const void* object)
{
    std::ostringstream text;
    text << std::hex << reinterpret_cast<uintptr_t>(object);
    return text.str();
}

} // namespace

_uiMenuBase::_uiMenuBase(const std::vector<uiButton*>& items, uiButton* current, bool setParents)
    : items(items), current(current)
{
    // The entries keep this pointer and the id is made from the address, so a menu must stay where
    // it was constructed.
    if (setParents)
        for (uiButton* entry : this->items)
            entry->parentMenu = this;
    id = hexadecimalAddress(this);
}

ImVec2 _uiMenuBase::estimatedPopupSize() const
{
    // Three entries with an icon side of 32 give (232, 96).
    const float side = items.empty() ? 0.0f : items.front()->iconSize();
    return ImVec2(side + POPUP_LABEL_ALLOWANCE, side * float(items.size()));
}

int _uiMenuBase::drawFace(bool popupIsOpen, bool showChecked)
{
    TAV_ASSERT(current);
    const int style = (popupIsOpen ? ButtonStyleOpenMenuFace : ButtonStyleMenuFace) + (enabled ? 0 : 1);
    return current->drawButton("", style, showChecked);
}

void _uiMenuBase::openPopup()
{
    if (!items.empty())
        ImGui::OpenPopup(id.c_str());
}

bool _uiMenuBase::drawPopup(bool choiceBecomesFace)
{
    if (items.empty())
        return false;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The area to avoid is the window's full column, unbounded in height, so the popup goes to the
    // left or right of it and not above or below.
    const ImRect besideWindow(window->Pos.x, -FLT_MAX, window->Pos.x + window->Size.x, FLT_MAX);
    const ImVec2 position = ImGui::FindBestWindowPosForPopupEx(
        ImGui::GetItemRectMin(), estimatedPopupSize(), &window->AutoPosLastDirection,
        ImGui::GetPopupAllowedExtentRect(window), besideWindow, ImGuiPopupPositionPolicy_Default);
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, ImVec2(0, 0));
    const bool open = ImGui::BeginPopup(id.c_str(), 0);
    // The request is checked only when this popup is open, so a closed menu does not use it up. On
    // true the popup has already been ended, so EndPopup must be skipped as well.
    if (open && !tav::closePopupOnRequest()) {
        for (uiButton* entry : items)
            if (entry->drawButton("", ButtonStylePopupEntry, true) == ButtonPressed) {
                // The loop goes on after a choice, so the remaining entries are still drawn in
                // this frame.
                ImGui::CloseCurrentPopup();
                if (choiceBecomesFace)
                    current = entry;
            }
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar();
    return open;
}
