#pragma once

// The tool column's quick bar: a 90 x 90 block of toolbar buttons whose row follows the held
// modifier keys, beside the view-orientation gizmo and the view lock. In the headset a single
// 180 x 30 row. GUI thread only.

#include <cstdint>

class UI;
struct uiLayout;

namespace tav {

struct ViewCamera;

// The row the quick bar shows: Control held quickBarControl, else Shift held quickBarShift, else
// quickBar.
uiLayout& quickBarRow(const UI& ui, bool control, bool shift);

// The child "tQuick" and, on the desktop, the square beside it: the gizmo, interactive while the
// view is unlocked (a clicked disc turns the camera, whose mode then re-derives its state); the
// lock image over it while the view is locked; and "navRMB", whose right click locks or unlocks
// the view and says so. The cursor continues below the square.
void drawQuickBar(ViewCamera& camera, uint8_t& viewLocked, bool inVR);

} // namespace tav
