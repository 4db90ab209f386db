// The array's copies: laid out chain by chain along the axis, appended to the frame's instance
// lists each frame, and made into objects by explode.

#include "Scene/Tools/Array/Array.h"

#include "Assert.h"
#include "Math/Rotation.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/GroupedEdits.h"

namespace tav {

namespace {

// The turn a ring of n copies misses when every second one is turned (a chain) or mirrored
// (a zipper) and n is odd, spread over the copies; 0 when the ring closes up by itself.
float closureStep(uint8_t kind, size_t n, bool closed)
{
    if (!closed || n % 2 == 0)
        return 0.0f;
    if (kind == 1)
        return float(4.71238898038469 / double(n));
    if (kind == 2)
        return float(3.141592653589793 / double(n));
    return 0.0f;
}

// Rows L·n, L·(t × n), L·t at the segment's midpoint: the item's Z runs along the segment and
// an item one unit long spans it.
mat34 segmentPlacement(const Curve& axis, int s)
{
    const SegmentGeometry g = axis.segmentGeometry(s);
    const vec3 middle = (g.a + g.b) * 0.5f;
    return toMat34(scaledMatrix(axis.segmentFrameMatrix(s), double(g.length)), dvec3(middle));
}

mat34 pointPlacement(const Curve& axis, int p, bool cornerStretch)
{
    return toMat34(axis.pointTransform(p, !cornerStretch), dvec3(axis.currentPosition(p)));
}

// Appends the placements of the chain that starts at s0, marking its segments visited; answers
// whether it closes into a ring.
bool placeChain(Curve& axis, int s0, uint8_t placementMode, bool cornerStretch, std::vector<ArrayCopy>& copies)
{
    const size_t count = axis.segments.size();
    if (placementMode == 0)
        copies.push_back({pointPlacement(axis, axis.segments[size_t(s0)].a, cornerStretch), s0});
    int at = s0;
    for (size_t walked = 0; walked < count; ++walked) {
        CurveSegment& segment = axis.segments[size_t(at)];
        segment.setFlag(CurveSegment::VISITED, true);
        if (placementMode == 0)
            copies.push_back({pointPlacement(axis, segment.b, cornerStretch), at});
        else
            copies.push_back({segmentPlacement(axis, at), at});
        const int next = segment.next;
        if (next == s0)
            return true;
        if (next < 0 || size_t(next) >= count || axis.segments[size_t(next)].hasFlag(CurveSegment::VISITED))
            return false;
        at = next;
    }
    return false;
}

} // namespace

void layArrayCopies(Curve& axis, uint8_t kind, const mat34& alternate, uint8_t placementMode, bool cornerStretch,
                    const mat34& F, std::vector<ArrayCopy>& copies, std::vector<size_t>& chainEnds)
{
    copies.clear();
    chainEnds.clear();
    const size_t count = axis.segments.size();
    for (size_t s = 0; s < count; ++s) {
        if (!axis.segments[s].live() || axis.segments[s].hasFlag(CurveSegment::VISITED))
            continue;
        const size_t first = copies.size();
        const bool closed = placeChain(axis, axis.chainEnd(int(s)), placementMode, cornerStretch, copies);
        const float step = closureStep(kind, copies.size() - first, closed);
        double angle = 0.0;
        for (size_t j = first; j < copies.size(); ++j) {
            mat34 copy;
            if (kind != 0 && (j - first) % 2 == 1)
                copy = alternate;
            if (step != 0.0f) {
                copy *= rotationFromAxisSinCos(dvec3(0, 0, 1), std::sin(angle), std::cos(angle));
                angle += double(step);
            }
            copy *= copies[j].transform;
            copy *= F;
            copies[j].transform = copy;
        }
        chainEnds.push_back(copies.size());
    }
    for (CurveSegment& segment : axis.segments)
        segment.setFlag(CurveSegment::VISITED, false);
}

void Array::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                   std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    Curve* curve = framedAxis();
    if (!curve)
        return;
    const int32_t ownIndex = int32_t(tools.size());
    Tool::update(tools, matrices, parentIndices, extras, recurse, W, parentIndex, extra);
    if (!item)
        return;

    itemEntries.collect(*item);

    const mat34 F = composeTransforms(curve->normalizationMatrix(1.0f), W);
    layArrayCopies(*curve, kind, alternateMatrix, placementMode, false, F, copies, chainEnds);

    const size_t added = copies.size() * itemEntries.tools.size();
    tools.reserve(tools.size() + added);
    matrices.reserve(matrices.size() + added);
    parentIndices.reserve(parentIndices.size() + added);
    extras.reserve(extras.size() + added);
    for (const ArrayCopy& copy : copies)
        itemEntries.appendCopy(copy.transform, ownIndex, copy.segment, tools, matrices, parentIndices, extras);
}

std::deque<Tool*> Array::explode()
{
    Curve* curve = framedAxis();
    if (!curve && children.empty())
        return {};

    auto* group = new Tool(Shared<Element>(), transform, mat34(), material);
    copyAttributesTo(isSelected(), *group, false);
    if (curve && item) {
        layArrayCopies(*curve, kind, alternateMatrix, placementMode, true, curve->normalizationMatrix(1.0f), copies,
                       chainEnds);
        size_t first = 0;
        std::vector<mat34> chain;
        for (size_t end : chainEnds) {
            chain.clear();
            for (size_t j = first; j < end; ++j)
                chain.push_back(copies[j].transform);
            addObjectsToScene(group, item, mat34(), chain);
            first = end;
        }
    }
    if (!children.empty())
        moveChildrenToParent(this, group);
    TAV_ASSERT(group->isGroup());
    return {group};
}

} // namespace tav
