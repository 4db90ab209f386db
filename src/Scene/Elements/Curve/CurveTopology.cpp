// The topology of the curve: links at shared points (connect), one running direction per chain
// (orientChains), chain and run numbers (labelChains) and the removal of unused records
// (compact). Every walk along links is bounded by the segment count, so links that a failed
// connect left half made never hold a walk.

#include "Scene/Elements/Curve/Curve.h"

#include "Memory/ScratchArray.h"
#include "Scene/Elements/Mesh/MeshRecords.h"
#include "Scene/Elements/NormalizationFit.h"

#include <array>

namespace tav {

namespace {

// The first and second segment met at a point by connect; -1 while free.
using PointSlots = std::array<int32_t, 2>;

} // namespace

bool Curve::connect()
{
    endFramesDirty = false;
    bool isolated = false;
    if (!linkSegments(isolated))
        return false;
    if (!isolated && !needsCompaction)
        return true;
    // The moved records are linked again, so that each point names its higher segment.
    compact(true);
    return linkSegments(isolated);
}

bool Curve::linkSegments(bool& isolated)
{
    const size_t pointCount = points.size();
    for (const CurveSegment& segment : segments)
        if (segment.live() && !(isRecordIndex(segment.a, pointCount) && isRecordIndex(segment.b, pointCount)))
            return false;

    // One pass links the segments in storage order, each unlinked as it is reached (the links it
    // gets later come from segments after it). Falls back to the heap for curves beyond the pad.
    ScratchArray<PointSlots, ScratchPad0> pointSlots(pointCount);
    for (size_t p = 0; p < pointCount; ++p)
        pointSlots[p] = {-1, -1};
    int32_t i = 0;
    for (auto it = segments.begin(); it != segments.end(); ++it, ++i) {
        CurveSegment& segment = *it;
        if (!segment.live()) {
            // A dead segment names nothing and goes at the next compaction.
            needsCompaction = true;
            continue;
        }
        segment.prev = segment.next = -1;
        for (const bool atA : {true, false}) {
            const int p = atA ? segment.a : segment.b;
            PointSlots& slot = pointSlots[size_t(p)];
            if (slot[0] == -1) {
                slot[0] = i;
                continue;
            }
            if (slot[1] != -1) {
                leaveFailedLinks(i, pointSlots.data(), isolated);
                return false;
            }
            slot[1] = i;
            (atA ? segment.prev : segment.next) = slot[0];
            // A loop onto one point links itself at both ends.
            CurveSegment& first = segments[size_t(slot[0])];
            (first.a == p && first.prev == -1 ? first.prev : first.next) = i;
        }
    }
    // Slots fill in storage order, so the last one a point took is its highest segment.
    isolated = false;
    const PointSlots* slot = pointSlots.data();
    for (CurvePoint& point : points) {
        point.segment = (*slot)[1] != -1 ? (*slot)[1] : (*slot)[0];
        ++slot;
        point.setFlag(CurvePoint::USED, point.segment != -1);
        isolated = isolated || !point.used();
    }

    // Corners first, then the sharp ends they imply, so that the order of the segments does not
    // decide whether a corner's segments agree with it.
    for (const CurveSegment& segment : segments) {
        if (!segment.live())
            continue;
        if (segment.sharpA() || segment.prev == -1)
            points[size_t(segment.a)].setFlag(CurvePoint::CORNER, true);
        if (segment.sharpB() || segment.next == -1)
            points[size_t(segment.b)].setFlag(CurvePoint::CORNER, true);
    }
    for (CurveSegment& segment : segments) {
        if (!segment.live())
            continue;
        CurvePoint& a = points[size_t(segment.a)];
        CurvePoint& b = points[size_t(segment.b)];
        segment.setFlag(CurveSegment::SHARP_A, a.corner());
        segment.setFlag(CurveSegment::SHARP_B, b.corner());
        a.setFlag(CurvePoint::OPEN_END, segment.prev == -1);
        b.setFlag(CurvePoint::OPEN_END, segment.next == -1);
        endFramesDirty = true;
    }
    return true;
}

void Curve::leaveFailedLinks(int failedAt, const std::array<int32_t, 2>* segmentSlots, bool& isolated)
{
    // The records as a link pass that unlinked every live segment and marked every point before
    // linking would leave them: the later segments unlinked, each point naming its highest segment.
    for (size_t j = size_t(failedAt) + 1; j < segments.size(); ++j) {
        CurveSegment& segment = segments[j];
        if (segment.live())
            segment.prev = segment.next = -1;
        else
            needsCompaction = true;
    }
    for (size_t p = 0; p < points.size(); ++p)
        points[p].segment = segmentSlots[p][1] != -1 ? segmentSlots[p][1] : segmentSlots[p][0];
    for (size_t j = size_t(failedAt); j < segments.size(); ++j) {
        const CurveSegment& segment = segments[j];
        if (!segment.live())
            continue;
        points[size_t(segment.a)].segment = int32_t(j);
        points[size_t(segment.b)].segment = int32_t(j);
    }
    isolated = false;
    for (CurvePoint& point : points) {
        point.setFlag(CurvePoint::USED, point.segment != -1);
        isolated = isolated || !point.used();
    }
}

void Curve::orientChains()
{
    const size_t count = segments.size();
    bool reversed = false;
    // Makes q follow f (towards b when forwards): shared point and link agree afterwards.
    const auto follow = [&](const CurveSegment& f, int from, CurveSegment& q, bool forwards) {
        const bool inOrder = forwards ? (q.a == f.b && q.prev == from) : (q.b == f.a && q.next == from);
        if (!inOrder) {
            q.reverse();
            reversed = true;
        }
        q.setFlag(CurveSegment::VISITED, true);
    };
    // The walks carry the segment they stand on instead of indexing it again.
    const auto walk = [&](CurveSegment& first, int s, bool forwards) {
        const CurveSegment* f = &first;
        int from = s;
        int q = forwards ? first.next : first.prev;
        for (size_t steps = 0; q != -1 && q != s && steps < count; ++steps) {
            CurveSegment& at = segments[size_t(q)];
            follow(*f, from, at, forwards);
            f = &at;
            from = q;
            q = forwards ? at.next : at.prev;
        }
        return q;
    };
    int s = 0;
    for (auto it = segments.begin(); it != segments.end(); ++it, ++s) {
        CurveSegment& first = *it;
        if (first.hasFlag(CurveSegment::VISITED))
            continue;
        first.setFlag(CurveSegment::VISITED, true);
        if (walk(first, s, false) == -1)
            walk(first, s, true);
    }
    clearVisitMarks();
    if (reversed)
        touch();
}

void Curve::labelChains()
{
    chainCount = 0;
    runCount = 0;
    for (CurveSegment& segment : segments) {
        segment.chain = -1;
        segment.run = -1;
    }
    const size_t count = segments.size();
    // Walks from `at` through prev (backwards) or next links while `go` allows leaving the segment,
    // giving each segment reached the label until one already carries it.
    const auto spread = [&](CurveSegment* at, bool backwards, auto label, auto go) {
        for (size_t steps = 0; steps < count && go(*at); ++steps) {
            const int q = backwards ? at->prev : at->next;
            if (q == -1)
                return;
            CurveSegment& reached = segments[size_t(q)];
            if (!label(reached))
                return;
            at = &reached;
        }
    };
    for (CurveSegment& segment : segments) {
        if (segment.chain == -1) {
            const int32_t c = chainCount++;
            segment.chain = c;
            const auto labelChain = [c](CurveSegment& q) {
                if (q.chain == c)
                    return false;
                q.chain = c;
                return true;
            };
            const auto always = [](const CurveSegment&) { return true; };
            spread(&segment, true, labelChain, always);
            spread(&segment, false, labelChain, always);
        }
        if (segment.run == -1) {
            const int32_t r = runCount++;
            segment.run = r;
            const auto labelRun = [r](CurveSegment& q) {
                if (q.run == r)
                    return false;
                q.run = r;
                return true;
            };
            spread(&segment, true, labelRun, [](const CurveSegment& q) { return !q.sharpA(); });
            spread(&segment, false, labelRun, [](const CurveSegment& q) { return !q.sharpB(); });
        }
    }
}

void Curve::setAllCorners(bool on)
{
    for (CurvePoint& point : points)
        point.setFlag(CurvePoint::CORNER, on);
    for (CurveSegment& segment : segments) {
        segment.setFlag(CurveSegment::SHARP_A, on);
        segment.setFlag(CurveSegment::SHARP_B, on);
    }
    labelChains();
}

void Curve::compact(bool force)
{
    if (!needsCompaction && !force)
        return;
    // Points: the last used one fills each gap; the one or two segments at it are renumbered.
    int last = int(points.size()) - 1;
    const auto skipUnusedPoints = [&] {
        while (last >= 0 && !points[size_t(last)].used())
            --last;
    };
    skipUnusedPoints();
    for (int i = 0; i < last; ++i) {
        if (points[size_t(i)].used())
            continue;
        const SegmentPair at = segmentsAtPoint(last);
        for (int k = 0; k < at.count; ++k) {
            CurveSegment& segment = segments[size_t(at[k])];
            if (segment.a == last)
                segment.a = i;
            if (segment.b == last)
                segment.b = i;
        }
        points[size_t(i)] = points[size_t(last)];
        if (size_t(last) < pointData.size())
            pointData[size_t(i)] = pointData[size_t(last)];
        --last;
        skipUnusedPoints();
    }
    points.resize(size_t(last + 1));
    if (pointData.size() > points.size())
        pointData.resize(points.size());

    // Segments: the last live one fills each gap; its points and neighbours are renumbered.
    last = int(segments.size()) - 1;
    const auto skipDeadSegments = [&] {
        while (last >= 0 && !segments[size_t(last)].live())
            --last;
    };
    skipDeadSegments();
    for (int i = 0; i < last; ++i) {
        if (segments[size_t(i)].live())
            continue;
        CurveSegment moved = segments[size_t(last)];
        for (const int end : {moved.a, moved.b})
            if (points[size_t(end)].segment == last)
                points[size_t(end)].segment = i;
        for (const int neighbour : {moved.prev, moved.next}) {
            if (neighbour < 0 || neighbour == last)
                continue;
            CurveSegment& n = segments[size_t(neighbour)];
            if (n.prev == last)
                n.prev = i;
            if (n.next == last)
                n.next = i;
        }
        if (moved.prev == last)
            moved.prev = i;
        if (moved.next == last)
            moved.next = i;
        segments[size_t(i)] = moved;
        const size_t from = size_t(last), to = size_t(i);
        if (from < segmentFrames.size())
            segmentFrames[to] = segmentFrames[from];
        if (from < segmentMaterials.size())
            segmentMaterials[to] = segmentMaterials[from];
        if (from < segmentValues.size())
            segmentValues[to] = segmentValues[from];
        --last;
        skipDeadSegments();
    }
    const size_t liveCount = size_t(last + 1);
    segments.resize(liveCount);
    if (segmentFrames.size() > liveCount)
        segmentFrames.resize(liveCount);
    if (segmentMaterials.size() > liveCount)
        segmentMaterials.resize(liveCount);
    if (segmentValues.size() > liveCount)
        segmentValues.resize(liveCount);

    compactedPointCount = int32_t(points.size());
    compactedSegmentCount = int32_t(segments.size());
    needsCompaction = false;
    touch();
}

void Curve::computeBoundingSphere(int mode)
{
    fitNormalization(
        *this, points.size(), [this](size_t i) { return points[i].position; }, mode);
}

void Curve::clearVisitMarks()
{
    for (CurvePoint& point : points)
        point.setFlag(CurvePoint::VISITED, false);
    for (CurveSegment& segment : segments)
        segment.setFlag(CurveSegment::VISITED, false);
}

} // namespace tav
