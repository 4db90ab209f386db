#pragma once

// The curve pieces a drawn stroke is shaped from: circular arcs through points or from a tangent,
// and cubic Béziers of points and of radii. Each appends to an output list. Degenerate input gives
// finite output: a zero vector normalises to zero, and the arc constructions report a straight
// piece instead of dividing by a vanishing length.

#include "Math/Vector.h"

#include <vector>

namespace tav {

// A circle piece: its centre, radius and the unit tangents at the points it was built from.
struct StrokeArc {
    vec3 centre;
    float radius = 0.0f;
    vec3 tangentA, tangentB, tangentC;
    // The points lie on one line, within a sine of 1e-4 (or coincide): no circle, the tangents run
    // along the line.
    bool straight = false;
};

// The count + 1 points centre + radius·(u cos θ + ŵ sin θ), θ = i·φ/count, from u = unit(start −
// centre) round towards ŵ = unit(plane) until the direction unit(end − centre), φ in [0, 2π).
void emitArc(const vec3& start, const vec3& plane, const vec3& end, const vec3& centre, float radius, int count,
             std::vector<vec3>& out);

// The circle through start and end that touches `tangent` at start; tangentB is its unit tangent at
// end in the direction of travel. Straight when the tangent runs along the chord (or is zero).
StrokeArc arcFromTangent(const vec3& start, const vec3& tangent, const vec3& end);

// The circle through a, b and c with the unit tangents at each, pointing along a → b → c. Straight
// for collinear points: the tangents are then the directions a → b, b → c and b → c.
StrokeArc circumcircle(const vec3& a, const vec3& b, const vec3& c);

// The count + 1 points of the cubic Bézier of p0 … p3 for t = i / count.
void bezier3(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, int count, std::vector<vec3>& out);

// The count + 1 values r0 + (r1 − r0)·(3t² − 2t³) for t = i / count: the cubic Bézier of r0, r0,
// r1, r1.
void bezierRadii(float r0, float r1, int count, std::vector<float>& out);

} // namespace tav
