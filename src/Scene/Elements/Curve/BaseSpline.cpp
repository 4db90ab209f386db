/*
 * Turns control points with scales into a dense run of positions and scales along a smooth curve
 * through the points. Runs of up to four neighbouring points, cut at corners, each become a Bezier
 * piece, and overlapping pieces are blended with weights that vanish at a piece's own ends.
 * evaluate drives it all: buildPieces chooses the runs and has each fitted, then the intervals are
 * sampled from the pieces covering them. Edits just change the points and set
 * controlPointsChanged; the pieces follow at the next evaluate.
 */
#include "Scene/Elements/Curve/BaseSpline.h"

#include "Assert.h"

#include <cmath>

namespace tav {

namespace {

constexpr double BLEND_PERIOD = 6.283185307179586;
// Matches the four entries of a piece's P and of the knots in parameter, and the three chords in
// fitPiece; these have to change together.
constexpr size_t MAX_PIECE_POINTS = 4;
// A chord this much shorter than its piece's chords together counts as zero: its points coincide.
constexpr double COINCIDENT_CHORD_SHARE = 1e-12;

// The scale travels as the fourth component, so it is evaluated and blended together with the
// position.
dvec4 splineValueOf(const SplineControlPoint& p) { return dvec4(dvec3(p.position), double(p.scale)); }

double splineChord(const dvec4& a, const dvec4& b) { return length(b.xyz() - a.xyz()); }

// The negated comparison also catches a total of zero, where 0 > 0 fails, and NaN.
bool hasCoincidentPoints(const double* chords, int count, double total)
{
    for (int k = 0; k < count; ++k)
        if (!(chords[k] > COINCIDENT_CHORD_SHARE * total))
            return true;
    return false;
}

// The knots at the chords' shares of their sum; evenly spread when all of them are zero.
double chordKnot(double chordsBefore, double total, int index, int intervals)
{
    // Chords of 1, 2 and 1 put the inner knots at 0.25 and 0.75. If all points coincide, three
    // intervals give 1/3 and 2/3 and nothing is divided by zero.
    return total > 0.0 ? chordsBefore / total : double(index) / double(intervals);
}

// The Bezier points of a straight piece from Q0 to Q[n - 1]: its point at s is Q0 + s (Q[n-1] - Q0).
// The scales of the inner points stay those of their control points.
void fitStraightPiece(std::array<dvec4, 4>& P, int n)
{
    // Evenly spaced inner points make the higher-degree Bezier run along the line at constant
    // speed; with four points they sit at 1/3 and 2/3.
    const dvec3 from = P[0].xyz(), to = P[size_t(n - 1)].xyz();
    for (int k = 1; k + 1 < n; ++k) {
        const dvec3 at = from + (to - from) * (double(k) / double(n - 1));
        P[size_t(k)] = dvec4(at, P[size_t(k)].w);
    }
}

// Weight k of the cubic Bernstein basis at t.
double cubicBernstein(double t, int k)
{
    const double u = 1.0 - t;
    const double weights[4] = {u * u * u, 3.0 * u * u * t, 3.0 * u * t * t, t * t * t};
    return weights[k];
}

// P1 and P2 of the cubic through Q0 .. Q3 that meets Q1 at t1 and Q2 at t2 (Cramer's rule in x,
// y and z); the scales of P1 and P2 stay those of Q1 and Q2.
void fitCubicThroughPoints(std::array<dvec4, 4>& P, double t1, double t2)
{
    const double a11 = cubicBernstein(t1, 1), a12 = cubicBernstein(t1, 2);
    const double a21 = cubicBernstein(t2, 1), a22 = cubicBernstein(t2, 2);
    const dvec3 Q0 = P[0].xyz(), Q1 = P[1].xyz(), Q2 = P[2].xyz(), Q3 = P[3].xyz();
    const dvec3 r1 = Q1 - Q0 * cubicBernstein(t1, 0) - Q3 * cubicBernstein(t1, 3);
    const dvec3 r2 = Q2 - Q0 * cubicBernstein(t2, 0) - Q3 * cubicBernstein(t2, 3);
    // Equals 9 t1 (1 - t1) t2 (1 - t2) (t2 - t1), so it is nonzero only if 0, t1, t2 and 1 all
    // differ. fitPiece sends coincident points to the straight fit before this.
    const double det = a11 * a22 - a12 * a21;
    P[1] = dvec4((r1 * a22 - r2 * a12) / det, P[1].w);
    P[2] = dvec4((r2 * a11 - r1 * a21) / det, P[2].w);
}

} // namespace

// ---- pieces ----------------------------------------------------------------------------------------

double SplinePiece::parameter(int k, double t) const
{
    // Maps t within the interval from control point k to k + 1 onto the whole piece. With three
    // points, first = 4 and t1 = 0.25, the call for k = 5 and t = 0.5 gives 0.25 + 0.75 * 0.5 =
    // 0.625. Writing 1 at n - 1 replaces the knot that a shorter piece does not use.
    const int n = pointCount();
    double knots[4] = {0.0, t1, t2, 1.0};
    knots[n - 1] = 1.0;
    const int index = k - first;
    TAV_ASSERT(0 <= index && index + 1 < n);
    return knots[index] + (knots[index + 1] - knots[index]) * t;
}

// The Bezier form of degree one, two or three. Inner scales were not solved for as the positions
// were, so the scale is drawn towards them without having to reach them.
dvec4 SplinePiece::evaluate(double s) const
{
    const double u = 1.0 - s;
    switch (pointCount()) {
    case 2:
        return P[0] + (P[1] - P[0]) * s;
    case 3:
        return P[0] * (u * u) + P[1] * (2.0 * u * s) + P[2] * (s * s);
    default:
        return P[0] * (u * u * u) + P[1] * (3.0 * u * u * s) + P[2] * (3.0 * u * s * s) + P[3] * (s * s * s);
    }
}

// Collects up to four points from start on, ending with the first corner after it. A shorter run
// is dropped if a point after start is already covered. Five points without corners give 0-3 and
// 1-4, and nothing for starts 2 and 3. With a corner at 2 they give 0-2 and 2-4.
std::vector<int> BaseSpline::pieceSpan(int start)
{
    const int count = int(controlPoints.size());
    TAV_ASSERT(0 <= start && start + 1 < count);
    std::vector<int> span = {start};
    bool repeatsCovered = false;
    for (int next = start + 1; span.size() < MAX_PIECE_POINTS && next < count; ++next) {
        span.push_back(next);
        repeatsCovered = repeatsCovered || controlPoints[size_t(next)].covered();
        if (controlPoints[size_t(next)].corner())
            break;
    }
    if (span.size() < MAX_PIECE_POINTS && repeatsCovered)
        return {};
    for (int p : span)
        controlPoints[size_t(p)].flags |= SplineControlPoint::COVERED;
    return span;
}

void BaseSpline::buildPieces()
{
    pieces.clear();
    // COVERED is scratch state for pieceSpan: cleared here so that old marks do not suppress runs,
    // and again below so that none stay behind.
    for (SplineControlPoint& p : controlPoints)
        p.flags &= ~SplineControlPoint::COVERED;
    for (int start = 0; start + 1 < int(controlPoints.size()); ++start) {
        const std::vector<int> span = pieceSpan(start);
        if (span.size() < 2)
            continue;
        SplinePiece piece;
        piece.first = span.front();
        piece.last = span.back();
        pieces.push_back(piece);
    }
    for (SplineControlPoint& p : controlPoints)
        p.flags &= ~SplineControlPoint::COVERED;
    for (SplinePiece& piece : pieces)
        fitPiece(piece);
}

// Fits the piece through its control points. Two points need no fitting, and parameter ignores
// their t1 and t2.
void BaseSpline::fitPiece(SplinePiece& piece) const
{
    const int n = piece.pointCount();
    for (int k = 0; k < n; ++k)
        piece.P[size_t(k)] = splineValueOf(controlPoints[size_t(piece.first + k)]);
    if (n == 2)
        return;
    std::array<dvec4, 4>& P = piece.P;
    double chords[3] = {};
    double total = 0.0;
    for (int k = 0; k + 1 < n; ++k) {
        chords[k] = splineChord(P[size_t(k)], P[size_t(k + 1)]);
        total += chords[k];
    }
    piece.t1 = chordKnot(chords[0], total, 1, n - 1);
    piece.t2 = n == 4 ? chordKnot(chords[0] + chords[1], total, 2, n - 1) : 0.0;
    // A zero chord puts knots on top of each other, and the solutions below would divide by zero
    // or nearly so.
    if (hasCoincidentPoints(chords, n - 1, total)) {
        fitStraightPiece(P, n);
        return;
    }
    if (n == 3) {
        const double t = piece.t1, u = 1.0 - t;
        // Solves the quadratic at t1 for its middle point. With both ends at 0 and the control
        // point at 1, t1 = 0.5 gives a middle of 2.
        const dvec3 middle = (P[1].xyz() - P[0].xyz() * (u * u) - P[2].xyz() * (t * t)) / (2.0 * t * u);
        P[1] = dvec4(middle, P[1].w);
        return;
    }
    fitCubicThroughPoints(P, piece.t1, piece.t2);
}

// ---- evaluation ------------------------------------------------------------------------------------

void BaseSpline::evaluate(std::vector<vec3>& positions, std::vector<float>& scales)
{
    const int count = int(controlPoints.size());
    if (count < 2)
        return;
    buildPieces();
    positions.reserve(positions.size() + size_t(SAMPLES_PER_INTERVAL * (count - 1) + 1));
    scales.reserve(scales.size() + size_t(SAMPLES_PER_INTERVAL * (count - 1) + 1));
    // Moves forward only, which works because the pieces are built in ascending order of their
    // first points and their last points do not go back.
    size_t firstCovering = 0;
    for (int k = 0; k + 1 < count; ++k) {
        while (firstCovering < pieces.size() && pieces[firstCovering].last <= k)
            ++firstCovering;
        // Intervals leave out their end, which is the start of the next one; the last interval
        // adds it so that the curve reaches its final control point.
        const int samples = k + 2 == count ? SAMPLES_PER_INTERVAL + 1 : SAMPLES_PER_INTERVAL;
        for (int j = 0; j < samples; ++j) {
            const double t = double(j) / double(SAMPLES_PER_INTERVAL);
            dvec4 sum;
            double weights = 0.0;
            dvec4 lastPoint;
            for (size_t p = firstCovering; p < pieces.size() && pieces[p].first <= k; ++p) {
                const SplinePiece& piece = pieces[p];
                if (k >= piece.last)
                    continue;
                const double s = piece.parameter(k, t);
                // Zero at both ends of the piece and 2 in its middle, so a piece fades in and out
                // without a jump where the set of covering pieces changes.
                const double w = 1.0 - std::cos(BLEND_PERIOD * s);
                lastPoint = piece.evaluate(s);
                sum += lastPoint * w;
                weights += w;
            }
            // At the first and last control points and at corners all the weights are zero. The
            // point evaluated last is then a piece's end, which is the control point itself.
            const dvec4 sample = weights > 0.0 ? sum / weights : lastPoint;
            positions.push_back(vec3(sample.xyz()));
            scales.push_back(float(sample.w));
        }
    }
}

// ---- control-point edits ---------------------------------------------------------------------------

void BaseSpline::setControlPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                                  const std::vector<bool>& corners, bool closedFlag)
{
    // Empty scales mean 1 for all points and empty corners mean none; a list that is not empty
    // needs an entry for every position.
    controlPoints.clear();
    for (size_t i = 0; i < positions.size(); ++i) {
        SplineControlPoint p;
        p.position = positions[i];
        p.scale = scales.empty() ? 1.0f : scales[i];
        if (!corners.empty() && corners[i])
            p.flags |= SplineControlPoint::CORNER;
        controlPoints.push_back(p);
    }
    closed = closedFlag ? 1 : 0;
    controlPointsChanged = true;
}

