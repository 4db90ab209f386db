#pragma once

// The deferred handlers of the sculpt brush and assemble tool buttons: each selector makes its
// action code the selected one and names it on screen; the alternate-add switches choose how the
// number-key variants of inserting combine; a tool box's ToolPick turns its pick on and off. None
// acts while the main view is in the middle of a gesture.

#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/UIActionQueue.h"

#include <array>
#include <cstdint>
#include <string>

// A button that selects an action code, with the text its selection shows, its handler and the
// callback that queues the handler.
struct uiToolSelector {
    const char* id;
    int32_t code;
    std::string message;
    UIAction handler;
    uiCallback queueHandler;
};

inline constexpr size_t TOOL_SELECTOR_COUNT = 69;

// Every selector by code, the brushes first.
const std::array<uiToolSelector, TOOL_SELECTOR_COUNT>& uiToolSelectors();
// The selector of the button with this id, or null.
const uiToolSelector* uiToolSelectorFor(const std::string& id);

// Alternate adding by mesh booleans (0) or by voxels (1); no code changes and nothing is shown.
void uiActionCSGAlternateAdd();
void uiActionVoxAlternateAdd();
// The pick into the active tool box (code 100) while its ToolPick is checked, else back to the
// code before it.
void uiActionToolPick();
