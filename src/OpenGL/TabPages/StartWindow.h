#pragma once

// The start window "pStartWindow": the popup in the middle of the viewport that greets the user
// with a new scene, opening a file, the recent files, the sample scenes (each to replace the scene
// or to be appended to it) and two quick settings. It only records the choice in the widget's
// pendingStartScene and startSceneAppend; the widget acts on it after the frame. Drawn while
// startWindowState is below StartWindowClosed. GUI thread only.

#include <array>
#include <string>

class GLWidget;

namespace tav {

// The window's width and height, 300 by 400 at start; the height is lowered to a lower viewport's
// and stays lowered. Kept between showings.
extern std::array<float, 2> startWindowSize;

// How a recent file shows: its path, or ".." and its last 35 characters once it has 38 or more.
// Characters, not bytes: no UTF-8 sequence is cut.
std::string recentFileLabel(const std::string& path);

void drawStartWindow(GLWidget& widget);

} // namespace tav
