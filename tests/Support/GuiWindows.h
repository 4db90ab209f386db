#pragma once

// The GUI library's windows found by name, and where the last frame drew: a child window's name is
// its parents' names and its own joined by "/", each child's ending in "_" and its id, so a page is
// found by the parts it holds.

#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tav::test {

// The first window of the current GUI context whose name begins with `prefix` and holds each of
// `parts`, one after the other; only windows drawn in the last frame when `activeOnly`. Null when
// none does.
inline ImGuiWindow* findGuiWindow(const std::string& prefix, std::initializer_list<std::string> parts = {},
                                  bool activeOnly = false)
{
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        const std::string name = window->Name;
        if ((activeOnly && !window->Active) || name.rfind(prefix, 0) != 0)
            continue;
        size_t from = 0;
        bool holdsAll = true;
        for (const std::string& part : parts) {
            from = name.find(part, from);
            holdsAll = from != std::string::npos;
            if (!holdsAll)
                break;
            from += part.size();
        }
        if (holdsAll)
            return window;
    }
    return nullptr;
}

// The window of this name when it was drawn in the last frame, else null.
inline ImGuiWindow* shownGuiWindow(const char* name)
{
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window && window->Active ? window : nullptr;
}

// The window of a popup that is open, by the name it was opened with.
inline ImGuiWindow* openGuiPopup(const char* name)
{
    for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
        if (popup.Window && std::string(popup.Window->Name).find("##Popup_") == 0
            && popup.PopupId == ImHashStr(name, 0, popup.OpenParentId))
            return popup.Window;
    return nullptr;
}

// The rectangles of the top-level windows drawn in the last frame, in GUI pixels: what the GUI
// covers, its child windows lying inside their parents.
inline std::vector<ImRect> drawnGuiWindowRects()
{
    std::vector<ImRect> rects;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && window->ParentWindow == nullptr)
            rects.push_back(window->Rect());
    return rects;
}

// Whether the last GUI frame drew a vertex of this colour inside the rectangle, edges included.
inline bool drewColourIn(ImU32 colour, ImVec2 min, ImVec2 max)
{
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            if (v.col == colour && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y)
                return true;
    return false;
}

} // namespace tav::test
