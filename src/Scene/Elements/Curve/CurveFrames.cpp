// Rotation-minimising frames along the curve: each chain's first normal from the up direction,
// every later one carried by the smallest turn between tangents plus its share of the twist, and
// a ring's closing error spread evenly over it. The frame at a point blends its two segments'
// frames and, at a bend, stretches across it so that a swept section keeps its width.

#include "Scene/Elements/Curve/Curve.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Mesh/MeshRecords.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Tangents closer to the up axis than this take their first normal from the perpendicular.
constexpr float STEEP_TANGENT = 0.95f;
// The mitre stretch widens by at most this much (three times in all, at a hairpin).
constexpr double MAX_MITRE_STRETCH = 2.0;

Half3 toHalves(const vec3& v) { return Half3{floatToHalf(v.x), floatToHalf(v.y), floatToHalf(v.z)}; }

// The first normal of a chain: the part of +z across the tangent, negated; the negated
// perpendicular for a steep tangent; zero for a zero one.
vec3 firstNormal(const vec3& t)
{
    if (std::fabs(t.z) > STEEP_TANGENT)
        return -normalizedVec3f(perpendicularVec3f(t));
    return -normalizedVec3f(vec3(0.0f, 0.0f, 1.0f) - t * t.z);
}

// n turned about the unit axis t by the angle.
vec3 turnedAbout(const vec3& t, const vec3& n, double angle)
{
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    return n * c + cross(t, n) * s;
}

// Where a chain's walk starts, and the segment before it (a ring's last, -1 on an open chain).
struct ChainStart {
    int first;
    int before;
};

} // namespace

void Curve::computeFrames(bool force)
{
    setOriented(true);
    if (!framesInvalid && !force)
        return;
    if (invalid) {
        // Half-made links give no chains: the frames stay as they are, as for an empty curve.
        framesInvalid = false;
        framesDirty = true;
        return;
    }
    const size_t count = segments.size();
    const double total = length();
    // A chain of no length has no length to spread the twist over.
    const double rate = total > 0.0 && std::isfinite(total) ? double(twist) / total : 0.0;

    const auto findStart = [&](int s) {
        int at = s;
        for (size_t steps = 0; steps < count; ++steps) {
            const int before = segments[size_t(at)].prev;
            if (before == -1)
                return ChainStart{at, -1};
            if (before == s)
                return ChainStart{at, s};
            at = before;
        }
        return ChainStart{s, -1};
    };
    // A segment of no length keeps its zero tangent.
    const auto tangentOf = [&](const CurveSegment& segment) {
        return normalizedVec3f(currentPosition(segment.b) - currentPosition(segment.a));
    };
    // The link to follow from `at`, entered from `from`.
    const auto onwards = [&](int at, int from) {
        const CurveSegment& segment = segments[size_t(at)];
        return segment.prev != from ? segment.prev : segment.next;
    };

    for (size_t s = 0; s < count; ++s) {
        if (!segments[s].live() || segments[s].hasFlag(CurveSegment::VISITED))
            continue;
        const ChainStart start = findStart(int(s));
        int at = start.first;
        int from = start.before;
        size_t walked = 0;
        bool ring = false;
        // The frame carried along the walk stays in float: read back from the stored halves, the
        // rounding of every step would add up and lean the normal off its tangent.
        vec3 carriedTangent, carriedNormal, headTangent, headNormal;
        while (walked < count) {
            CurveSegment& segment = segments[size_t(at)];
            segment.setFlag(CurveSegment::VISITED, true);
            const vec3 t = tangentOf(segment);
            vec3 n;
            if (walked == 0) {
                n = firstNormal(t);
                headTangent = t;
                headNormal = n;
            } else {
                const dmat3 transport = rotationBetweenVectors(dvec3(carriedTangent), dvec3(t));
                const vec3 d = currentPosition(segment.b) - currentPosition(segment.a);
                const double angle = std::sqrt(double(dot(d, d))) * rate;
                dvec3 moved = dmat3Transform(dvec3(carriedNormal), transport);
                moved = dmat3Transform(moved, rotationFromAxisSinCos(dvec3(t), std::sin(angle), std::cos(angle)));
                const dvec3 across = moved - dvec3(t) * dot(moved, dvec3(t));
                n = normalizedVec3f(vec3(isZeroDirection(across) ? moved : across));
            }
            carriedTangent = t;
            carriedNormal = n;
            segmentFrames[size_t(at)] = CurveSegmentFrame{toHalves(t), toHalves(n)};
            ++walked;
            const int next = onwards(at, from);
            from = at;
            if (next == start.first) {
                ring = true;
                break;
            }
            if (next == -1 || segments[size_t(next)].hasFlag(CurveSegment::VISITED))
                break;
            at = next;
        }
        if (!ring)
            continue;

        // The normal carried across the closing joint misses the first one by some angle; each
        // segment k of the N takes k / N of it.
        const dvec3 tf(headTangent), nf(headNormal);
        const dvec3 carried = dmat3Transform(dvec3(carriedNormal), rotationBetweenVectors(dvec3(carriedTangent), tf));
        const double step = std::atan2(dot(tf, cross(carried, nf)), dot(carried, nf)) / double(walked);
        at = start.first;
        from = start.before;
        for (size_t k = 0; k < walked; ++k) {
            CurveSegmentFrame& frame = segmentFrames[size_t(at)];
            const vec3 t = frame.tangent.toVec3f();
            if (k > 0)
                frame.normal = toHalves(turnedAbout(t, frame.normal.toVec3f(), double(k) * step));
            const int next = onwards(at, from);
            from = at;
            at = next;
        }
    }
    clearVisitMarks();
    framesInvalid = false;
    framesDirty = true;
}

