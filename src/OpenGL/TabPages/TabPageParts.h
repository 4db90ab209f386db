#pragma once

// What the tab pages draw alike: their dark section headers, sections that leave a little space in
// place of their content while closed, toolbar buttons drawn in place, combo boxes over a stored
// index, list rows greyed after the current one and their faint delete buttons. GUI thread only.

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class uiButton;

namespace tav {

// Header, hovered header and active header.
using HeaderColours = std::array<ImVec4, 3>;

// The header colours in force now.
HeaderColours currentHeaderColours();
void pushHeaderColours(const HeaderColours& colours);
// The pages' own dark headers.
void pushPageHeaderColours();
void popHeaderColours();

void addSpace(float pixels);

// A collapsing section of the page (see collapsingSection), 3 pixels of space when closed.
bool pageSection(const char* title, bool defaultOpen, bool forceOpen = false);

// A toolbar button at the cursor: a press clicks it, which queues its action.
void drawInPlace(uiButton* button);
// The buttons one after the other, each as above.
void drawInPlace(std::initializer_list<uiButton*> buttons);

// A combo box without arrow whose list keeps the frame's item spacing and is padded above and below
// by the window padding, its items `itemWidth` wide (0: the list's width). A stored index outside
// the items previews nothing and stays until an item is chosen. A choice is stored in `index`;
// answers whether one was made.
bool pageCombo(const char* label, const char* const* items, size_t count, int32_t& index, float itemWidth = 0.0f);
template <size_t N>
bool pageCombo(const char* label, const std::array<const char*, N>& items, int32_t& index, float itemWidth = 0.0f)
{
    return pageCombo(label, items.data(), N, index, itemWidth);
}

// The style of a page's list of rows: left-aligned buttons on no background, dark when hovered, in
// grey from the first row after the current one on. Pushed while it lives.
class ListRowStyle {
public:
    ListRowStyle();
    ~ListRowStyle();
    ListRowStyle(const ListRowStyle&) = delete;
    ListRowStyle& operator=(const ListRowStyle&) = delete;

    // Before drawing row `row` of a list whose current row is `current`.
    void beforeRow(int32_t row, int32_t current);

private:
    bool grey = false;
};

// A plain button in the given text colour, noted under its label for the tests that press it.
bool textColouredButton(const std::string& label, ImU32 textColour, ImVec2 size = ImVec2(0, 0));
// A row's faint "x" (the label holds it and the row's identity) with its "Delete" tooltip.
bool deleteRowButton(const std::string& label);

} // namespace tav
