#pragma once

// The platform's whole-keyboard state as the keyboard poll reads it: one byte per virtual-key code
// (the Windows numbering), 0x80 while the key is down. Qt reports keys only as events, so the
// application's key and mouse-button events are followed here, and the Qt keys the program knows
// are turned into virtual-key codes by one table, which the in-view GUI's key map shares.

#include <cstddef>
#include <cstdint>

class QCoreApplication;

namespace tav {

constexpr size_t VIRTUAL_KEY_COUNT = 256;
// The state byte of a key that is down.
constexpr uint8_t VIRTUAL_KEY_DOWN = 0x80;

// The virtual-key code of a Qt key (Qt::Key), 0 for a key without one.
int32_t virtualKeyFromQt(int qtKey);

// Marks a virtual key down or up; codes outside 1..255 are ignored.
void setPlatformKey(int32_t virtualKey, bool down);
// Stores a key's state byte as the platform gives it (0x80 down, 0x01 a lock's toggle); codes
// outside 1..255 are ignored.
void setPlatformKeyState(int32_t virtualKey, uint8_t state);
// Every key up: the application lost the keyboard, so releases would go unseen.
void releasePlatformKeys();
// Copies the VIRTUAL_KEY_COUNT state bytes into `state`.
void readPlatformKeyboard(uint8_t* state);

// Follows the application's key presses and releases, mouse buttons and loss of activation from
// now on; a second call changes nothing.
void followPlatformKeyboard(QCoreApplication& application);

} // namespace tav
