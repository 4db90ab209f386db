#pragma once

// The Shaders tab's page: the editable common includes, the four groups of shader layers with a
// row of buttons per layer (delete, move or duplicate, mipmaps, reset, switch, code), and the
// shader mouse with its update mode. Deletes, moves, duplicates and loads are queued with the
// chosen layer or include; everything else acts in the frame. GUI thread only.

#include "Math/Vector.h"
#include "Memory/Shared.h"

#include <array>
#include <string>

namespace tav {

class ShaderLayer;

// A new layer at the end of the group (0 to 3), built with the group's stage header: the scene's
// for groups 0 and 1, the final one for 2 and 3, with the declarations of an own output when
// `ownOutput`. It starts switched off and not compiled.
Shared<ShaderLayer> appendNewShaderLayer(int group, bool ownOutput = false);

// The layer at (group, index) becomes the editor's: its code is tidied, its recompile asked for,
// its old compiler messages dropped, and the shader-layer editor opens on it.
void openShaderLayerInEditor(int group, int index);

// Whether a layer's row offers the switch of mipmaps from its input: only in groups 2 and 3, and
// only for a layer that does not keep its own output.
bool offersInputMipmaps(int group, const ShaderLayer& layer);

// The shader mouse as two lines: "X:" and " Y:" with the pixel position rounded and right-aligned
// in five characters, then "x:" and " y:" with the position over the view's size in five
// characters ("0.012").
std::array<std::string, 2> shaderMouseLines(vec2 pixel, int viewWidth, int viewHeight);

// Draws the page at the cursor of the page's child window.
void drawShadersTabPage();

} // namespace tav
