/*
 * Reverses and repeats curve edits in two ways. The snapshot copies the curve's lists before an
 * edit and undo writes them back, while subdivision is repeated by running the step again. The
 * data-type switch and the stroke entries instead exchange their contents with the curve, so the
 * same exchange serves both directions and the command holds whichever state the curve does not.
 * Exchanges must therefore alternate strictly with the curve's state.
 */
#include "Scene/Elements/Curve/CurveCommands.h"

#include "Assert.h"
#include "Scene/Elements/Curve/Curve.h"

#include <utility>

namespace tav {

namespace {

constexpr uint8_t LOW_FLAGS = CURVE_STORED_FLAG_BITS;

// Takes the masked bits from stored and the rest from flags: with a mask of 0x1F, flags 0xE1 and
// stored 0x02 give 0xE2.
uint8_t withLowFlags(uint8_t flags, int8_t stored)
{
    return uint8_t((flags & ~LOW_FLAGS) | (uint8_t(stored) & LOW_FLAGS));
}

} // namespace

CommandSaveCurve::CommandSaveCurve(const Shared<Element>& element) : element(element)
{
    TAV_ASSERT(isCurveKind(element->Type()));
    // Without recording the lists stay empty, and undo takes the curve's sizes from them, so undo
    // needs a command built while recording.
    if (!History::instance().isRecording())
        return;
    const Curve& c = target();
    for (const CurvePoint& p : c.points) {
        positions.push_back(p.position);
        pointFlags.push_back(int8_t(p.flags & LOW_FLAGS));
    }
    for (const CurvePointData& d : c.pointData) {
        scales.push_back(d.scale);
        aux.push_back(d.aux);
    }
    for (const CurveSegment& s : c.segments) {
        ends.push_back({s.a, s.b});
        links.push_back({s.prev, s.next});
        segmentFlags.push_back(int8_t(s.flags & LOW_FLAGS));
        labels.push_back({s.chain, s.run});
    }
    chainCount = c.chainCount;
    runCount = c.runCount;
    for (const CurveSegmentFrame& f : c.segmentFrames) {
        tangents.push_back(f.tangent);
        normals.push_back(f.normal);
    }
    materials.assign(c.segmentMaterials.begin(), c.segmentMaterials.end());
    values.assign(c.segmentValues.begin(), c.segmentValues.end());
}

Curve& CommandSaveCurve::target() const { return *static_cast<Curve*>(element.object)->curve(); }

void CommandSaveCurve::undo()
{
    Curve& c = target();
    c.resizePoints(int(positions.size()));
    c.pointsAdded = int32_t(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        c.points[i].position = positions[i];
        c.points[i].flags = withLowFlags(c.points[i].flags, pointFlags[i]);
    }
    // Bounded by both sizes, because the curve may hold no such list at present; the optional
    // segment lists below are treated alike.
    for (size_t i = 0; i < c.pointData.size() && i < scales.size(); ++i) {
        c.pointData[i].scale = scales[i];
        c.pointData[i].aux = aux[i];
    }
    c.resizeSegments(int(ends.size()));
    for (size_t i = 0; i < ends.size(); ++i) {
        CurveSegment& s = c.segments[i];
        s.prev = links[i][0];
        s.next = links[i][1];
        s.a = ends[i][0];
        s.b = ends[i][1];
        // The snapshot does not hold a point's segment, so it is derived from the ends. Rising i
        // leaves the highest segment, as Curve::check demands: with segments (0,1) and (1,2),
        // point 1 ends up naming segment 1.
        for (const int end : {s.a, s.b})
            if (end >= 0 && size_t(end) < c.points.size())
                c.points[size_t(end)].segment = int32_t(i);
        s.flags = withLowFlags(s.flags, segmentFlags[i]);
        s.chain = labels[i][0];
        s.run = labels[i][1];
    }
    c.chainCount = chainCount;
    c.runCount = runCount;
    for (size_t i = 0; i < c.segmentFrames.size() && i < tangents.size(); ++i)
        c.segmentFrames[i] = CurveSegmentFrame{tangents[i], normals[i]};
    for (size_t i = 0; i < c.segmentMaterials.size() && i < materials.size(); ++i)
        c.segmentMaterials[i] = materials[i];
    for (size_t i = 0; i < c.segmentValues.size() && i < values.size(); ++i)
        c.segmentValues[i] = values[i];
    c.touch();
    // Comes after touch so that the frames just written back count as current.
    c.framesInvalid = false;
    Command::undo();
}

// ---- subdivision --------------------------------------------------------------------------------

CommandSubdivideCurve::CommandSubdivideCurve(const Shared<Element>& element) : CommandSaveCurve(element)
{
    kind = Kind;
    // The base constructor has already taken its snapshot, so undo returns to the curve before
    // this step.
    target().updateGeometry(1);
}

void CommandSubdivideCurve::redo()
{
    target().updateGeometry(1);
    Command::redo();
}

std::string CommandSubdivideCurve::name() const { return "Subdivide Curve"; }

// ---- data type ----------------------------------------------------------------------------------

CommandCurveDataType::CommandCurveDataType(Curve* curve, int32_t dataType)
    : Command(Kind), curve(curve), dataType(dataType)
{
    exchange();
}

void CommandCurveDataType::exchange()
{
    // The lists must leave before setDataType sizes the curve's lists for the new type. Going from
    // type 1 to 2, the command ends up with the materials and type 1; the next exchange returns
    // both.
    materials.swap(curve->segmentMaterials);
    values.swap(curve->segmentValues);
    const int32_t previous = curve->getDataType();
    curve->setDataType(dataType);
    dataType = previous;
    curve->touch();
}

void CommandCurveDataType::undo()
{
    exchange();
    Command::undo();
}

void CommandCurveDataType::redo()
{
    exchange();
    Command::redo();
}

std::string CommandCurveDataType::name() const { return "Curve Type"; }

// ---- stroke entries -----------------------------------------------------------------------------

template <>
void CommandPaintVerts<Curve>::swap()
{
    for (Entry& entry : entries) {
        // Entry 7 is end b of segment 3. The curve must hold segment materials, as under data type
        // 1.
        CurveSegmentMaterials& pair = target->segmentMaterials[size_t(entry.index / 2)];
        std::swap(entry.value, entry.index % 2 == 0 ? pair.a : pair.b);
    }
    target->touch();
}

template <>
void CommandSculptPositions<Curve>::swap()
{
    // A second pass restores the positions only if no index occurs twice, since entries are
    // visited in the same order both times.
    for (Entry& entry : entries)
        std::swap(entry.value, target->points[size_t(entry.index)].position);
    target->touch();
}

} // namespace tav
