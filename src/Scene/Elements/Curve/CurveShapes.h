#pragma once

// The standard curve shapes: the palette's curve entries, the profiles of primitive meshes, the
// section circle of swept shapes from old files and the reader's placeholder line. Each answers a
// new curve, not oriented, of data type 0, that the caller owns.
//
// Counts below what a shape needs are raised to it (a line, helix or open arc of at least one
// segment, a closed polygon of at least two sides, a lightning curve of at least one point), so no
// count divides by zero.

#include "Math/Vector.h"

#include <vector>

namespace tav {

class Curve;

// (0,0,0) to (1,0,0), normalised around the mean.
Curve* makeSegmentCurve();

// segments + 1 evenly spaced points from 0 to 1 on X, normalised by `mode` (computeBoundingSphere).
Curve* makeLineCurve(int segments, int mode);

// A regular polygon inscribed in the unit circle, its first point at startAngle from +Y towards +X,
// stepping by sweep / sides: closed (sides points) when the sweep is a full turn within 1e-5, else
// an open arc of sides + 1 points. Normalisation scale 2; with sharpCorners every point a corner.
Curve* makeRegularPolygonCurve(int sides, bool sharpCorners, float startAngle, float sweep);

// The closed rectangle (0,0), (0,h), (w,h), (w,0), all corners, normalisation scale max(w, h).
Curve* makeRectangleCurve(float width, float height);

// A closed stadium: half circles of radius 1 about (±1, 0, 0) of n / 2 steps each, joined by
// straight sides at y = ±1 with a point 0.1 inside each of their ends; 2 (n / 2) + 6 points. With
// sharpCorners those four points are corners.
Curve* makeChainlinkCurve(int n, bool sharpCorners);

// n + 1 points on a helix of radius 1 about X from x = 0 to 2 with the given turns.
Curve* makeHelixCurve(int n, int turns);

// n + 1 points from (-0.5,0,0) to (0.5,0,0), the inner ones displaced at random (the C library's
// rand(), never seeded here), normalised by `mode`.
Curve* makeLightningCurve(int n, int mode);

// Fills points[i0 + 1 .. i1 - 1] by midpoint displacement: each midpoint is the mean of its chord's
// ends moved perpendicular to the chord by a random vector, each of whose components was at most
// 0.2 of the chord length before the projection.
void displaceMidpoints(int i0, int i1, std::vector<vec3>& points);

} // namespace tav
