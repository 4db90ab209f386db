#pragma once

// The side window at the right edge that edits one shader layer: its output mode and size, its
// stencil mode, its run and compile switches and its code, with compile errors on their lines.

#include "Memory/Shared.h"

class GLWidget;

namespace tav {

class ShaderLayer;

// The layer the window shows. Held, so that a delete or a load that takes the layer from its group
// leaves no dangling pointer: the window closes at its next frame instead.
extern Shared<ShaderLayer> editedShaderLayer;

// The layer's place in the shader-layer groups; false when no group holds it.
bool findShaderLayer(const ShaderLayer* layer, int& group, int& index);

// The window of the layer at (group, index), with its close box on `open`; a compile asked for
// elsewhere (`compileRequested`) is taken by it.
void drawShaderLayerWindow(ShaderLayer& layer, int group, int index, bool& open, bool& compileRequested);

// Draws the window while the widget's shaderLayerEditorOpen is set; closes it when the edited
// layer is in no group.
void drawShaderLayerEditor(GLWidget& widget);

} // namespace tav
