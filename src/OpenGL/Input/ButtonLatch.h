#pragma once

// tav::ButtonLatch: the mouse buttons as the frames see them. The view and the in-view GUI sample
// the buttons once a frame, and the GUI library keeps no queue of its own: a press and its release
// between two frames would reach neither. The latch holds each change of a button until a frame
// has seen it; a frame sees at most one change a button, the later ones follow one a frame, in
// order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

class ButtonLatch {
public:
    static constexpr size_t BUTTONS = 3;
    // Changes a button may keep waiting; beyond it the newest press and release pair is dropped
    // (a burst of clicks faster than the frames, not a click a user means).
    static constexpr uint8_t MAX_WAITING = 8;

    // The platform reports button b held or not; `shown` is what the coming frame sees.
    void report(std::vector<bool>& shown, size_t b, bool held)
    {
        const bool eventual = shown[b] != ((waiting[b] & 1) != 0);
        if (held == eventual)
            return;
        if (waiting[b] == 0 && shown[b] == seen[b])
            shown[b] = held;
        else if (waiting[b] < MAX_WAITING)
            ++waiting[b];
        else
            --waiting[b];
    }
    // Button b is held or not from the coming frame on, whatever waited: the focus came or went.
    void reset(std::vector<bool>& shown, size_t b, bool held)
    {
        shown[b] = held;
        waiting[b] = 0;
    }
    // A frame has taken `shown`: the next waiting change of each button becomes the shown state.
    void frameTaken(std::vector<bool>& shown)
    {
        for (size_t b = 0; b < BUTTONS; ++b) {
            seen[b] = shown[b];
            if (waiting[b] == 0)
                continue;
            shown[b] = !shown[b];
            --waiting[b];
        }
    }

private:
    std::array<bool, BUTTONS> seen = {};
    std::array<uint8_t, BUTTONS> waiting = {};
};

} // namespace tav
