// Queries on the curve's topology and positions, and the point list. Indices are range-checked
// before they are followed, so a curve whose links a failed connect left half made answers
// without reading out of bounds.

#include "Scene/Elements/Curve/Curve.h"

#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Mesh/MeshRecords.h"

#include <cmath>
#include <vector>

namespace tav {

// Positions come from the fourth scratch pad while a deforming curve fits it, and otherwise from
// the stored points, so length, segment geometry and point lists follow a stroke in progress.
// Topology questions rest on segmentsAtPoint, which neighbourPoints turns into points and
// nextPoint into single steps. pointWalkOrder chains those steps into an ordering that pointList
// and capWeldMap share. The index p is used here unchecked, so callers must pass an existing
// point.
vec3 Curve::currentPosition(int p) const
{
    // The stroke works on the fourth pad only for curves that fit it.
    if (deforming && ScratchPad3::capacity<vec3>() >= points.size())
        return ScratchPad3::instance().array<vec3>(points.size())[p];
    return points[size_t(p)].position;
}

// The point's own segment comes first, then the one linked across p. A bad point or segment index
// gives a count of 0, and a missing neighbour a count of 1.
SegmentPair Curve::segmentsAtPoint(int p) const
{
    SegmentPair pair;
    if (!isRecordIndex(p, points.size()))
        return pair;
    const int s = points[size_t(p)].segment;
    if (!isRecordIndex(s, segments.size()))
        return pair;
    pair.index[0] = s;
    pair.count = 1;
    const int neighbour = segments[size_t(s)].linkAt(p);
    if (isRecordIndex(neighbour, segments.size())) {
        pair.index[1] = neighbour;
        pair.count = 2;
    }
    return pair;
}

// Each segment index is overwritten in place by that segment's far end. Two segments joining the
// same two points therefore give the same neighbour twice.
SegmentPair Curve::neighbourPoints(int p) const
{
    SegmentPair at = segmentsAtPoint(p);
    for (int k = 0; k < at.count; ++k)
        at.index[size_t(k)] = segments[size_t(at[k])].otherEnd(p);
    return at;
}

// With neighbours 4 and 6, excluding 4 answers 6; excluding -1 takes the first neighbour.
int Curve::nextPoint(int p, int exclude) const
{
    const SegmentPair neighbours = neighbourPoints(p);
    for (int k = 0; k < neighbours.count; ++k)
        if (neighbours[k] != exclude)
            return neighbours[k];
    return -1;
}

int Curve::segmentBetween(int p, int q) const
{
    // Unset segment ends are -1, so a negative q could otherwise match one.
    if (p < 0 || q < 0)
        return -1;
    const SegmentPair at = segmentsAtPoint(p);
    for (int k = 0; k < at.count; ++k) {
        const CurveSegment& segment = segments[size_t(at[k])];
        if (segment.a == q || segment.b == q)
            return at[k];
    }
    return -1;
}

// Only prev links are followed, so the chain's segments must already run the same way. The step
// limit ends a walk caught in a loop that never returns to s; s itself must be a valid index.
int Curve::chainEnd(int s) const
{
    int at = s;
    for (size_t steps = 0; steps < segments.size(); ++steps) {
        const int before = segments[size_t(at)].prev;
        if (!isRecordIndex(before, segments.size()))
            return at;
        if (before == s)
            return s;
        at = before;
    }
    return s;
}

double Curve::length() const
{
    double sum = 0.0;
    for (const CurveSegment& segment : segments)
        if (isRecordIndex(segment.a, points.size()) && isRecordIndex(segment.b, points.size())) {
            const vec3 d = currentPosition(segment.b) - currentPosition(segment.a);
            sum += std::sqrt(double(dot(d, d)));
        }
    return sum;
}

dmat3 Curve::segmentFrameMatrix(int s) const
{
    if (!isRecordIndex(s, segmentFrames.size()))
        return dmat3();
    const CurveSegmentFrame& frame = segmentFrames[size_t(s)];
    const dvec3 tangent(frame.tangent.toVec3f());
    const dvec3 normal(frame.normal.toVec3f());
    dmat3 m;
    m.setAxis(0, normal);
    m.setAxis(1, cross(tangent, normal));
    m.setAxis(2, tangent);
    return m;
}

SegmentGeometry Curve::segmentGeometry(int s) const
{
    SegmentGeometry g;
    if (!isRecordIndex(s, segments.size()))
        return g;
    const CurveSegment& segment = segments[size_t(s)];
    g.a = currentPosition(segment.a);
    g.b = currentPosition(segment.b);
    g.scaleA = pointScale(segment.a);
    g.scaleB = pointScale(segment.b);
    const vec3 d = g.a - g.b;
    g.length = std::sqrt(dot(d, d));
    return g;
}

float Curve::pointScale(int p) const
{
    return isRecordIndex(p, pointData.size()) ? halfToFloat(pointData[size_t(p)].scale) : 1.0f;
}

std::vector<int> Curve::pointWalkOrder() const
{
    std::vector<int> order;
    if (invalid)
        return order;
    const size_t count = points.size();
    order.reserve(count);
    std::vector<bool> listed(count, false);
    for (size_t first = 0; first < count; ++first) {
        if (!points[first].used() || listed[first])
            continue;
        // Back to an open end, or round a ring, which then starts where the walk began.
        int start = int(first);
        int from = -1;
        bool ring = false;
        for (size_t steps = 0; steps < count && !ring; ++steps) {
            const int next = nextPoint(start, from);
            if (next == -1)
                break;
            // Returning to the first point proves a ring. The start is then left one point short
            // of it, which is why it is reset below.
            ring = next == int(first);
            if (!ring) {
                from = start;
                start = next;
            }
        }
        if (ring)
            start = int(first);
        from = -1;
        // The listed mark stops a ring after one round. For an open chain 3-0-5 found at point 0,
        // the walk back reaches an end, say 3, and the order becomes 3, 0, 5.
        for (int at = start; at != -1 && !listed[size_t(at)];) {
            listed[size_t(at)] = true;
            order.push_back(at);
            const int next = nextPoint(at, from);
            from = at;
            at = next;
        }
    }
    return order;
}

std::vector<vec3> Curve::pointList(const mat34& T) const
{
    const std::vector<int> order = pointWalkOrder();
    std::vector<vec3> list;
    list.reserve(order.size());
    for (int p : order)
        list.push_back(normalizePoint(currentPosition(p)));
    if (!(T == mat34()))
        for (vec3& p : list)
            p = vec3(mat34TransformPoint(T, dvec3(p)));
    return list;
}

// Keys are places in the walk order, matching pointList's entries, and values are point indices:
// the order 3, 0, 5 gives 0 to 3, 1 to 0 and 2 to 5.
std::unordered_map<int, int> Curve::capWeldMap() const
{
    const std::vector<int> order = pointWalkOrder();
    std::unordered_map<int, int> map;
    map.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        map[int(k)] = order[k];
    return map;
}

} // namespace tav
