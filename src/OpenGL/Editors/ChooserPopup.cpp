/*
 * Draws the shared popup frame as a fixed sequence of calls: begin, then beginList, row for each
 * entry and endList inside the first tab, then end. A caller stops when begin answers false. The
 * width measured in end is stored through the `size` reference and sizes the header and list of
 * the next frame, so it outlives the short-lived ChooserPopup object.
 */
#include "OpenGL/Editors/ChooserPopup.h"

#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Toolbar/UI.h"

#include <algorithm>

namespace tav {

namespace {

constexpr float HEADER_HEIGHT = 20.0f;

} // namespace

bool ChooserPopup::begin(const char* tabBarId)
{
    centerNextWindow();
    if (!ImGui::BeginPopup(name.c_str(), ImGuiWindowFlags_AlwaysVerticalScrollbar))
        return false;
    if (closePopupOnRequest())
        return false;
    ImGui::BeginTabBar(tabBarId);
    return true;
}

void ChooserPopup::beginList(UIAction openFiles, const char* listId, size_t rows)
{
    if (UI::instance().managerOpen->clicked(false))
        uiActionQueue.push_back(openFiles);
    // Zero until end has run once; ImGui then lets the child take the width that is left.
    const float width = size.x > 0 ? size.x : 0.0f;
    ImGui::BeginChild("##header", ImVec2(width, HEADER_HEIGHT), true, ImGuiWindowFlags_NoScrollbar);
    ImGui::Columns(2, "mycolumnsheader");
    ImGui::Button("File");
    ImGui::NextColumn();
    ImGui::Button("Path");
    ImGui::Columns(1);
    ImGui::EndChild();
    // An empty list keeps the height of one row, and 40 rows get the height of 16.
    const size_t shown = std::clamp<size_t>(rows, 1, MAX_VISIBLE_ROWS);
    const float height = float(shown) * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild(listId, ImVec2(width, height), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysVerticalScrollbar);
    ImGui::Columns(2, "mycolumns");
}

void ChooserPopup::endList()
{
    ImGui::Columns(1);
    ImGui::EndChild();
}

bool ChooserPopup::row(const std::string& path, int index, const std::function<void()>& afterName)
{
    // The index keeps two files of the same name in different folders from sharing an ImGui ID.
    ImGui::PushID(index);
    const bool chosen = ImGui::Selectable(fileNameOf(path).c_str(), false, ImGuiSelectableFlags_SpanAllColumns);
    recordControlRect(path);
    ImGui::PopID();
    if (afterName)
        afterName();
    // `afterName` has to run before this, while the selectable is still ImGui's last item.
    ImGui::NextColumn();
    ImGui::TextUnformatted(path.c_str());
    ImGui::NextColumn();
    return chosen;
}

void ChooserPopup::end(bool chosen)
{
    ImGui::EndTabBar();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    // The scroll bar's width is taken off so that the children fit beside it.
    size = ImVec2(windowSize.x - ImGui::GetStyle().ScrollbarSize, windowSize.y);
    if (chosen)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace tav
