#pragma once

// tav::Rendering: the program-wide render settings. So far the render style and the display
// options that sort the instance lists.

#include "Memory/Singleton.h"

#include <cstdint>

namespace tav {

class Rendering : public Singleton<Rendering> {
    friend class Singleton<Rendering>;

public:
    // Values of RenderStyle; SHADOW is used by the shadow cube-map renders only.
    enum Style : int32_t {
        FLAT = 0,
        DEPTH = 1,
        IDS = 2,
        NORMALS = 3,
        SHADED = 4,
        MATCAP = 5,
        COLOR = 6,
        PBR = 7,
        COUNT = 8,
        SHADOW = 9,
        END = 10,
    };

    // The two styles that draw materials, with the transparent, decal and flagged classes.
    bool RenderStylePBRorCOLOR() const { return RenderStyle == COLOR || RenderStyle == PBR; }

    bool ShowTwoSided = false;   // draw faces two-sided
    bool ShowBackface = false;   // mark back faces
    bool ShowCurves = true;      // draw curve objects
    bool ShowTransparent = true; // draw transparent objects
    bool ShowPhysics = true;     // draw rigid bodies
    bool ShowHidden = false;     // draw tools whose visible flag is clear
    int32_t RenderStyle = MATCAP;

private:
    Rendering() = default;
};

} // namespace tav
