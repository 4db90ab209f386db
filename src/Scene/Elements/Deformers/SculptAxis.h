#pragma once

// The sculpt-transform axis state: the axis the Move, Rotate and ScaleDirection brushes act along,
// and the ordered pair of axes of Skew, Bend, Taper and Swirl. Program-wide for the run, changed only
// by the viewport's "circulate sculpt axis" key while a sculpt-transform stroke runs. GUI thread.

#include "Math/Vector.h"

#include <cstdint>

namespace tav {

// One of the three unit axes; (1, 0, 0) at start.
extern vec3 gSculptAxis;
// 0 … 5, an index into sculptAxisPairs; 0 at start.
extern int32_t gSculptAxisPair;

// The ordered axis pairs by gSculptAxisPair, axes numbered x 0, y 1, z 2. Skew moves along `first`
// with `second` as the lever; Bend bends the `first` (length) axis towards `second`; Taper scales
// along `second` by the position along `first`; Swirl turns about axis (pair mod 3).
struct SculptAxisPair {
    int first;
    int second;
};
constexpr int SCULPT_AXIS_PAIR_COUNT = 6;
constexpr SculptAxisPair sculptAxisPairs[SCULPT_AXIS_PAIR_COUNT] = {
    {0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 0}, {0, 2},
};

// The unit vector of axis 0, 1 or 2.
vec3 unitAxis(int axis);

// The key's step: (x, y, z) of the axis becomes (z, x, y), the pair advances modulo 6.
void circulateSculptAxis();

} // namespace tav
