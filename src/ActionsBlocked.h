#pragma once

// The blocked state: set while a load or a save runs. Keyboard input, toolbar buttons (but those
// usable while blocked), view interaction and closing the window wait until it is lifted. GUI
// thread only.

#include "OpenGL/Gui/GuiState.h"

#include <string>

// The receiver of Communicate::BlockAllActions. A second block keeps the first title; a change
// releases the pointer's buttons and every key, so no drag goes on and no key stays held across
// the block.
void blockAllActions(bool v, const std::string& title);
