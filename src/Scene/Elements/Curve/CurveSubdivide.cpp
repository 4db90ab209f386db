// Subdivision of curves: every segment split at its midpoint, the old points moved halfway to
// their smoothing target (the cubic B-spline rule), materials split at their channel means.

#include "Scene/Elements/Curve/Curve.h"

#include "Math/Half3.h"

namespace tav {

void Curve::updateGeometry(int smooth)
{
    if (getDataType() == 0)
        subdivide(smooth != 0);
    else if (getDataType() == 1)
        subdivideMaterials(smooth != 0);
    touch();
}

int Curve::splitSegment(int s, int m, bool corner)
{
    const CurveSegment old = segments[size_t(s)];
    if (m < 0) {
        const vec3 position = (points[size_t(old.a)].position + points[size_t(old.b)].position) * 0.5f;
        if (oriented) {
            const CurvePointData& a = pointData[size_t(old.a)];
            const CurvePointData& b = pointData[size_t(old.b)];
            m = addPoint(position, (halfToFloat(a.scale) + halfToFloat(b.scale)) * 0.5f,
                         (halfToFloat(a.aux) + halfToFloat(b.aux)) * 0.5f, corner, s);
        } else {
            m = addPoint(position, corner, s);
        }
    }
    const int n = addSegment(m, old.b, s, old.next, corner, old.sharpB() || old.next == -1);
    segments[size_t(n)].run = old.run;
    segments[size_t(n)].chain = old.chain;
    if (old.next >= 0)
        segments[size_t(old.next)].prev = n;
    CurveSegment& first = segments[size_t(s)];
    first.setFlag(CurveSegment::SHARP_B, corner);
    first.next = n;
    first.b = m;
    points[size_t(old.b)].segment = n;
    // Of the midpoint's two segments it names the higher, as connect leaves every point.
    points[size_t(m)].segment = n;
    return m;
}

void Curve::subdivide(bool smooth)
{
    const size_t pointCount = points.size();
    const size_t segmentCount = segments.size();
    for (size_t i = 0; i < segmentCount; ++i)
        splitSegment(int(i), -1, false);
    if (smooth) {
        // Every neighbour of an old point is a new midpoint, which does not move: any order will do.
        for (size_t i = 0; i < pointCount; ++i)
            points[i].position = (points[i].position + smoothedPosition(int(i))) * 0.5f;
    }
    if (oriented)
        for (CurvePointData& data : pointData)
            data.aux = floatToHalf(halfToFloat(data.aux) * 0.5f);
    touch();
}

void Curve::subdivideMaterials(bool smooth)
{
    const size_t segmentCount = segments.size();
    subdivide(smooth);
    segmentMaterials.resize(2 * segmentCount);
    for (size_t i = 0; i < segmentCount; ++i) {
        MaterialMean mean;
        mean.add(segmentMaterials[i].a);
        mean.add(segmentMaterials[i].b);
        const MaterialWords middle = mean.mean();
        segmentMaterials[segmentCount + i] = CurveSegmentMaterials{middle, segmentMaterials[i].b};
        segmentMaterials[i].b = middle;
    }
}

} // namespace tav
