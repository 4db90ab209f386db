#pragma once

// What the tab pages draw alike: their dark section headers, sections that leave a little space in
// place of their content while closed, toolbar buttons drawn in place, and combo boxes over a stored
// index. GUI thread only.

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>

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

} // namespace tav
