#include "InputNames.h"

const char* const gamepadInputNames[GAMEPAD_INPUT_COUNT] = {
    "None",           "Gamepad LeftX",  "Gamepad LeftY",   "Gamepad RightX", "Gamepad RightY", "Gamepad TriggerL2",
    "Gamepad TriggerR2", "Gamepad A",   "Gamepad B",       "Gamepad X",      "Gamepad Y",      "Gamepad L1",
    "Gamepad R1",     "Gamepad Select", "Gamepad Start",   "Gamepad L3",     "Gamepad R3",     "Gamepad Up",
    "Gamepad Down",   "Gamepad Left",   "Gamepad Right",   "Gamepad Center", "Gamepad Guide",
};

const char* gamepadInputName(uint8_t id) { return id < GAMEPAD_INPUT_COUNT ? gamepadInputNames[id] : gamepadInputNames[0]; }
