#pragma once

// What the object-shader and SDF-map editors do besides drawing: the toolbar's edits of the shader
// and of the target's link ring, the compile state a tab shows, the generated sources with the
// lines where the user's sections start, and the height of an open code section.

#include "OpenGL/Shaders/ObjectShaderSource.h"

#include <random>
#include <string>

namespace tav {

class ObjectShader;
class Tool;

inline constexpr const char* DEFAULT_SDF_MAP_CODE = "float map(vec3 p)\n{\n\treturn length(p)-0.5;\n}\n";

// Every section with a built-in default takes it; the others keep their text.
void setDefaultObjectShaderCode(ObjectShader& shader);
// Every other member of the target's link ring that is an ordinary object gets a copy of its
// object shader.
void applyObjectShaderToLinked(Tool& target);
// Every other member of the link ring takes the target's speed and delay, each varied by a factor
// drawn uniformly from [0.8, 1.2). Not recorded.
void randomizeDynamicsLinked(Tool& target, std::mt19937& generator);

// What a tab's compile header shows for stage 0 (vertex) or 1 (fragment).
struct ObjectShaderCompileState {
    int status = -1;
    std::string message; // the header's text after a failure
    std::string log;     // the log the markers come from
};
ObjectShaderCompileState objectShaderCompileState(const ObjectShader& shader, int stage);

// One stage's generated source as the editors show it, and the line (0-based) where each user
// section starts in it; -1 for a section of the other stage.
struct ObjectShaderStageSource {
    std::string text;
    int sectionStart[OBJECT_SHADER_SECTION_COUNT] = {-1, -1, -1, -1, -1};
};
// For the tool's element and the current render style.
ObjectShaderStageSource objectShaderStageSource(const Tool& tool, bool vertex);

// The height of an open section's editor that is not the tab's last: with n sections of h high
// in the tab, k of them open last frame (at least 1), the space below `top` (the cursor before the
// first header) less the headers and the 3-pixel gaps of the closed ones, shared by the open ones.
float openSectionHeight(float windowHeight, float top, int sections, int openLastFrame, float headerHeight);

} // namespace tav
