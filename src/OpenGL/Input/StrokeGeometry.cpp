// The path of a drawn stroke as the draw tool's element takes it: positions, radii and the corner
// flags that keep points from being smoothed away. Each point's tag is a letter of a marker
// string: 's' a sharp corner (tag 0), 'a' a point on an arc (1), 'b' a smooth point joined by
// cubic Béziers (2), 'f' a free point (3, untagged). Runs of arc points become chains of circular
// arcs meeting with common tangents, smooth points Bézier pieces, and a closed path of two points a
// circle, a lens or a doubled segment.
//
// Contents: the shaper's state and tangents; the two-point shapes; the arc chains; the assembly;
// Assemblor::buildPathGeometry.

#include "OpenGL/Input/Gesture.h"

#include "OpenGL/Input/StrokeShapes.h"

#include <cmath>
#include <string>

namespace tav {

namespace {

// Segments of one arc or Bézier piece between two path points, and of each half of a two-point
// closed shape.
constexpr int PATH_PIECE_SEGMENTS = 20;
constexpr int CLOSED_HALF_SEGMENTS = 32;
// The lens's bulge as a fraction of its chord.
constexpr float LENS_BULGE = 0.4f;

char markerOfTag(int32_t tag)
{
    switch (tag) {
    case 0: return 's';
    case 1: return 'a';
    case 2: return 'b';
    default: return 'f';
    }
}

vec3 clampedLength(const vec3& v, float limit)
{
    const float l = length(v);
    return l > limit ? v * (limit / l) : v;
}

// The outputs the shaper appends to.
struct ShapedPath {
    std::vector<vec3>& positions;
    std::vector<vec3>& normals;
    std::vector<float>& radii;
    std::vector<bool>& sharp;
};

class PathShaper {
public:
    PathShaper(const std::vector<PathPoint>& points, bool closed, ShapedPath& out)
        : P(points), n(int(points.size())), closed(closed), out(out), centre(points.size()),
          tangent(points.size()), arcRadius(points.size(), 0.0f), arcStart(points.size(), false)
    {
        for (const PathPoint& point : points)
            markers.push_back(markerOfTag(point.tag));
    }

    void shape()
    {
        if (closed && n == 2) {
            shapeTwoPoints();
            return;
        }
        // A single point has nothing to close.
        closed = closed && n >= 3;
        buildArcChains();
        closeWithArc();
        assemble();
    }

private:
    // ---- state and tangents ----
    // The index i in a closed path (wrapped), or in an open one; -1 beyond an open path's ends.
    int at(int i) const
    {
        if (closed)
            return ((i % n) + n) % n;
        return i >= 0 && i < n ? i : -1;
    }
    const vec3& p(int i) const { return P[size_t(i)].position; }
    float r(int i) const { return P[size_t(i)].radius; }
    char marker(int i) const { return markers[size_t(i)]; }
    bool hasTangent(int i) const
    {
        const vec3& t = tangent[size_t(i)];
        return t.x != 0.0f || t.y != 0.0f || t.z != 0.0f;
    }
    void startArc(int i, const vec3& c, float radius)
    {
        centre[size_t(i)] = c;
        arcRadius[size_t(i)] = radius;
        arcStart[size_t(i)] = true;
    }
    void storeTangentUnlessArcStart(int i, const vec3& t)
    {
        if (!arcStart[size_t(i)])
            tangent[size_t(i)] = t;
    }