dmat3 Curve::pointTransform(int p, bool noStretch) const
{
    const SegmentPair at = segmentsAtPoint(p);
    if (at.count == 0 || invalid)
        return dmat3();
    const double s = double(pointScale(p));
    if (at.count == 1)
        return scaledMatrix(segmentFrameMatrix(at[0]), s);
    if (!isRecordIndex(at[0], segmentFrames.size()) || !isRecordIndex(at[1], segmentFrames.size()))
        return diagonalMatrix3d(s);

    const CurveSegmentFrame& first = segmentFrames[size_t(at[0])];
    const CurveSegmentFrame& second = segmentFrames[size_t(at[1])];
    const vec3 ta = first.tangent.toVec3f(), tb = second.tangent.toVec3f();
    const vec3 na = first.normal.toVec3f(), nb = second.normal.toVec3f();
    const double x = double(dot(tb, ta));
    const double bend = std::fabs(x) >= 1.0 ? 0.0 : std::atan2(std::sqrt(1.0 - x * x), x);
    const dvec3 T(normalizedVec3f(ta + tb));
    const dvec3 N(normalizedVec3f(na + nb));
    dmat3 frame;
    frame.setAxis(0, N);
    frame.setAxis(1, cross(T, N));
    frame.setAxis(2, T);
    frame = scaledMatrix(frame, s);

    const dvec3 d = dvec3(ta) - dvec3(tb);
    if (noStretch || isZeroDirection(d))
        return frame;
    const dvec3 h = normalizedVec3d(d);
    const double stretch = std::min(1.0 / std::cos(bend / 2.0) - 1.0, MAX_MITRE_STRETCH);
    dmat3 mitre;
    for (int k = 0; k < 3; ++k) {
        dvec3 e;
        e[k] = 1.0;
        mitre.setAxis(k, e + h * (stretch * h[k]));
    }
    frame *= mitre;
    return frame;
}

void Curve::updateEnds()
{
    if (!endFramesDirty)
        return;
    endPoints.clear();
    endFrames.clear();
    if (!invalid) {
        for (size_t p = 0; p < points.size(); ++p) {
            if (!points[p].openEnd())
                continue;
            const int s = points[p].segment;
            const bool atB =
                isRecordIndex(s, segments.size()) && segments[size_t(s)].b == int(p) && segments[size_t(s)].a != int(p);
            endPoints.push_back(atB ? ~int32_t(p) : int32_t(p) + 1);
            endFrames.push_back(toMat34(segmentFrameMatrix(s), dvec3(currentPosition(int(p)))));
        }
    }
    endFramesDirty = false;
}

bool Curve::updateFrames()
{
    computeFrames(false);
    if (isEmpty() || invalid)
        return false;
    if (!framesDirty)
        return true;
    pointFrames.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const mat3 frame = toMat3(pointTransform(int(i), true));
        CurvePointFrame& out = pointFrames[i];
        for (int k = 0; k < 3; ++k)
            out.columns[k] = frame.axis(k);
        out.columns[3] = points[i].position;
    }
    framesDirty = false;
    frameTextureDirty = true;
    return true;
}

} // namespace tav
