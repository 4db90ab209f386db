#pragma once

// The colour button of the panels: a swatch that opens a picker popup, which edits the colour in
// place and is closed by the GUI's close-popups request. GUI thread only.

#include <imgui.h>

#include <string>

namespace tav {

// The swatch identified by `label`, of the given size, over `colour`: red, green, blue, and alpha
// when `withAlpha` (without it only three floats are read and written, the picker showing them
// opaque). A click opens the picker, unless a background task blocks the actions. Answers whether
// the colour changed this frame.
bool colorPicker(float* colour, const std::string& label, ImVec2 buttonSize, bool withAlpha);

} // namespace tav
