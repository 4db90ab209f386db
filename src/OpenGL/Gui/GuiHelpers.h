#pragma once

// Small operations of the in-view panels, on the immediate-mode GUI of the current frame: the two
// accordion groups of the parameter panels, window placement, closing a popup on request and
// cursor shifts.
//
// Accordion: the panels number the section headers of a group 1, 2, ... in drawing order each
// frame, with a counter that starts at 0. Opening a section closes the group's open one in the
// next frame, so one section of a group stays open.

#include <imgui.h>

#include <cstdint>
#include <string>

namespace tav {

// The flags of the overlays and the toolbar windows: fixed in place, without title or scroll bars.
constexpr ImGuiWindowFlags GUI_BASE_WINDOW_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
    | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse;

struct AccordionGroup {
    int openSection = -1;    // the section now open, -1 for none
    int closingSection = -1; // the section to close in the next frame, -1 for none
};

// The two independent groups: A for the parameter panels, B for the start window.
extern AccordionGroup accordionA;
extern AccordionGroup accordionB;

// Set to close the popup drawn next; closePopupOnRequest clears it.
extern bool closePopupRequest;

// Counts the header and draws it as a collapsing header (the open section's in the header colour
// 0xff444444), forced closed when it is the group's section to close. Answers whether it is open.
bool accordionHeaderA(int& counter, const char* label);
bool accordionHeaderB(int& counter, const char* label);
// After the body of an open section: that section becomes the group's open one (the one open
// before closes in the next frame); then a separator.
void accordionSectionEndA(int counter);
void accordionSectionEndB(int counter);

// The next window centred on the GUI area, a quarter of its width wide, its height automatic.
void centerNextWindow();

// With the close request set: closes and ends the current popup when one is open, clears the
// request and answers true. Otherwise false, and nothing changes.
bool closePopupOnRequest();
// At the end of the GUI frame: a request no popup took (a combo's list, a popup whose window was
// not drawn) closes every popup still open and is cleared, so that it neither keeps a close of the
// program waiting nor closes a popup opened later.
void closePopupsOnUntakenRequest();

// Moves the drawing cursor horizontally by the offset in pixels.
void shiftCursorX(int offset);

// The panels' tooltips wrap at this many font sizes.
constexpr float TOOLTIP_WRAP_FONT_SIZES = 25.0f;

// After a widget: whether it is hovered (by `hoveredFlags`), and then, with the tooltips on and a
// text, its tooltip in the UI's tooltip colour, wrapped at `wrapFontSizes` font sizes.
bool itemTooltip(const std::string& text, float wrapFontSizes = TOOLTIP_WRAP_FONT_SIZES, int hoveredFlags = 0);

// While the current window's content is taller than the window, which scrolls it by the wheel
// since the base flags hide the scroll bar: a thin bar along its right edge showing which part is
// in view, so the user sees there is more.
void drawScrollIndicator();

// The caption of a render style: "RENDER " and the style's name ("RENDER MATCAP").
std::string viewModeName(int32_t style);

} // namespace tav
