#pragma once

// The snap of picks to thin curves: the pick window, a small integer target around the mouse, runs
// the GrowIDs pass over a layer's normals, and its centre pixel tells which image pixel to read
// the pick from. A curve drawn a pixel wide is then hit from up to CURVE_SNAP_REACH pixels away.

#include "Math/Vector.h"

namespace tav {

class FBO;
class Texture2D;

// The pick window is PICK_WINDOW_SIZE pixels square, centred on the mouse.
constexpr int PICK_WINDOW_HALF = 8;
constexpr int PICK_WINDOW_SIZE = 2 * PICK_WINDOW_HALF + 1;
// A curve pixel closer than this (squared distance below its square) takes the pick.
constexpr int CURVE_SNAP_REACH = 8;

// The image pixel a pick at (x, y) reads: the nearest curve pixel of `normals` (render flags in w)
// within reach, else (x, y) itself. `window` is a PICK_WINDOW_SIZE square RG32I framebuffer; only
// its centre pixel is written. Leaves the depth, stencil and scissor tests off and no framebuffer
// bound.
ivec2 snapToCurve(FBO& window, Texture2D& normals, int x, int y);

} // namespace tav
