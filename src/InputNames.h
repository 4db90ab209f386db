#pragma once

// The names of the inputs a user can bind or watch: the gamepad inputs that can drive a constraint
// motor, and the keys the keys overlay shows. Constant tables, complete before anything reads them;
// they answer lookups and nothing turns a name back into an id or a key.
//
// The position of a gamepad input's name is its gamepad input id (an unsigned byte), which motors
// and scene files store: 0 none, 1 to 6 the analog values of GamepadInput in their order, 7 + b the
// button of bit b.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

constexpr size_t GAMEPAD_INPUT_COUNT = 23;

extern const char* const gamepadInputNames[GAMEPAD_INPUT_COUNT];

// The name of an id; "None" for an id outside the table (a scene file may hold any byte), which a
// motor treats as none.
const char* gamepadInputName(uint8_t id);

// The display names of the keys the overlay shows, by Qt key code (Qt::Key, as QKeyEvent::key()
// reports it): digits, letters and F1 to F12 by themselves, a few editing keys and punctuation.
// Return and keypad Enter are both "ENTER"; arrows, modifiers and most other keys have no entry.
const std::unordered_map<int32_t, const char*>& keyCodeNames();
// The key's name in keyCodeNames, or null for a key without one.
const char* keyCodeName(int32_t qtKey);

// A name for each character code below 128: the printable characters by themselves, a few control
// characters by name, empty for the others.
constexpr size_t KEY_NAME_COUNT = 128;
extern const std::array<const char*, KEY_NAME_COUNT> keyNamesByCode;
