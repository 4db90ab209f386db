#pragma once

namespace tav {

// Pass kinds with a name; the passes also use the unnamed kinds 1, 2, 4, 5, 8, 10 and 12.
enum RenderTargetKind : int { rtOPAQUE = 0, rtSIMPLE = 7, rtDEPTH = 9, rtDEPTHPEEL = 11 };

// The pass descriptor handed to every element and shape draw. A tool widens it before passing it
// on: two-sided when its material says so, `flipped` toggled for a flipped material.
struct TRenderState {
    explicit TRenderState(int kind, bool twoSided = true, bool markBackFaces = false, bool flipped = false)
        : kind(kind), twoSided(twoSided), markBackFaces(markBackFaces), flipped(flipped)
    {
    }

    int kind;
    bool twoSided;
    bool markBackFaces;
    bool flipped;
};

} // namespace tav
