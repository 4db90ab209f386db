// The include chooser "pIncludes": the loaded include files and the common includes.

#include "OpenGL/Editors/ChooserPopup.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include <algorithm>

namespace tav {

// The answer of a chooser opened without a target. A file sets `path` and `openFile`; a common
// include sets `path`, `commonIndex` and `editCommon`.
IncludeRequest gIncludeRequest;

namespace {

constexpr float INCLUDE_TOOLTIP_WRAP = 50.0f;
constexpr int INCLUDE_TOOLTIP_LINES = 10;

// Lives outside the function because ChooserPopup is rebuilt each frame and keeps only a reference
// to it.
ImVec2 includeChooserSize;

// The first lines of a text, as an include's tooltip shows it.
std::string firstLines(const std::string& text, int lines)
{
    // `end` steps past each line break except the last one wanted, which stays out of the result.
    // For "a\nb\nc" and 2 lines it goes 1, 2, 3 and gives "a\nb". A text with fewer breaks runs
    // into npos and is returned whole.
    size_t end = 0;
    for (int line = 0; line < lines && end != std::string::npos; ++line) {
        end = text.find('\n', end);
        if (end != std::string::npos && line + 1 < lines)
            ++end;
    }
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

std::string commonIncludeTooltip(int32_t index, bool withEdit)
{
    const ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    // An index that names no include gives an empty text, so a stale index is harmless here.
    const std::string lines = index >= 0 && size_t(index) < manager.includes.size()
        ? firstLines(manager.includes[size_t(index)].text, INCLUDE_TOOLTIP_LINES)
        : std::string();
    return withEdit ? "Edit\n" + lines : lines;
}

std::vector<std::string> listedIncludeFiles()
{
    std::vector<std::string> paths;
    for (const auto& [path, text] : ShaderIncludeManager::instance().texts)
        if (!path.empty() && path[0] != '?')
            paths.push_back(path);
    // Sorted so that the rows do not depend on the order of the table.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void drawIncludeManager(ShaderCode* target, std::deque<std::string>* includes)
{
    ChooserPopup popup("pIncludes", includeChooserSize);
    if (!popup.begin("##IncludeManager"))
        return;
    // Both pointers are needed to add an include; with either one null, a choice becomes a request
    // in gIncludeRequest.
    const bool withTarget = target && includes;
    bool chosen = false;
    if (ImGui::BeginTabItem("Includes")) {
        const std::vector<std::string> paths = listedIncludeFiles();
        popup.beginList(uiActionIncludesOpen, "##includes", paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            // The loop goes on after a choice, so the remaining rows are still drawn in that
            // frame.
            if (!popup.row(paths[i], int(i)))
                continue;
            chosen = true;
            if (withTarget) {
                includes->push_back(paths[i]);
                // Asked for after the list has changed, so that the recompile includes the new
                // entry.
                target->requestRecompile();
            } else {
                gIncludeRequest.path = paths[i];
                gIncludeRequest.openFile = true;
            }
        }
        popup.endList();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Common")) {
        ShaderIncludeManager& manager = ShaderIncludeManager::instance();
        for (size_t k = 0; k < manager.includes.size(); ++k) {
            const std::string name = "Common " + std::to_string(k);
            const std::string label = name + (manager.includes[k].text.empty() ? "  {}" : "  {..}");
            const bool clicked = ImGui::Button(label.c_str());
            // Follows the button directly, since the tooltip belongs to the last item drawn.
            // "Edit" heads it only when a click would open the include for editing.
            itemTooltip(commonIncludeTooltip(int32_t(k), !withTarget), INCLUDE_TOOLTIP_WRAP);
            if (!clicked)
                continue;
            chosen = true;
            if (withTarget) {
                // The target's list holds the manager's key for the include, not the "Common k"
                // name shown on the button.
                includes->push_back(ShaderIncludeManager::userIncludeKey(int32_t(k)));
                {
                    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
                    // Registers the target so that a later edit in editCommonInclude recompiles
                    // it. The lock covers only the insertion and is released before
                    // requestRecompile.
                    manager.includes[k].users.insert(target);
                }
                target->requestRecompile();
            } else {
                gIncludeRequest.path = name;
                gIncludeRequest.commonIndex = int32_t(k);
                gIncludeRequest.editCommon = true;
            }
        }
        ImGui::EndTabItem();
    }
    // Reached whichever tab is open, and closes the popup only after its contents are complete.
    popup.end(chosen);
}

} // namespace tav
