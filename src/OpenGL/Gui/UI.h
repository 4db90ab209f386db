#pragma once

// UI: the singleton of the toolbar and menu widget tree. It owns the view and render options
// record that scene files carry (UIOptions.cpp).

#include "Memory/Singleton.h"

#include <ostream>

class UI : public tav::Singleton<UI> {
    friend class tav::Singleton<UI>;

public:
    // ---- view and render options record (UIOptions.cpp) ---------------------------------------
    // Appends the options record, in its current form, at the stream's write position: the display
    // switches, effect strengths and colours of tav::Rendering and the light and projection
    // settings of the main view, 218 bytes. Null: nothing is written.
    void writeOptions(std::ostream* out) const;

    // The size of the GUI area in pixels.
    int width = 0;
    int height = 0;

private:
    UI() = default;
};