void BaseSpline::setControlPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners,
                                  bool closedFlag)
{
    setControlPoints(positions, {}, corners, closedFlag);
}

// Codes from CONTROL_POINT_CODE_STEP up to just below twice that belong to point 0, the next block
// to point 1. The remainder within a block is ignored, and a code outside the points gives -1.
int BaseSpline::controlPointIndex(int code) const
{
    const int index = code / CONTROL_POINT_CODE_STEP - 1;
    return code >= CONTROL_POINT_CODE_STEP && index < int(controlPoints.size()) ? index : -1;
}

// M is applied to the point's current position, so repeated calls add up. False means that the
// code names no control point.
bool BaseSpline::moveControlPoint(int code, const mat34& M)
{
    const int index = controlPointIndex(code);
    if (index < 0)
        return false;
    vec3& p = controlPoints[size_t(index)].position;
    p = vec3(transformPoint(M, dvec3(p)));
    controlPointsChanged = true;
    return true;
}

// The factor multiplies the present scale, so steps accumulate: two calls with 2 make it four
// times as large.
bool BaseSpline::scaleControlPoint(int code, float factor)
{
    const int index = controlPointIndex(code);
    if (index < 0)
        return false;
    controlPoints[size_t(index)].scale *= factor;
    controlPointsChanged = true;
    return true;
}

} // namespace tav
