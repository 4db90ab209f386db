// The invariants of a finished curve, as a diagnostic: every condition is tested in a fixed order
// and the first that fails is returned as text, after the record it concerns ("segment 3: ...").
// Indices are range-checked before they are followed.

#include "Scene/Elements/Curve/Curve.h"

#include "Scene/Elements/Mesh/MeshRecords.h"

#include <cmath>
#include <string>
#include <vector>

namespace tav {

namespace {

// The condition text says what should have held, so "segment 3: live" reports that segment 3 is
// not live.
std::string curveCheckFailure(const char* record, size_t index, const char* condition)
{
    return std::string(record) + " " + std::to_string(index) + ": " + condition;
}

} // namespace

// Leaves the calling function with the failure text. It reads the locals record and index by name,
// so both must be in scope and current wherever it is used. It expands to a bare if, so an else
// written after it would attach to that if.
#define TAV_CURVE_CHECK(condition, text) \
    if (!(condition))                    \
        return curveCheckFailure(record, index, text);

// Tests list sizes first, then segments, then points. Later conditions rely on earlier ones: links
// are followed only after their range test, and the point pass compares against tallies the
// segment pass has completed. Moving a condition can change which failure is reported, or index
// outside a list.
std::string Curve::check() const
{
    if (invalid)
        return "curve: invalid";
    const size_t P = points.size();
    const size_t S = segments.size();
    const char* record = "curve";
    // Declared outside the loops because both passes count with it and the macro reports it; the
    // list-size conditions leave it at 0 and read "curve 0: ...".
    size_t index = 0;
    TAV_CURVE_CHECK(pointData.size() == (oriented ? P : 0), "pointData at the point count when oriented")
    TAV_CURVE_CHECK(segmentFrames.size() == (oriented ? S : 0), "segmentFrames at the segment count when oriented")
    TAV_CURVE_CHECK(segmentMaterials.size() == (getDataType() == 1 ? S : 0), "segmentMaterials for data type 1")
    TAV_CURVE_CHECK(segmentValues.size() == (getDataType() == 2 ? S : 0), "segmentValues for data type 2")

    std::vector<int> incidences(P, 0);
    // Stays -1 for a point no segment ends at; such a point fails on its incidence count before
    // this value is compared.
    std::vector<int> highest(P, -1);
    record = "segment";
    for (index = 0; index < S; ++index) {
        const CurveSegment& s = segments[index];
        const int i = int(index);
        TAV_CURVE_CHECK(s.live(), "live")
        TAV_CURVE_CHECK(!s.hasFlag(CurveSegment::VISITED), "visit mark clear")
        TAV_CURVE_CHECK(isRecordIndex(s.a, P) && isRecordIndex(s.b, P), "ends name points")
        TAV_CURVE_CHECK(s.prev == -1 || isRecordIndex(s.prev, S), "prev names a segment or -1")
        TAV_CURVE_CHECK(s.next == -1 || isRecordIndex(s.next, S), "next names a segment or -1")
        if (s.prev != -1) {
            // Links must agree from both sides: if segment 5 has prev 4, then segment 4 must have
            // next 5, and its b must be the point where segment 5 starts.
            TAV_CURVE_CHECK(segments[size_t(s.prev)].b == s.a, "segments[prev].b == a")
            TAV_CURVE_CHECK(segments[size_t(s.prev)].next == i, "segments[prev].next == i")
        }
        if (s.next != -1) {
            TAV_CURVE_CHECK(segments[size_t(s.next)].a == s.b, "segments[next].a == b")
            TAV_CURVE_CHECK(segments[size_t(s.next)].prev == i, "segments[next].prev == i")
        }
        const CurvePoint& a = points[size_t(s.a)];
        const CurvePoint& b = points[size_t(s.b)];
        TAV_CURVE_CHECK(s.sharpA() == a.corner(), "sharp at a exactly when a is a corner")
        TAV_CURVE_CHECK(s.sharpB() == b.corner(), "sharp at b exactly when b is a corner")
        TAV_CURVE_CHECK((s.prev == -1) == a.openEnd(), "open end at a exactly without prev")
        TAV_CURVE_CHECK((s.next == -1) == b.openEnd(), "open end at b exactly without next")
        TAV_CURVE_CHECK(s.chain >= 0 && s.chain < chainCount, "chain numbered")
        TAV_CURVE_CHECK(s.run >= 0 && s.run < runCount, "run numbered")
        for (const int neighbour : {s.prev, s.next})
            if (neighbour != -1)
                TAV_CURVE_CHECK(segments[size_t(neighbour)].chain == s.chain, "neighbours share the chain")
        if (s.prev != -1 && !s.sharpA())
            TAV_CURVE_CHECK(segments[size_t(s.prev)].run == s.run, "smooth joint at a shares the run")
        if (s.next != -1 && !s.sharpB())
            TAV_CURVE_CHECK(segments[size_t(s.next)].run == s.run, "smooth joint at b shares the run")
        for (const int end : {s.a, s.b}) {
            // A segment with the same point at both ends adds two here. As i only rises, the last
            // write to highest is the greatest index: segments 2 and 7 meeting at a point leave 7.
            ++incidences[size_t(end)];
            highest[size_t(end)] = i;
        }
    }

    record = "point";
    for (index = 0; index < P; ++index) {
        const CurvePoint& p = points[index];
        TAV_CURVE_CHECK(p.used(), "used")
        TAV_CURVE_CHECK(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z),
                        "position finite")
        TAV_CURVE_CHECK(!p.hasFlag(CurvePoint::VISITED), "visit mark clear")
        TAV_CURVE_CHECK(incidences[index] == 1 || incidences[index] == 2, "one or two segment ends")
        TAV_CURVE_CHECK(p.segment == highest[index], "segment names the highest segment ending here")
        TAV_CURVE_CHECK(!p.openEnd() || p.corner(), "an open end is a corner")
        TAV_CURVE_CHECK(p.openEnd() == (segmentsAtPoint(int(index)).count == 1), "open end exactly at one segment")
    }
    return "";
}

#undef TAV_CURVE_CHECK

} // namespace tav
