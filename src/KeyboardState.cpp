#include "KeyboardState.h"

namespace tav {

KeyboardState keyboardState;

void KeyboardState::clear()
{
    keys.assign(size_t(keyCount), KeyPair());
    rawState.assign(size_t(keyCount), 0);
    clearEvents();
}

void KeyboardState::clearEvents() { strokeUndoPressed = enterPressed = escapePressed = tabPressed = false; }

} // namespace tav
