#pragma once

// tav::PointerState: one pointer sample with its predecessor, as the viewport widget's input and
// the view's per-frame copy hold it. Positions are in render-target pixels of the view.

#include "Math/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tav {

struct PointerState {
    vec2 previous;
    vec2 current;
    vec2 delta; // current - previous
    // Previous and current state of the left, middle and right button: previous 0, current 0,
    // previous 1, current 1, previous 2, current 2.
    std::array<uint8_t, 6> buttons = {};
    float wheel = 0.0f; // set by the wheel handling

    // The sample moves to the previous one and (x, y) with the three buttons becomes the current
    // one. Answers changed().
    bool update(float x, float y, uint8_t b0, uint8_t b1, uint8_t b2)
    {
        previous = current;
        current = vec2(x, y);
        delta = current - previous;
        const uint8_t now[3] = {b0, b1, b2};
        for (size_t b = 0; b < 3; ++b) {
            buttons[2 * b] = buttons[2 * b + 1];
            buttons[2 * b + 1] = now[b];
        }
        return changed();
    }
    // The next sample is the other state's current one, its wheel included. Answers changed().
    bool updateFrom(const PointerState& source)
    {
        wheel = source.wheel;
        return update(source.current.x, source.current.y, source.buttons[1], source.buttons[3], source.buttons[5]);
    }
    // Answers changed() with the new wheel value.
    bool setWheel(float value)
    {
        wheel = value;
        return changed();
    }
    // The position or a button differs between the two samples, or the wheel is not 0 (a NaN
    // counts as a change everywhere).
    bool changed() const
    {
        bool differs = !(current.x == previous.x && current.y == previous.y) || !(wheel == 0.0f);
        for (size_t b = 0; b < 3; ++b)
            differs = differs || buttons[2 * b] != buttons[2 * b + 1];
        return differs;
    }
    // Button b (0 left, 1 middle, 2 right) is down at this sample; it went down or up at it.
    bool held(size_t b) const { return buttons[2 * b + 1] != 0; }
    bool wentDown(size_t b) const { return !buttons[2 * b] && buttons[2 * b + 1]; }
    bool wentUp(size_t b) const { return buttons[2 * b] && !buttons[2 * b + 1]; }
    // The pointer at rest with every button up: the previous position is the current one and both
    // samples of the three buttons are released, so the next update sees neither a motion from
    // before nor a release.
    void settle()
    {
        previous = current;
        delta = vec2();
        buttons = {};
    }
};

// The pointer changed since the previous sample: its position or a button, or the wheel is not 0
// (a NaN counts).
inline bool pointerChanged(const PointerState& pointer) { return pointer.changed(); }

// Whether a button went down, went up, or none is down, over the three (previous, current) pairs.
struct ButtonChanges {
    bool wentDown = false;
    bool wentUp = false;
    bool noneDown = true;
};

inline ButtonChanges buttonChanges(const PointerState& pointer)
{
    ButtonChanges changes;
    for (size_t b = 0; b < 3; ++b) {
        const bool before = pointer.buttons[2 * b] != 0, now = pointer.buttons[2 * b + 1] != 0;
        changes.wentDown = changes.wentDown || (!before && now);
        changes.wentUp = changes.wentUp || (before && !now);
        changes.noneDown = changes.noneDown && !before && !now;
    }
    return changes;
}

// Some button is down now and was up at the previous sample.
inline bool pointerButtonPressed(const PointerState& pointer) { return buttonChanges(pointer).wentDown; }

// A button went down or up at this sample: the sample is a press or release, not a drag's step.
inline bool buttonWentDownOrUp(const PointerState& pointer)
{
    const ButtonChanges changes = buttonChanges(pointer);
    return changes.wentDown || changes.wentUp;
}

// The pointer as the viewport widget reads it each frame, and the view's per-frame copy of it.
extern PointerState rawPointerState;
extern PointerState pointerState;

} // namespace tav
