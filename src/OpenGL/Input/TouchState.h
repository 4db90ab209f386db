#pragma once

// tav::TouchState: where the touch sequence on the viewport stands, as the widget's event
// handlers follow it and the view's input step reads it once a frame.

#include <cstdint>

namespace tav {

struct TouchState {
    uint8_t touchActive = 0;      // a touch sequence is running
    uint8_t twoFingerGesture = 0; // a pinch or pan gesture arrived during it
    uint8_t oneFingerDrag = 0;    // a mouse press arrived during it before any gesture
};

// Written by the viewport widget, read by the view.
extern TouchState touchState;

} // namespace tav