    // ---- two-point shapes ----
    // A closed path of two points: a circle on their diameter, a lens of two Béziers or the
    // segment there and back. A free point counts as smooth.
    void shapeTwoPoints()
    {
        std::string shape;
        for (char m : markers)
            shape.push_back(m == 'f' ? 'b' : m);
        const vec3 p0 = p(0), p1 = p(1);
        if (shape == "ss") {
            const vec3 mid = (p0 + p1) * 0.5f;
            const float rMid = (r(0) + r(1)) * 0.5f;
            const vec3 n0 = P[0].normal, n1 = P[1].normal;
            const vec3 points[] = {p0, mid, p1, mid, p0};
            const float radii[] = {r(0), rMid, r(1), rMid, r(0)};
            const bool flags[] = {false, false, true, false, true};
            const vec3 normals[] = {n0, vec3(), n1, vec3(), n0};
            for (int i = 0; i < 5; ++i) {
                out.positions.push_back(points[i]);
                out.radii.push_back(radii[i]);
                out.sharp.push_back(flags[i]);
                out.normals.push_back(normals[i]);
            }
            return;
        }
        std::vector<vec3> first, second;
        if (shape == "bb" || shape == "bs" || shape == "sb") {
            const vec3 e = (p1 - p0) * LENS_BULGE;
            const vec3 o(-e.y, e.x, 0.0f);
            const vec3 eS = shape == "sb" ? e : vec3(), eB = shape == "bs" ? e : vec3();
            bezier3(p0, p0 + o + eS, p1 + o - eB, p1, CLOSED_HALF_SEGMENTS, first);
            bezier3(p1, p1 - o - eB, p0 - o + eS, p0, CLOSED_HALF_SEGMENTS, second);
        } else {
            const vec3 W = p1 - p0, C = (p0 + p1) * 0.5f;
            const float rho = length(W) * 0.5f;
            const vec3 w(-W.z, 0.0f, W.x);
            emitArc(p0, w, p1, C, rho, CLOSED_HALF_SEGMENTS, first);
            emitArc(p1, -w, p0, C, rho, CLOSED_HALF_SEGMENTS, second);
        }
        // "as" and "bs" keep the corner at p1, "sa" and "sb" at p0.
        const bool cornerAtFirst = shape == "sa" || shape == "sb", cornerAtSecond = shape == "as" || shape == "bs";
        appendHalf(first, r(0), r(1), cornerAtFirst, P[0].normal);
        appendHalf(second, r(1), r(0), cornerAtSecond, vec3());
    }

    // One half of a two-point closed shape without its last point, which the other half begins
    // with; its first point flagged as asked, every normal zero but the given first one.
    void appendHalf(const std::vector<vec3>& points, float r0, float r1, bool cornerAtStart, const vec3& firstNormal)
    {
        std::vector<float> radii;
        bezierRadii(r0, r1, CLOSED_HALF_SEGMENTS, radii);
        for (int i = 0; i < CLOSED_HALF_SEGMENTS; ++i) {
            out.positions.push_back(points[size_t(i)]);
            out.radii.push_back(radii[size_t(i)]);
            out.sharp.push_back(i == 0 && cornerAtStart);
            out.normals.push_back(i == 0 ? firstNormal : vec3());
        }
    }

    // ---- arc chains ----
    // Each maximal run of arc points of the marker string becomes a chain of arcs.
    void buildArcChains()
    {
        for (int i0 = 0; i0 < n; ++i0) {
            if (marker(i0) != 'a')
                continue;
            int i1 = i0;
            while (i1 + 1 < n && marker(i1 + 1) == 'a')
                ++i1;
            if (i0 == i1)
                arcThroughSinglePoint(i0);
            else
                arcChain(i0, i1);
            i0 = i1;
        }
    }

    // The circle through an arc point and its two neighbours: the neighbour before and the point
    // start arcs on it. Collinear points are a straight piece.
    void arcThroughSinglePoint(int i0)
    {
        const int prev = at(i0 - 1), next = at(i0 + 1);
        if (prev < 0 || next < 0 || (closed && i0 == 0 && marker(prev) == 'a'))
            return;
        const StrokeArc arc = circumcircle(p(prev), p(i0), p(next));
        if (!arc.straight) {
            startArc(prev, arc.centre, arc.radius);
            startArc(i0, arc.centre, arc.radius);
        }
        tangent[size_t(prev)] = arc.tangentA;
        tangent[size_t(i0)] = arc.tangentB;
        storeTangentUnlessArcStart(next, arc.tangentC);
        // The last point of a closed path hands its tangent on to an arc point at the start.
        if (closed && i0 == n - 1 && marker(next) == 'a')
            continueArc(next, at(next + 1));
    }

