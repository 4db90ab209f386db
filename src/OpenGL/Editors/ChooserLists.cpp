// What the choosers list, and the names they show.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "Scene/Base/Sound.h"

#include <algorithm>
#include <array>

namespace tav {

namespace {

// Indexed by a group's position in gShaderLayerGroups, so the two must keep the same order.
constexpr std::array<const char*, 4> LAYER_GROUP_NAMES = {"PreScene", "PostScene", "PostComposit", "Final"};

// A leading '?' marks an entry that is not a file; the lists leave these out.
bool generated(const std::string& path) { return !path.empty() && path[0] == '?'; }

} // namespace

std::vector<std::pair<std::string, Shared<Texture>>> listedTextures()
{
    // Filters a copy, so the manager keeps its entries. Entries without a texture object go too,
    // and the rest stay in the manager's order.
    std::vector<std::pair<std::string, Shared<Texture>>> listed = TextureManager::instance().entries();
    listed.erase(std::remove_if(listed.begin(), listed.end(), [](const auto& entry) { return generated(entry.first) || !entry.second; }),
                 listed.end());
    return listed;
}

std::vector<std::string> listedSounds()
{
    std::vector<std::string> paths;
    for (const std::string& path : SoundManager::instance().soundTable)
        if (!generated(path))
            paths.push_back(path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string fileNameOf(const std::string& path)
{
    // Accepts both separators: "a/b\c.png" gives "c.png". A path that ends in a separator gives an
    // empty name.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string shaderLayerCaption(int groupIndex, int layerIndex)
{
    // Group 1, layer 0 gives "PostScene.Layer.0"; a group outside the table gives ".Layer.0"
    // rather than reading past it.
    const bool known = groupIndex >= 0 && size_t(groupIndex) < LAYER_GROUP_NAMES.size();
    return std::string(known ? LAYER_GROUP_NAMES[size_t(groupIndex)] : "") + ".Layer." + std::to_string(layerIndex);
}

std::string shaderLayerCaptionOf(const Texture* texture)
{
    if (!texture)
        return std::string();
    for (size_t g = 0; g < gShaderLayerGroups.size(); ++g) {
        const ShaderLayerGroup& group = *gShaderLayerGroups[g];
        for (size_t i = 0; i < group.size(); ++i) {
            // Only a layer that owns its output can name the texture, and only by the output's
            // first texture. The first match in group order wins; no match gives an empty caption.
            const ShaderLayer* layer = group[i].object;
            if (layer && layer->ownOutput && layer->output && layer->output->firstTexture().object == texture)
                return shaderLayerCaption(int(g), int(i));
        }
    }
    return std::string();
}

} // namespace tav
