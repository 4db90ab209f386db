/*
 * Keeps open flags by call order, not by title: beginCollapsingSections picks a window's list and
 * rewinds the counter, and each collapsingSection call takes the next slot. Sections must be
 * requested in the same order every frame, since skipping one shifts the later ones onto their
 * neighbours' flags.
 */
#include "OpenGL/Gui/CollapsingSection.h"

#include "Assert.h"

#include <imgui_internal.h>

#include <unordered_map>
#include <vector>

namespace tav {

namespace {

struct SectionStates {
    std::unordered_map<ImGuiID, std::vector<bool>> byWindow;
    ImGuiID window = 0;
    size_t next = 0;
};

SectionStates& sectionStates()
{
    static SectionStates states;
    return states;
}

} // namespace

void beginCollapsingSections(ImGuiID windowKey)
{
    SectionStates& states = sectionStates();
    states.window = windowKey;
    states.next = 0;
}

bool collapsingSection(const std::string& title, const std::string& label, bool defaultOpen, ImGuiTreeNodeFlags flags,
                       bool* visible, bool forceOpen)
{
    SectionStates& states = sectionStates();
    std::vector<bool>& open = states.byWindow[states.window];
    const size_t i = states.next++;
    TAV_ASSERT(i <= open.size());
    if (i == open.size())
        open.push_back(defaultOpen);
    if (forceOpen)
        open[i] = true;

    ImGui::SetNextItemOpen(open[i], ImGuiCond_Always);
    const ImVec2 headerPosition = ImGui::GetCursorPos();
    // ImGui takes the id from the ### onwards, so the label may change without the header losing
    // its identity: title Log with label Log (3) gives Log (3)###Log.
    const std::string shown = (label.empty() ? title : label) + "###" + title;
    const bool result = visible ? ImGui::CollapsingHeader(shown.c_str(), visible, flags)
                                : ImGui::CollapsingHeader(shown.c_str(), flags);
    // While the window skips its items the header answers false; storing that would close the
    // section.
    if (!ImGui::GetCurrentWindow()->SkipItems)
        open[i] = result;

    const ImVec2 headerSize = ImGui::GetItemRectSize();
    const ImVec2 after = ImGui::GetCursorPos();
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPos(headerPosition);
    if (ImGui::InvisibleButton(("nav##" + title).c_str(), headerSize, ImGuiButtonFlags_MouseButtonRight)) {
        // With flags open, closed, open, a right click on the second opens all three.
        const bool all = !open[i];
        for (size_t k = 0; k < open.size(); ++k)
            open[k] = all;
    }
    ImGui::SetCursorPos(after);
    return open[i];
}

} // namespace tav
