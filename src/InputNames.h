#pragma once

// The names of the inputs a user can bind: the gamepad inputs that can drive a constraint motor.
// The position of a name is its gamepad input id (an unsigned byte), which motors and scene files
// store: 0 none, 1 to 6 the analog values of GamepadInput in their order, 7 + b the button of bit b.

#include <cstddef>
#include <cstdint>

constexpr size_t GAMEPAD_INPUT_COUNT = 23;

extern const char* const gamepadInputNames[GAMEPAD_INPUT_COUNT];

// The name of an id; "None" for an id outside the table, which a motor treats as none.
const char* gamepadInputName(uint8_t id);
