// The two sections of a shader panel: its texture slots and its include entries.

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Editors/ResourceChoosers.h"

#include <imgui.h>

namespace tav {

namespace {

constexpr float INCLUDE_TOOLTIP_WRAP = 50.0f;
constexpr float ADD_TOOLTIP_PADDING = 8.0f;
constexpr float INCLUDE_BUTTON_SPACING = 6.0f;
constexpr float SECTION_GAP = 3.0f;

// Empty slots are skipped but the numbers stay those of the slots: with 0 and 2 filled, the lines
// start with "iTex0: " and "iTex2: ".
std::string slotSummary(const ShaderCode& target)
{
    std::string summary;
    for (size_t i = 0; i < target.channels.size(); ++i) {
        if (!target.channels[i])
            continue;
        if (!summary.empty())
            summary += "\n";
        summary += "iTex" + std::to_string(i) + ": " + textureSlotLabel(target.channels[i]);
    }
    return summary.empty() ? "None" : summary;
}

} // namespace

// Prefers the file name from the texture manager's key. A texture with no key, or with one
// starting with '?', gets its shader layer caption instead, and an empty slot gets an empty label.
std::string textureSlotLabel(const Shared<Texture>& texture)
{
    if (!texture)
        return std::string();
    const std::string key = TextureManager::instance().keyOf(texture.object);
    if (!key.empty() && key[0] != '?')
        return fileNameOf(key);
    return shaderLayerCaptionOf(texture.object);
}

void drawTexturesWindow(ShaderCode& target, int32_t& request)
{
    bool anyFilled = false;
    for (const Shared<Texture>& texture : target.channels)
        anyFilled = anyFilled || bool(texture);
    // ImGui takes the ID from the part after "###", so the header keeps its open state when the
    // star appears or goes.
    const std::string header = std::string(anyFilled ? "Textures *" : "Textures") + "###Textures";
    if (ImGui::CollapsingHeader(header.c_str())) {
        // The clear is carried out after the loop, so all rows of this frame are drawn from the
        // same slots.
        int cleared = -1;
        for (size_t s = 0; s < target.channels.size(); ++s) {
            const int i = int(s);
            const std::string number = std::to_string(i);
            if (ImGui::Button(("iTex" + number + ": ").c_str()))
                cleared = i;
            itemTooltip("Clear");
            ImGui::SameLine();
            // The slot named by request keeps a filled button; the others are transparent until
            // hovered.
            const bool requested = request == i;
            ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
            ImGui::PushStyleColor(ImGuiCol_Button,
                                  requested ? ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered) : ImVec4(0, 0, 0, 0));
            const Shared<Texture> texture = target.channels[s];
            // The number after "##" is not shown but keeps the IDs apart when slots are empty or
            // hold the same texture.
            const std::string label = textureSlotLabel(texture) + "##" + number;
            const bool open = ImGui::Button(label.c_str(), ImVec2(-1, 0));
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
            if (texture)
                showTexturePreviewTooltip(texture.object, "Change", false);
            else
                itemTooltip("Load");
            if (open) {
                request = i;
                // Each slot has its own popup name, with the same suffix that drawTextureManager
                // receives below.
                ImGui::OpenPopup(("pTextures##" + number).c_str());
            }
            drawTextureManager(&target, request, i, "##" + number);
        }
        if (cleared >= 0)
            target.setChannel(cleared, Shared<Texture>());
    } else {
        // With the header collapsed no rows were drawn, so the header is still the last item and
        // carries the tooltip.
        itemTooltip(slotSummary(target));
    }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + SECTION_GAP);
    ImGui::Separator();
}

void drawIncludesWindow(ShaderCode& target, std::deque<std::string>& includes)
{
    // Clicks are only noted in the loop and acted on after it: erasing at once would invalidate
    // the entry reference still used for the tooltip and shift the later indices.
    int removed = -1, opened = -1;
    for (size_t e = 0; e < includes.size(); ++e) {
        const std::string& entry = includes[e];
        // A leading '?' marks a common include, named by its key; other entries are paths, shown
        // by file name.
        const bool common = !entry.empty() && entry[0] == '?';
        const std::string name = common ? ShaderIncludeManager::includeNameFromKey(entry) : fileNameOf(entry);
        const std::string number = std::to_string(e);
        if (ImGui::Button(("x##DeleteInclude" + number).c_str()))
            removed = int(e);
        itemTooltip("Clear");
        ImGui::SameLine(0, INCLUDE_BUTTON_SPACING);
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
        // Fills the rest of the row but leaves room for a scrollbar: a content edge at 300, the
        // cursor at 30 and a bar of 14 give 256.
        const float width =
            ImGui::GetContentRegionMax().x - ImGui::GetCursorPosX() - ImGui::GetStyle().ScrollbarSize;
        if (ImGui::Button((" " + name + "##" + number).c_str(), ImVec2(width, 0)))
            opened = int(e);
        ImGui::PopStyleVar();
        if (common)
            itemTooltip(commonIncludeTooltip(ShaderIncludeManager::indexOf(name), true), INCLUDE_TOOLTIP_WRAP);
        else
            itemTooltip("Open " + entry);
    }
    if (ImGui::Button("+##Add"))
        ImGui::OpenPopup("pIncludes");
    recordControlRect("+##Add");
    // A tooltip is a window of its own, so this padding reaches the tooltip and not the panel
    // already begun.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ADD_TOOLTIP_PADDING, ADD_TOOLTIP_PADDING));
    itemTooltip("Add");
    ImGui::PopStyleVar();
    ImGui::Separator();

    // Removing an entry changes the shader's source and needs a recompile; opening one only fills
    // the shared request.
    if (removed >= 0) {
        includes.erase(includes.begin() + removed);
        target.requestRecompile();
    } else if (opened >= 0) {
        const std::string& entry = includes[size_t(opened)];
        if (!entry.empty() && entry[0] == '?') {
            // The request takes the name without its marker: "?noise" becomes "noise", which is
            // also what indexOf looks up.
            gIncludeRequest.path = entry.substr(1);
            gIncludeRequest.commonIndex = ShaderIncludeManager::indexOf(gIncludeRequest.path);
            gIncludeRequest.editCommon = true;
        } else {
            gIncludeRequest.path = entry;
            gIncludeRequest.openFile = true;
        }
    }
}

} // namespace tav
