// The texture chooser "pTextures": the loaded textures and the shader layers' outputs, and the
// preview tooltip of a texture.

#include "OpenGL/Editors/ChooserPopup.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"

#include <algorithm>
#include <cstdint>

namespace tav {

namespace {

constexpr float PREVIEW_SIDE = 256.0f;

ImVec2 textureChooserSize;

// The GL texture number itself travels in ImGui's handle; it is widened to pointer size before the
// cast.
ImTextureID textureId(Texture* texture) { return reinterpret_cast<ImTextureID>(uintptr_t(texture->id())); }

// The texture at PREVIEW_SIDE on its longer side, upright, and its size line.
void previewImage(Texture* texture, bool nativeSize)
{
    const float w = float(texture->width()), h = float(texture->height());
    // The native branch keeps the texture coordinates as they are; the scaled one swaps top and
    // bottom, because GL's first row is the lowest.
    if (nativeSize) {
        ImGui::Image(textureId(texture), ImVec2(w, h), ImVec2(0, 0), ImVec2(1, 1));
    } else {
        // A 1024 by 512 texture is scaled by 0.25 to 256 by 128, and a 64 by 32 one is enlarged to
        // the same size. The inner limit of 1 avoids dividing by zero for an empty texture.
        const float scale = PREVIEW_SIDE / std::max(std::max(w, h), 1.0f);
        ImGui::Image(textureId(texture), ImVec2(w * scale, h * scale), ImVec2(0, 1), ImVec2(1, 0));
    }
    ImGui::Text("  W:%d  H:%d", texture->width(), texture->height());
}

// The "Shader Layers" tab: one button per layer output; answers whether one was chosen.
bool layerOutputButtons(ShaderCode* target, int slot)
{
    bool chosen = false;
    for (size_t g = 0; g < gShaderLayerGroups.size(); ++g) {
        const ShaderLayerGroup& group = *gShaderLayerGroups[g];
        for (size_t i = 0; i < group.size(); ++i) {
            // Only layers with their own output that already have a framebuffer get a button.
            ShaderLayer* layer = group[i].object;
            if (!layer || !layer->ownOutput || !layer->output)
                continue;
            const Shared<Texture2D> output = layer->output->firstTexture();
            const bool clicked = ImGui::Button(shaderLayerCaption(int(g), int(i)).c_str());
            // Has to follow the button directly, as the hover test looks at the last item drawn.
            if (output)
                showTexturePreviewTooltip(output.object, std::string(), false);
            if (!clicked)
                continue;
            // Counts as a choice even without a target, so the popup is told about it either way.
            chosen = true;
            if (target) {
                target->setChannel(slot, Shared<Texture>(output));
                // The target now reads this layer and is registered as its dependent; a layer
                // reading its own output isn't made a dependent of itself.
                if (layer != target)
                    layer->addDependent(target);
            }
        }
    }
    return chosen;
}

} // namespace

bool showTexturePreviewTooltip(Texture* texture, const std::string& caption, bool nativeSize)
{
    if (!ImGui::IsItemHovered())
        return false;
    // Pushed before BeginTooltip, because a window takes its padding when it begins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginTooltip();
    if (!caption.empty())
        ImGui::Text("  %s", caption.c_str());
    // Without a texture the tooltip still opens with its caption, and the result is still true.
    if (texture)
        previewImage(texture, nativeSize);
    ImGui::EndTooltip();
    ImGui::PopStyleVar();
    return true;
}

void drawTextureManager(ShaderCode* target, int32_t& request, int slot, const std::string& suffix)
{
    ChooserPopup popup("pTextures" + suffix, textureChooserSize);
    if (!popup.begin("##TextureManager")) {
        // The request is shared by several slots, so a closed popup may only clear a request that
        // names its own slot.
        if (request == slot)
            request = NO_TEXTURE_REQUEST;
        return;
    }
    // An invalid slot is treated like a missing target: the lists are shown, but choosing sets
    // nothing.
    const bool validSlot = target && slot >= 0 && slot < ShaderCode::CHANNEL_COUNT;
    ShaderCode* slotTarget = validSlot ? target : nullptr;
    bool chosen = false;
    if (ImGui::BeginTabItem("Textures")) {
        // This list holds shared references for the frame, which keeps the raw pointers used in
        // the loop valid.
        const auto textures = listedTextures();
        popup.beginList(uiActionTexturesOpen, "##textures", textures.size());
        for (size_t i = 0; i < textures.size(); ++i) {
            Texture* texture = textures[i].second.object;
            const bool selected = popup.row(textures[i].first, int(i), [texture] {
                if (texture)
                    showTexturePreviewTooltip(texture, std::string(), false);
            });
            if (!selected)
                continue;
            chosen = true;
            if (slotTarget)
                slotTarget->setChannel(slot, textures[i].second);
        }
        popup.endList();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Shader Layers")) {
        // The call stands on the left of the || so that it is never skipped; the buttons must be
        // drawn whatever was chosen before.
        chosen = layerOutputButtons(slotTarget, slot) || chosen;
        ImGui::EndTabItem();
    }
    popup.end(chosen);
}

} // namespace tav
