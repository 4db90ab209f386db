#pragma once

// The corner materials of swept surfaces: a quad corner takes the axis segment's material at its
// axis end and the section segment's at its section end; when both curves carry materials the two
// are combined, channels multiplied and roughness and metalness added about their middle.

#include "Memory/ScratchpadMemory.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Curve/Curve.h"

#include <cstdint>

namespace tav {

// Colour channels (bits 19-31) and light channels (bits 6-18) of every word multiply as
// (u * v) >> 13; roughness (words 0 and 2) and metalness (words 1 and 3) become u + v - 2048,
// clamped to 0..4095.
inline MaterialWords multiplySweptMaterials(const MaterialWords& a, const MaterialWords& b)
{
    MaterialWords out{};
    for (int i = 0; i < 4; ++i) {
        const uint32_t colour = ((a[i] >> 19) * (b[i] >> 19)) >> 13;
        const uint32_t light = ((((a[i] >> 6) & 0x1FFFu) * ((b[i] >> 6) & 0x1FFFu)) >> 13) & 0x1FFFu;
        out[size_t(i)] = colour << 19 | light << 6;
    }
    for (int high = 0; high < 2; ++high) {
        const int low = high + 2;
        const int u = int((a[high] & 63u) << 6 | (a[low] & 63u));
        const int v = int((b[high] & 63u) << 6 | (b[low] & 63u));
        int sum = u + v - 2048;
        sum = sum < 0 ? 0 : (sum > 4095 ? 4095 : sum);
        out[size_t(high)] |= uint32_t(sum) >> 6;
        out[size_t(low)] |= uint32_t(sum) & 63u;
    }
    return out;
}

// Which curves of a swept shape carry materials.
struct SweptMaterialSources {
    bool axis = false;
    bool section = false;

    bool any() const { return axis || section; }
};

// The corner of axis end x (0 a, 1 b) and section end y from the two segments' pairs.
inline MaterialWords sweptCornerMaterial(const SweptMaterialSources& sources, const CurveSegmentMaterials& axisPair,
                                         const CurveSegmentMaterials& sectionPair, int x, int y)
{
    const MaterialWords& m = x == 0 ? axisPair.a : axisPair.b;
    const MaterialWords& n = y == 0 ? sectionPair.a : sectionPair.b;
    if (sources.axis && sources.section)
        return multiplySweptMaterials(m, n);
    return sources.axis ? m : n;
}

// A curve's material pair of segment s: from the second pad while a paint stroke holds its working
// pairs there (two per segment, end a first), else the stored pair; the default pair beyond both.
class SweptSegmentPairs {
public:
    SweptSegmentPairs(const Curve& curve, bool used, bool fromPad)
        : curve(curve), used(used),
          pad(used && fromPad ? ScratchPad1::instance().array<CurveSegmentMaterials>(curve.segments.size()) : nullptr)
    {
    }

    const CurveSegmentMaterials& operator[](size_t s) const
    {
        static const CurveSegmentMaterials defaults;
        if (pad)
            return pad[s];
        return used && s < curve.segmentMaterials.size() ? curve.segmentMaterials[s] : defaults;
    }

private:
    const Curve& curve;
    bool used;
    const CurveSegmentMaterials* pad;
};

} // namespace tav