    // The arc from s to e that leaves s along s's tangent; e takes the arc's tangent unless it
    // starts an arc itself. A tangent along the chord makes s a plain point of a straight piece.
    void continueArc(int s, int e)
    {
        const StrokeArc arc = arcFromTangent(p(s), tangent[size_t(s)], p(e));
        if (arc.straight)
            arcStart[size_t(s)] = false;
        else
            startArc(s, arc.centre, arc.radius);
        storeTangentUnlessArcStart(e, arc.tangentB);
    }

    // A run of two or more arc points, with the point before it (not at the start of the string)
    // and the one after: the first three points give a circle, each further point the arc from
    // the one before along its tangent.
    void arcChain(int i0, int i1)
    {
        const int start = i0 > 0 ? i0 - 1 : i0;
        int end = i1;
        if (!closed)
            end = i1 + 1 < n ? i1 + 1 : i1;
        else if (i1 == n - 1 && marker(0) == 'a' && marker(at(1)) != 'a')
            end = at(i1 + 2);
        else
            end = at(i1 + 1);
        std::vector<int> chain{start};
        for (int i = start; i != end;) {
            i = at(i + 1);
            chain.push_back(i);
        }
        if (chain.size() < 3)
            return;
        const StrokeArc arc = circumcircle(p(chain[0]), p(chain[1]), p(chain[2]));
        if (!arc.straight) {
            startArc(chain[0], arc.centre, arc.radius);
            startArc(chain[1], arc.centre, arc.radius);
        }
        tangent[size_t(chain[0])] = arc.tangentA;
        tangent[size_t(chain[1])] = arc.tangentB;
        storeTangentUnlessArcStart(chain[2], arc.tangentC);
        for (size_t j = 3; j < chain.size(); ++j)
            continueArc(chain[j - 1], chain[j]);
    }

    // A closed path whose string begins with an arc starting at point 0 and ends with another
    // letter: the last point runs into point 0 on the arc that leaves point 0 backwards.
    void closeWithArc()
    {
        if (!closed || !arcStart[0] || marker(0) != 'a' || marker(n - 1) == 'a')
            return;
        const StrokeArc arc = arcFromTangent(p(0), -tangent[0], p(n - 1));
        if (arc.straight)
            return;
        startArc(n - 1, arc.centre, arc.radius);
        tangent[size_t(n - 1)] = -arc.tangentB;
    }

    // ---- assembly ----
    void assemble()
    {
        for (int i = 0; i < n; ++i) {
            const int next = at(i + 1);
            if (arcStart[size_t(i)] && next >= 0) {
                appendArc(i, next);
            } else if (marker(i) == 'b') {
                if (next < 0)
                    appendPoint(i, false);
                else
                    appendBezier(i, next, smoothStartTangent(i, next), false);
            } else {
                appendPoint(i, P[size_t(i)].tag == 0);
                if (next >= 0 && marker(next) == 'b')
                    appendBezier(i, next, cornerStartTangent(i, next), true);
            }
        }
    }

    void appendPoint(int i, bool flag)
    {
        out.positions.push_back(p(i));
        out.radii.push_back(r(i));
        out.sharp.push_back(flag);
    }

    // The arc from i to next without its last point, which next emits; its first point keeps i's
    // corner flag.
    void appendArc(int i, int next)
    {
        std::vector<vec3> points;
        std::vector<float> radii;
        emitArc(p(i), tangent[size_t(i)], p(next), centre[size_t(i)], arcRadius[size_t(i)], PATH_PIECE_SEGMENTS,
                points);
        bezierRadii(r(i), r(next), PATH_PIECE_SEGMENTS, radii);
        for (int k = 0; k < PATH_PIECE_SEGMENTS; ++k) {
            out.positions.push_back(points[size_t(k)]);
            out.radii.push_back(radii[size_t(k)]);
            out.sharp.push_back(k == 0 && P[size_t(i)].tag == 0);
        }
    }

