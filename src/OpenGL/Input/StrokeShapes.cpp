#include "OpenGL/Input/StrokeShapes.h"

#include <cmath>

namespace tav {

namespace {

constexpr float TWO_PI_F = 6.2831853f;
// Directions whose angle has a squared sine below this are parallel: single-precision points give
// no usable circle there (its radius grows past what the points resolve), and the piece between
// them deviates from the straight one by a ten-thousandth of its length at most.
constexpr float PARALLEL_SINE_SQUARED = 1e-8f;

vec3 unitOrZero(const vec3& v) { return normalizedVec3f(v); }

} // namespace

void emitArc(const vec3& start, const vec3& plane, const vec3& end, const vec3& centre, float radius, int count,
             std::vector<vec3>& out)
{
    const vec3 u = unitOrZero(start - centre), v = unitOrZero(end - centre), w = unitOrZero(plane);
    float phi = std::atan2(dot(w, v), dot(u, v));
    if (phi < 0.0f)
        phi += TWO_PI_F;
    for (int i = 0; i <= count; ++i) {
        const float theta = float(i) * phi / float(count);
        out.push_back(centre + radius * (u * std::cos(theta) + w * std::sin(theta)));
    }
}

StrokeArc arcFromTangent(const vec3& start, const vec3& tangent, const vec3& end)
{
    StrokeArc arc;
    const vec3 chord = end - start;
    const vec3 h = unitOrZero(chord), t = unitOrZero(tangent);
    const vec3 m = cross(h, t);
    const float mLength2 = dot(m, m);
    if (!(mLength2 > PARALLEL_SINE_SQUARED)) {
        arc.straight = true;
        arc.tangentA = arc.tangentB = h;
        return arc;
    }
    const float mLength = std::sqrt(mLength2);
    arc.radius = 0.5f * length(chord) / mLength;
    // On the chord's perpendicular bisector, where the radius to the start is normal to the tangent.
    arc.centre = (start + end) * 0.5f + cross(h, m / mLength) * (arc.radius * dot(h, t));
    arc.tangentA = t;
    // The arc meets the chord at the same angle at both ends: the tangent at the end is the
    // start's mirrored across the chord's perpendicular.
    arc.tangentB = unitOrZero(2.0f * dot(h, t) * h - t);
    return arc;
}

StrokeArc circumcircle(const vec3& a, const vec3& b, const vec3& c)
{
    StrokeArc arc;
    const vec3 ab = b - a, ac = c - a;
    const vec3 normal = cross(ab, ac);
    const float d = length(ab);
    if (!(dot(normal, normal) > PARALLEL_SINE_SQUARED * dot(ab, ab) * dot(ac, ac)) || !(d > 0.0f)) {
        arc.straight = true;
        arc.tangentA = unitOrZero(ab);
        arc.tangentB = arc.tangentC = unitOrZero(c - b);
        return arc;
    }
    const vec3 n = unitOrZero(normal), chord = ab / d;
    const float s = dot(ac, chord);
    const vec3 q = ac - s * chord;
    const float h = length(q);
    const float D = (h * h + s * s - s * d) * 0.5f / h;
    arc.radius = std::sqrt(0.25f * d * d + D * D);
    arc.centre = a + ab * 0.5f + (q / h) * D;
    // Along a → b → c the points turn counter-clockwise about n.
    arc.tangentA = unitOrZero(cross(n, unitOrZero(a - arc.centre)));
    arc.tangentB = unitOrZero(cross(n, unitOrZero(b - arc.centre)));
    arc.tangentC = unitOrZero(cross(n, unitOrZero(c - arc.centre)));
    return arc;
}

void bezier3(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, int count, std::vector<vec3>& out)
{
    for (int i = 0; i <= count; ++i) {
        const float t = float(i) / float(count), s = 1.0f - t;
        out.push_back(s * s * s * p0 + 3.0f * s * s * t * p1 + 3.0f * s * t * t * p2 + t * t * t * p3);
    }
}

void bezierRadii(float r0, float r1, int count, std::vector<float>& out)
{
    for (int i = 0; i <= count; ++i) {
        const float t = float(i) / float(count);
        out.push_back(r0 + (r1 - r0) * (3.0f * t * t - 2.0f * t * t * t));
    }
}

} // namespace tav
