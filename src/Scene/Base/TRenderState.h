#pragma once

namespace tav {

// The pass kinds: what a pass draws into, and so which outputs its programs write. No pass uses
// kinds 3 and 6, and no element lays out buffers for them.
enum RenderTargetKind : int {
    rtOPAQUE = 0,      // opaque pass of the COLOR and PBR styles: every material output
    rtTRANSPARENT = 1, // transparent pass of those styles
    rtOVERLAY = 2,     // drawn straight into the composite image: added and emissive materials
    rtPAINTOPAQUE = 4, // the painting counterparts of kinds 0 and 1: vertex materials, paint program
    rtPAINTTRANSPARENT = 5,
    rtSIMPLE = 7, // every other render style: no material outputs
    rtCOLOR = 8,  // flat colours of the helper shapes: no ids, flags or normals
    rtDEPTH = 9,
    rtSHADOW = 10, // the shadow cube-map renders
    rtDEPTHPEEL = 11,
    rtLINES = 12, // the line segments of curves, positions only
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
