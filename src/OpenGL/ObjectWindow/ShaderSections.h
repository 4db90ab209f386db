#pragma once

// The two "Shader" sections of the object window: the shader-playground export of an SDF tree and
// the code item of an SDF map with its custom-shader switch.

#include "OpenGL/Gui/UIActionQueue.h"

#include <string>

namespace tav {

class SDFMapTool;
class SDFTool;

// For a tool whose tree runs in the fast mode: " Export to Shadertoy" puts the text of the whole
// tree (its root's) into the UI's clipboard text and queues `exportAction`, which hands it on.
// `counter` numbers the window's accordion sections.
void drawSdfExportSection(int& counter, SDFTool& tool, UIAction exportAction);

// " Code {..}" (or " Code {}" for empty code), green or red after a compile: trims the map code,
// asks for a recompile and opens the SDF-map shader editor (`editorOpen`, the widget's
// sdfMapShaderEditorOpen); then "Use Custom Shader" on the map's object shader.
void drawSdfMapShaderSection(int& counter, SDFMapTool& tool, bool& editorOpen);

// The item's label for the code.
const char* sdfMapCodeLabel(const std::string& code);

} // namespace tav
