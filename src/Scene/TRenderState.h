#pragma once

namespace tav {

// The pass kinds: what a pass draws into, and so which outputs its programs write. Kinds 4, 5, 8
// and 12 get their names with the passes that use them.
enum RenderTargetKind : int {
    rtOPAQUE = 0,      // opaque pass of the COLOR and PBR styles: every material output
    rtTRANSPARENT = 1, // transparent pass of those styles
    rtOVERLAY = 2,     // drawn straight into the composite image: added and emissive materials
    rtSIMPLE = 7,      // every other render style: no material outputs
    rtDEPTH = 9,
    rtSHADOW = 10, // the shadow cube-map renders
    rtDEPTHPEEL = 11,
};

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
