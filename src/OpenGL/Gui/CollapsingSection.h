#pragma once

// The collapsing sections of the in-view panels: headers that keep their open state per window and
// per running section number, so that a window's sections remember themselves from frame to frame
// although they are drawn anew every frame. A right click on any header sets every section of its
// window to the opposite of that section's state. GUI thread only.

#include <imgui.h>

#include <string>

namespace tav {

// Before the first section of a window: the states that follow are those kept under `windowKey`
// (the identity of the window or of the tab they stand in), numbered from 0 again.
void beginCollapsingSections(ImGuiID windowKey);

// The next section of the window: a collapsing header identified by `title`, showing `label` (the
// title when empty), with the header flags and, when `visible` is given, a close button bound to
// it. A section seen for the first time starts open or closed by `defaultOpen`; `forceOpen` opens
// it. Answers whether it is open.
bool collapsingSection(const std::string& title, const std::string& label, bool defaultOpen, ImGuiTreeNodeFlags flags,
                       bool* visible, bool forceOpen);

} // namespace tav
