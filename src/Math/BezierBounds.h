#pragma once

// Bounds of a sampled cubic Bezier tube.

#include "Math/Box.h"

// The control points are (x, y, z, radius). For n = segments, n + 1 samples at s = 0, 1/n, 2/n, ...
// (accumulated in double); at each, the Bernstein-weighted centre grown by the weighted radius times
// radiusScale * 0.5 on every axis. Segments 0 samples s = 0 only; segments <= -1 gives the empty box.
tav::Box cubicBezierBounds(const dvec4 points[4], int segments, double radiusScale);