    float halfChord(int i, int next) const { return length(p(next) - p(i)) * 0.5f; }

    // The Bézier's end tangent at next: next's stored tangent, else the direction that the point
    // after next suggests (none without one); at most half the chord long.
    vec3 endTangent(int i, int next) const
    {
        const float L = halfChord(i, next);
        const int next2 = at(next + 1);
        vec3 t;
        if (hasTangent(next))
            t = tangent[size_t(next)] * L;
        else if (next2 >= 0 && marker(next) == 'b')
            t = (p(next2) - p(i)) * 0.25f;
        else if (next2 >= 0 && marker(next) == 's' && marker(next2) == 's')
            t = p(next2) - p(next);
        return clampedLength(t, L);
    }

    // The start tangent of a smooth point's Bézier: its stored tangent, else a quarter of the
    // chord from the point before to next, else half what the end tangent leaves of the chord.
    vec3 smoothStartTangent(int i, int next) const
    {
        const float L = halfChord(i, next);
        const int prev = at(i - 1);
        if (hasTangent(i))
            return clampedLength(tangent[size_t(i)] * L, L);
        if (prev >= 0)
            return clampedLength((p(next) - p(prev)) * 0.25f, L);
        return clampedLength((p(next) - endTangent(i, next) - p(i)) * 0.5f, L);
    }

    // The start tangent of the Bézier from a corner or free point into a smooth one: its stored
    // tangent, else along the straight run of two corners into it, else half what the end
    // tangent leaves of the chord.
    vec3 cornerStartTangent(int i, int next) const
    {
        const float L = halfChord(i, next);
        const int prev = at(i - 1);
        if (hasTangent(i))
            return clampedLength(tangent[size_t(i)] * L, L);
        if (prev >= 0 && marker(i) == 's' && marker(prev) == 's')
            return clampedLength(p(i) - p(prev), L);
        return clampedLength((p(next) - endTangent(i, next) - p(i)) * 0.5f, L);
    }

    // The cubic Bézier from i to next with its corner flags clear, without its last point (next
    // emits it) and, with dropFirst, without its first (i emitted itself).
    void appendBezier(int i, int next, const vec3& startTangent, bool dropFirst)
    {
        const float L = halfChord(i, next);
        vec3 tE = endTangent(i, next);
        if (tE == vec3() && at(next + 1) < 0)
            tE = clampedLength((p(next) - p(i) - startTangent) * 0.5f, L);
        std::vector<vec3> points;
        std::vector<float> radii;
        bezier3(p(i), p(i) + startTangent, p(next) - tE, p(next), PATH_PIECE_SEGMENTS, points);
        bezierRadii(r(i), r(next), PATH_PIECE_SEGMENTS, radii);
        for (int k = dropFirst ? 1 : 0; k < PATH_PIECE_SEGMENTS; ++k) {
            out.positions.push_back(points[size_t(k)]);
            out.radii.push_back(radii[size_t(k)]);
            out.sharp.push_back(false);
        }
    }

    const std::vector<PathPoint>& P;
    const int n;
    bool closed;
    ShapedPath& out;
    std::string markers;
    // Per point: the centre and radius of the arc it starts, its tangent (zero: none stored) and
    // whether it starts an arc.
    std::vector<vec3> centre;
    std::vector<vec3> tangent;
    std::vector<float> arcRadius;
    std::vector<bool> arcStart;
};

} // namespace

const mat34& Assemblor::buildPathGeometry(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                          std::vector<float>& radii, std::vector<bool>& sharp, bool closed,
                                          const mat34& M) const
{
    // Spline drawings keep their points as drawn.
    if (splineMode)
        return collectPathArrays(frame, positions, normals, radii, sharp, closed, M);
    std::vector<PathPoint> points;
    collectPathPoints(frame, points, M);
    ShapedPath out{positions, normals, radii, sharp};
    PathShaper(points, closed, out).shape();
    return frame;
}

} // namespace tav
