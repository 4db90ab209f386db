#pragma once

// Named curves for the curve tests, built through the constructors and adders like any builder
// would build them.

#include "Scene/Elements/Curve/Curve.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace tav::test {

// Base of the curve tests: every element a test creates is gone again when it ends.
class CurveTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

private:
    int elementsAtStart = 0;
};

// n points from the origin in steps of `step`.
inline std::vector<vec3> pointsAlong(int n, const vec3& step)
{
    std::vector<vec3> positions;
    for (int i = 0; i < n; ++i)
        positions.push_back(step * float(i));
    return positions;
}

// An oriented chain through the positions, every scale 1.
inline std::unique_ptr<Curve> orientedChain(const std::vector<vec3>& positions, bool closed = false,
                                            const std::vector<bool>& corners = {})
{
    return std::make_unique<Curve>(positions, std::vector<float>(positions.size(), 1.0f), corners, closed);
}

// The unit square in the xy-plane, counter-clockwise from the origin.
inline std::vector<vec3> unitSquare() { return {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)}; }

// Points from positions and segments from end pairs, added as a reader would, then changed(0).
inline std::unique_ptr<Curve> curveOfSegments(const std::vector<vec3>& positions,
                                              const std::vector<std::pair<int, int>>& ends)
{
    auto curve = std::make_unique<Curve>();
    for (const vec3& p : positions)
        curve->addPoint(p, false, -1);
    for (const auto& [a, b] : ends)
        curve->addSegment(a, b, -1, -1, false, false);
    curve->changed(0);
    return curve;
}

// Indices of the points whose open-end flag is set.
inline int openEndCount(const Curve& curve)
{
    int n = 0;
    for (const CurvePoint& p : curve.points)
        n += p.openEnd() ? 1 : 0;
    return n;
}

// Every list of a curve that its undo steps restore, and its data type, in one comparable value.
struct CurveState {
    std::vector<vec3> positions;
    std::vector<uint8_t> pointFlags;
    std::vector<uint16_t> scales, aux;
    std::vector<std::array<int32_t, 7>> segments; // a, b, prev, next, flags, chain, run
    std::vector<std::array<uint16_t, 6>> frames;
    std::vector<MaterialWords> materials;
    std::vector<uint32_t> values;
    int dataType = 0;
    bool operator==(const CurveState& o) const
    {
        return positions == o.positions && pointFlags == o.pointFlags && scales == o.scales && aux == o.aux
            && segments == o.segments && frames == o.frames && materials == o.materials && values == o.values
            && dataType == o.dataType;
    }
};

inline CurveState stateOf(const Curve& curve)
{
    CurveState s;
    for (const CurvePoint& p : curve.points) {
        s.positions.push_back(p.position);
        s.pointFlags.push_back(p.flags);
    }
    for (const CurvePointData& d : curve.pointData) {
        s.scales.push_back(d.scale);
        s.aux.push_back(d.aux);
    }
    for (const CurveSegment& g : curve.segments)
        s.segments.push_back({g.a, g.b, g.prev, g.next, g.flags, g.chain, g.run});
    for (const CurveSegmentFrame& f : curve.segmentFrames)
        s.frames.push_back({f.tangent.x, f.tangent.y, f.tangent.z, f.normal.x, f.normal.y, f.normal.z});
    for (const CurveSegmentMaterials& m : curve.segmentMaterials) {
        s.materials.push_back(m.a);
        s.materials.push_back(m.b);
    }
    s.values.assign(curve.segmentValues.begin(), curve.segmentValues.end());
    s.dataType = curve.getDataType();
    return s;
}

} // namespace tav::test
