#pragma once

// The items the object window's sections are made of: accordion headers and menu items whose
// place is noted for the window's frame (objectWindowItemRect), and menu items that close the
// window, which otherwise keeps itself open when an item is chosen.

#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"

#include <cstddef>
#include <cstdint>

namespace tav {

// Notes where the last item was drawn, under the label.
void noteObjectWindowItem(const char* label);

// accordionHeaderA on the panel's counter; answers whether the section is open.
bool sectionHeader(ObjectPanel& panel, const char* label);
// The same on an accordion counter of the object window's sections.
bool sectionHeader(int& sectionCounter, const char* label);
// After the contents of an open section.
void sectionEnd(ObjectPanel& panel);

// A menu item that keeps the window open; answers whether it was chosen.
bool panelItem(const char* label);
// A menu item that closes the window when chosen.
bool closingItem(const char* label);

// Collapsing headers inside a section stand apart from the window's section headers in black.
void pushNestedHeaderColours();
void popNestedHeaderColours();

// A combo box of names without arrow button: it previews the name of `value`, or the first name
// ("None") for a value past the table, and stores the index of a chosen name; a value no name was
// chosen for stays as it is. Answers whether a name was chosen.
bool nameCombo(const char* label, const char* const* names, size_t count, uint8_t& value);

// Pushes the handler onto the deferred action queue.
void queueAction(void (*handler)());

} // namespace tav
