#pragma once

// The brush stroke of curves: paint codes (32, 40 to 48) change the material pairs at the segment
// ends, every other code moves points through the element brush. Between the first and the last
// event the curves stay as they were: the brush works on copies in the scratch pads (the fourth
// holds the working positions, the third the brush weights, the second the painted pairs, two per
// segment, followed by one mean per segment) and drawing shows them; the last event stores them
// in one undo step.

#include <deque>

namespace tav {

class Curve;
class Sculptor;

// One event of a stroke: `brushed` gives the points the brush reaches (positions, brush state),
// `painted` the segments whose materials and data type a paint stroke changes; a curve's own
// stroke passes itself as both. A curve too large for the pads is refused at the first event
// with one warning and left as it was; an event of a stroke that never began on these curves ends
// any stroke state they hold without storing anything.
void paintCurveStroke(Curve& brushed, const std::deque<Sculptor*>& strokes, Curve& painted);

} // namespace tav
