#pragma once

// Curves built from a few numbers, used where a record stands for a shape instead of storing it.
// The curve element holds no points yet, so both answer an empty curve for now.

namespace tav {

class Curve;

// A straight curve of segments + 1 evenly spaced points from 0 to 1 on X.
Curve* makeLineCurve(int segments, int mode);

// A regular polygon or arc of the given sides; a sweep of 2π closes it.
Curve* makeRegularPolygonCurve(int sides, bool sharpCorners, float startAngle, float sweep);

} // namespace tav
