// The standard curve shapes, each a point list handed to the curve constructor from points.

#include "Scene/Elements/Curve/CurveShapes.h"

#include "Scene/Elements/Curve/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tav {

namespace {

// Each builder computes its positions in order along the curve, then hands them to the constructor
// with a closed flag and a normalisation mode; corner flags and normalisation scales are set on
// the finished curve. Requested counts are clamped before they divide or size anything. The
// lightning shape alone draws on shared state, the C library generator, so its result depends on
// earlier draws.
constexpr float POLYGON_FULL_TURN = 6.2831855f;
constexpr float POLYGON_CLOSING_TOLERANCE = 1e-5f;

} // namespace

Curve* makeSegmentCurve() { return new Curve({vec3(0, 0, 0), vec3(1, 0, 0)}, false, 1); }

Curve* makeLineCurve(int segments, int mode)
{
    const int n = std::max(segments, 1);
    const float step = 1.0f / float(n);
    std::vector<vec3> points;
    for (int i = 0; i <= n; ++i)
        points.emplace_back(float(i) * step, 0.0f, 0.0f);
    return new Curve(points, false, mode);
}

Curve* makeRegularPolygonCurve(int sides, bool sharpCorners, float startAngle, float sweep)
{
    // Only a positive single turn closes; a sweep of minus one turn stays open, with its last
    // point falling back on its first.
    const bool closed = std::fabs(sweep - POLYGON_FULL_TURN) <= POLYGON_CLOSING_TOLERANCE;
    const int s = std::max(sides, closed ? 2 : 1);
    // A ring leaves out the end point, since its closing segment returns to the first: 4 sides
    // give 4 points over a full turn, but 5 over a quarter turn.
    const int count = closed ? s : s + 1;
    const float step = sweep / float(s);
    std::vector<vec3> points;
    float angle = startAngle;
    for (int k = 0; k < count; ++k) {
        points.emplace_back(std::sin(angle), std::cos(angle), 0.0f);
        angle += step;
    }
    Curve* curve = new Curve(points, closed, 0);
    curve->normScale = 2.0f;
    if (sharpCorners)
        curve->setAllCorners(true);
    return curve;
}

Curve* makeRectangleCurve(float width, float height)
{
    Curve* curve = new Curve({vec3(0, 0, 0), vec3(0, height, 0), vec3(width, height, 0), vec3(width, 0, 0)}, true, 1);
    curve->setAllCorners(true);
    curve->normScale = std::max(width, height);
    return curve;
}

Curve* makeChainlinkCurve(int n, bool sharpCorners)
{
    // Halving rounds down, so n = 5 gives c = 2 and 10 points: two arcs of 3 and four inset
    // points.
    const int c = std::max(n / 2, 1);
    const int count = 2 * c + 6;
    const float step = float(M_PI / double(c));
    std::vector<vec3> points(static_cast<size_t>(count));
    // The left arc is filled from the back so that the ring keeps one direction: with c = 2 the
    // right arc takes 1 to 3 and the left 8 down to 6.
    for (int f = 0; f <= c; ++f) {
        const float angle = float(f) * step;
        const float s = std::sin(angle), k = std::cos(angle);
        points[size_t(1 + f)] = vec3(s + 1.0f, k, 0.0f);
        points[size_t(count - 2 - f)] = vec3(-(s + 1.0f), k, 0.0f);
    }
    const auto mirrored = [](const vec3& p) { return vec3(-p.x, p.y, p.z); };
    // The inset points are derived from the arc ends, so the loop must have run. Here (1, 1) gives
    // (0.9, 1), mirrored to (-0.9, 1).
    points[0] = points[1] - vec3(0.1f, 0.0f, 0.0f);
    points[size_t(count - 1)] = mirrored(points[0]);
    points[size_t(c + 2)] = points[size_t(c + 1)] - vec3(0.1f, 0.0f, 0.0f);
    points[size_t(c + 3)] = mirrored(points[size_t(c + 2)]);
    Curve* curve = new Curve(points, true, 2);
    if (sharpCorners) {
        for (const int corner : {0, count - 1, c + 2, c + 3})
            curve->points[size_t(corner)].setFlag(CurvePoint::CORNER, true);
        // The segments turn sharp at the corners now rather than at the curve's next change.
        curve->changed(2);
    }
    return curve;
}

Curve* makeHelixCurve(int n, int turns)
{
    const int count = std::max(n, 1);
    const float inverse = 1.0f / float(count);
    const float angleStep = float(turns) * POLYGON_FULL_TURN * inverse;
    const float xStep = 2.0f * inverse;
    std::vector<vec3> points;
    for (int i = 0; i <= count; ++i) {
        const float angle = float(i) * angleStep;
        points.emplace_back(float(i) * xStep, std::cos(angle), std::sin(angle));
    }
    return new Curve(points, false, 2);
}

Curve* makeLightningCurve(int n, int mode)
{
    const int last = std::max(n, 0);
    std::vector<vec3> points(static_cast<size_t>(last + 1));
    points[0] = vec3(-0.5f, 0.0f, 0.0f);
    // With last = 0 this overwrites the start, leaving the single point (0.5, 0, 0).
    points[size_t(last)] = vec3(0.5f, 0.0f, 0.0f);
    displaceMidpoints(0, last, points);
    return new Curve(points, false, mode);
}

namespace {

// A value in [-0.2, 0.2) from the next number of the C library generator.
float lightningOffset()
{
    const int r = std::rand();
    return float(double(float(r % 8009) / 8009.0f) * 2.0 - 1.0) * 0.2f;
}

} // namespace

void displaceMidpoints(int i0, int i1, std::vector<vec3>& points)
{
    // Recursion takes the left half and the loop goes on with the right, so 0 to 4 fills 2, 1, 3.
    // Both end points must already be set.
    while (i1 > i0 + 1) {
        // Separate statements fix the order of the draws, which constructor arguments would not.
        const float u1 = lightningOffset();
        const float u2 = lightningOffset();
        const float u3 = lightningOffset();
        vec3 v(u3, u2, u1);
        const vec3 chord = points[size_t(i0)] - points[size_t(i1)];
        const vec3 d = normalizedVec3f(chord);
        v -= d * dot(d, v);
        const int m = (i0 + i1) / 2;
        points[size_t(m)] = (points[size_t(i0)] + points[size_t(i1)]) * 0.5f + v * length(chord);
        displaceMidpoints(i0, m, points);
        i0 = m;
    }
}

} // namespace tav
