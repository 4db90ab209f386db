#pragma once

// tav::KeyboardState: which keys are held now and which were held at the previous poll, for all
// 256 virtual-key codes (the Windows numbering), with the one-frame key-event flags the viewport's
// key handler sets and the end of the frame clears, and the flag by which the in-view GUI claims
// the keys for one of its text fields. One program-wide instance, `keyboardState`. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

// The virtual-key codes the program reads: the side-independent modifiers and the keys with their
// own meaning (a digit or letter key's code is its character, upper case for letters).
enum VirtualKey : int32_t {
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyAlt = 0x12,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyL = 0x4C,
    KeyP = 0x50,
};

// What a poll saw change: a key went down, a key went up.
constexpr uint8_t KEY_WENT_DOWN = 1;
constexpr uint8_t KEY_WENT_UP = 2;

struct KeyPair {
    uint8_t previous = 0; // held at the poll before the latest
    uint8_t current = 0;  // held at the latest poll
};

struct KeyboardState {
    int32_t keyCount = 256;
    bool strokeUndoPressed = false; // Control+Z while a view gesture is in progress
    bool enterPressed = false;      // Return or keypad Enter
    bool escapePressed = false;
    bool tabPressed = false;
    bool guiTextInput = false; // a text field, code editor or the file dialog of the GUI has the keys
    std::vector<KeyPair> keys = std::vector<KeyPair>(256);
    std::vector<uint8_t> rawState = std::vector<uint8_t>(256); // the platform's bytes of the latest poll

    // The key is held now; it went down or up at the latest poll.
    bool held(int32_t key) const { return keys[size_t(key)].current != 0; }
    bool pressed(int32_t key) const { return !keys[size_t(key)].previous && keys[size_t(key)].current; }
    bool released(int32_t key) const { return keys[size_t(key)].previous && !keys[size_t(key)].current; }
    // Reads the platform's key states into rawState and moves every key's current state to its
    // previous one; a byte of 16 or more is a held key (the lowest bit alone is a lock's toggle).
    // Answers KEY_WENT_DOWN and KEY_WENT_UP or-ed, 0 when no key changed.
    uint8_t poll();
    // Every key up at both polls and the four event flags cleared; guiTextInput keeps its value.
    void clear();
    // The four event flags cleared, at the end of every frame.
    void clearEvents();
};

extern KeyboardState keyboardState;

} // namespace tav
