#pragma once

// The choosers of what the program has loaded, drawn in the in-view GUI every frame their host is:
// the include manager "pIncludes", the sound manager "pSounds" and the texture manager "pTextures",
// and the two sections of a shader panel that show the shader's own includes and texture slots and
// open the choosers. Each chooser also has a standalone form (no target), from the Shaders tab and
// the toolbar: an include chosen there is asked of the include viewer or the common-include editor
// through gIncludeRequest instead. GUI thread only.

#include "Memory/Shared.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tav {

class ShaderCode;
class Sound;
class Texture;

// A panel's texture-popup request: the slot whose chooser was asked for, NO_TEXTURE_REQUEST for none.
inline constexpr int32_t NO_TEXTURE_REQUEST = 65535;

// What the standalone include chooser and the include sections ask of the include windows: the
// file to show ("VIEW"), or the common include to edit ("EDIT") with its name and index.
struct IncludeRequest {
    std::string path;
    int32_t commonIndex = -1;
    bool openFile = false;
    bool editCommon = false;
};
extern IncludeRequest gIncludeRequest;

// ---- what the choosers list -----------------------------------------------------------------------
// The loaded include files, textures and sounds the choosers offer, by path in ascending order;
// generated entries (paths that start with "?") and cache entries without a texture are never
// offered.
std::vector<std::string> listedIncludeFiles();
std::vector<std::pair<std::string, Shared<Texture>>> listedTextures();
std::vector<std::string> listedSounds();
// The last path component; the whole path when it has no separator.
std::string fileNameOf(const std::string& path);
// "PostScene.Layer.0": the name of the shader-layer group by its index ("PreScene", "PostScene",
// "PostComposit", "Final"), ".Layer." and the layer's index within the group.
std::string shaderLayerCaption(int groupIndex, int layerIndex);
// The caption of the shader layer whose output the texture currently is; empty when none is.
std::string shaderLayerCaptionOf(const Texture* texture);
// What a texture slot shows: the texture's file name when the cache holds it under a path, else
// the caption of the shader layer whose output it is; empty for an empty slot.
std::string textureSlotLabel(const Shared<Texture>& texture);
// A common include's tooltip: its first ten lines, after "Edit\n" when `withEdit`.
std::string commonIncludeTooltip(int32_t index, bool withEdit);

// ---- the choosers ---------------------------------------------------------------------------------
// "pIncludes": a chosen include file is appended to the list, or a chosen common include's key,
// making the target a user of that include; the target recompiles. Without a target (and list) the
// choice raises gIncludeRequest.
void drawIncludeManager(ShaderCode* target, std::deque<std::string>* includes);
// "pSounds": a chosen sound replaces the slot's sound, which stops first; nothing without a slot.
void drawSoundManager(Shared<Sound>* slot);
// "pTextures" + suffix: a chosen texture, or a shader layer's output, goes into the target's slot;
// nothing without a target. `request` returns to NO_TEXTURE_REQUEST whenever it names this slot and
// its popup is not open.
void drawTextureManager(ShaderCode* target, int32_t& request, int slot, const std::string& suffix);

// ---- the sections of a shader panel ---------------------------------------------------------------
// "Textures": the target's slots, each cleared by its "iTex<i>: " button or changed through its
// own chooser.
void drawTexturesWindow(ShaderCode& target, int32_t& request);
// The include entries with their delete and open buttons, and "+##Add", which opens "pIncludes";
// the caller draws drawIncludeManager for the same target and list in the same frame.
void drawIncludesWindow(ShaderCode& target, std::deque<std::string>& includes);

// While the last item is hovered: a tooltip of the caption (when not empty), the texture, 256
// pixels on its longer side and upright, or at its own size with `nativeSize`, and its size line
// "  W:<w>  H:<h>". False when the last item is not hovered.
bool showTexturePreviewTooltip(Texture* texture, const std::string& caption, bool nativeSize);

} // namespace tav
