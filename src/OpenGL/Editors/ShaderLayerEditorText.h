#pragma once

// What the shader-layer editor does to a layer's text and sizes: its two code transformations, the
// label and colour of its compile header, and the switch of the output size between percent of
// the view and pixels. Text only: nothing here reads or writes files or the network.

#include <QString>

#include <imgui.h>

#include <string>

namespace tav {

class ShaderLayer;

// The code, a line break when it is not empty, and an empty main function.
QString codeWithMain(const QString& code);
// Playground-style code made a layer's: every "iMouse" becomes "iMouse[0]", the channel names are
// defined as the layer's textures, and a main function calls the code's mainImage.
QString adaptedFromShadertoy(const QString& code);

inline constexpr ImU32 COMPILE_FAILED_COLOUR = 0xFF222277;
inline constexpr ImU32 COMPILE_SUCCEEDED_COLOUR = 0xFF227722;

struct CompileHeader {
    std::string label;
    bool coloured = false;
    ImU32 colour = 0;
};
// The header of a compile status (-1 never compiled, 0 failed, 1 compiled); a failure shows the
// first line of its log.
CompileHeader compileHeader(int status, const std::string& log);

// Flips the layer's size unit between percent of the view and pixels and converts both sizes with
// the view's size in pixels; a view side that is not positive leaves its size as it is.
void switchSizeUnit(ShaderLayer& layer, int viewWidth, int viewHeight);

} // namespace tav
