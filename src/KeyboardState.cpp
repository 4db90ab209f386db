/*
 * Each poll turns the platform's key bytes into previous/current pairs and reports whether keys
 * changed between the two.
 */
#include "KeyboardState.h"

#include "PlatformKeyboard.h"

namespace tav {

KeyboardState keyboardState;

namespace {

// Any of a state byte's four high bits marks the key down.
constexpr uint8_t HELD_STATE_BYTE = 0x10;

} // namespace

void KeyboardState::clear()
{
    keys.assign(size_t(keyCount), KeyPair());
    rawState.assign(size_t(keyCount), 0);
    clearEvents();
}

uint8_t KeyboardState::poll()
{
    readPlatformKeyboard(rawState.data());
    uint8_t changes = 0;
    for (size_t i = 0; i < size_t(keyCount); ++i) {
        KeyPair& key = keys[i];
        // Saved before current is overwritten; otherwise no change would ever show.
        key.previous = key.current;
        // 0x80 counts as held, 0x01 does not.
        key.current = rawState[i] >= HELD_STATE_BYTE ? 1 : 0;
        if (!key.previous && key.current)
            changes |= KEY_WENT_DOWN;
        // Different keys can set both flags in one poll, giving 3.
        if (key.previous && !key.current)
            changes |= KEY_WENT_UP;
    }
    return changes;
}

void KeyboardState::clearEvents() { strokeUndoPressed = enterPressed = escapePressed = tabPressed = false; }

} // namespace tav
