#pragma once

// The object parameter window "pObjectMenu": opened at the frame after GLWidget::openMenu on
// gObjectMenuTarget, a 400 × 500 popup whose menu bar names the object's kind, followed by the
// sections of its layout (ObjectWindowLayout.h), one accordion section open at a time.

#include <imgui.h>

#include <string>

class GLWidget;

namespace tav {

void drawObjectWindow(GLWidget& widget);

// Forgets the target and closes the window at its next frame: for a scene that is replaced while
// the window is open, whose tools the window must not reach again.
void forgetObjectWindowTarget();

// The window's popup is open in the GUI, also between its frames.
bool objectWindowOpen();

// The header the window showed at its last frame; empty while it is closed.
const std::string& objectWindowHeader();
// Where the window's item with this label (a section header, menu item or field drawn through
// PanelItems.h) was drawn at its last frame, in GUI pixels; an empty rectangle when it was not.
ImVec4 objectWindowItemRect(const std::string& label);

} // namespace tav
