#pragma once

// Resampling of curves to an even spacing: every chain is walked from an open end (or round a ring)
// placing points at the spacing (on an oriented curve the points' scales, so the spacing may vary),
// then the points are relaxed along their chords. Derived curves regenerate this way.
//
// Spacing guard: the walk never steps by less than the chain's length over MAX_RESAMPLED_POINTS
// (nor by 0 on a chain without length), so a zero scale or a tiny detail cannot ask for unbounded
// points; a raised spacing is reported with one warning per call.

#include "Math/Vector.h"

#include <deque>
#include <vector>

namespace tav {

class Curve;

// Points one chain of a resampled curve holds at most.
constexpr int MAX_RESAMPLED_POINTS = 1 << 18;

// Each round every point moves half its offset along the chord of its neighbours towards their
// midpoint; the ends of an open list stay. Uses the first scratch pad. Nothing for rounds <= 0.
void relaxPointSpacing(std::vector<vec3>& points, bool closed, int rounds);

// A new curve, owned by the caller, oriented as the source, with one piece per chain of at least
// two resampled points and the source's normalisation. A spacing <= 0 becomes the mean segment
// length and is written back. `spacings` receives the spacing values of the points of open chains
// in the two-pass mode. With two passes an open chain is also walked from its far end and the two
// blended; strong smoothing relaxes 100 rounds instead of 20. tolerance: the relative squared
// distance within which a source vertex counts as lying at the spacing.
Curve* resampleCurve(Curve& source, float& spacing, std::deque<float>& spacings, bool strongSmoothing, bool twoPasses,
                     double tolerance);

} // namespace tav
