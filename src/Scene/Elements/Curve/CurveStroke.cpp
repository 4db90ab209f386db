// The curve stroke (see CurveStroke.h).
//
// Contents
//   working copies - the pads, the curves they belong to, the capacity check at the first event
//   brushes        - the material and channel groups of each paint code
//   paint events   - start, blend, fill, smoothing
//   commits        - "Paint Curve" (with the data-type switch), "Paint Vertices", "Sculpt Positions"
//                    (none for a stroke that moved nothing)
//   the event      - paintCurveStroke

#include "Scene/Elements/Curve/CurveStroke.h"

#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveCommands.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace tav {

namespace {

// ---- working copies ----------------------------------------------------------------------------

using CurvePositionPad = ScratchPad3; // one vec3 per point
using CurveWeightPad = ScratchPad2;   // one float per point, written by the brush
using CurveMaterialPad = ScratchPad1; // two materials per segment, then one mean per segment

constexpr size_t MATERIALS_PER_SEGMENT = 3;

// The curves (by element id) whose stroke the pads hold, and their sizes then.
struct CurveWorkspace {
    int32_t brushed = -1;
    int32_t painted = -1;
    size_t points = 0;
    size_t segments = 0;
};

CurveWorkspace& curveWorkspace()
{
    static CurveWorkspace current;
    return current;
}

bool holdsStrokeOf(const Curve& brushed, const Curve& painted)
{
    const CurveWorkspace& w = curveWorkspace();
    return w.brushed == brushed.id && w.painted == painted.id && w.points == brushed.points.size()
        && w.segments == painted.segments.size();
}

vec3* workingPositions(size_t points) { return CurvePositionPad::instance().array<vec3>(points); }

// The brush addresses the positions and its accumulator (a vec3 per point) directly, and painting
// keeps three materials per segment.
bool fitsThePads(const Curve& brushed, const Curve& painted, bool paint)
{
    const size_t points = brushed.points.size();
    const bool fits = points <= CurvePositionPad::capacity<vec3>() && points <= CurveWeightPad::capacity<vec3>()
        && (!paint || painted.segments.size() <= CurveMaterialPad::capacity<MaterialWords>() / MATERIALS_PER_SEGMENT);
    if (!fits)
        Communicate::instance().log(paint ? "The curve is too large to paint." : "The curve is too large to sculpt.",
                                    Communicate::Warning);
    return fits;
}

// Ends any stroke state of the two curves; a data type switched for painting comes back.
void abandonStroke(Curve& brushed, Curve& painted)
{
    const CurveWorkspace& w = curveWorkspace();
    if (w.brushed == brushed.id || w.painted == painted.id)
        curveWorkspace() = {};
    brushed.deforming = false;
    brushed.restartPositions = false;
    if (painted.paintSwitchedType)
        painted.dataType = painted.savedDataType;
    painted.paintSwitchedType = false;
    painted.paintSteps = 0;
    brushed.touch();
    painted.touch();
}

// ---- brushes -----------------------------------------------------------------------------------

struct CurveBrush {
    MaterialWords material;
    uint32_t groups; // Material::MaskColor .. MaskThick
};

constexpr uint32_t ALL_GROUPS = 0xFF;

CurveBrush curveBrushOf(int code)
{
    if (code >= ActionPaint && code <= ActionFill)
        return {paintMaterial.words, uint32_t(paintChannels)};
    if (code >= ActionPaintErase && code <= ActionFillErase)
        return {Material::DEFAULT_WORDS, uint32_t(paintChannels)};
    return {Material::DEFAULT_WORDS, ALL_GROUPS};
}

// `into` with the groups of `source` that the mask selects.
MaterialWords withGroups(const MaterialWords& into, const MaterialWords& source, uint32_t groups)
{
    Material m;
    m.words = into;
    Material::copyMasked(m, source, groups);
    return m.words;
}

MaterialChannels channelsOf(const MaterialWords& words, bool signedValues)
{
    Material m;
    m.words = words;
    return m.unpack(signedValues);
}

// ---- paint events ------------------------------------------------------------------------------

// Steps through the stored pairs beside the segments, giving what the stroke started from at each:
// the stored materials, or the defaults under a switched type. Stepping through a deque costs
// much less than indexing it.
class StartPairs {
public:
    explicit StartPairs(const Curve& painted)
        : at(painted.segmentMaterials.cbegin()), last(painted.segmentMaterials.cend()),
          stored(!painted.paintSwitchedType)
    {
    }
    const CurveSegmentMaterials& next()
    {
        static const CurveSegmentMaterials defaults;
        return stored && at != last ? *at++ : defaults;
    }

private:
    std::deque<CurveSegmentMaterials>::const_iterator at, last;
    bool stored;
};

// The paint state of one event. Segment ends are numbered 2 x segment, plus 1 at end b.
class CurvePaint {
public:
    CurvePaint(const Curve& brushed, Curve& painted, int code)
        : pointCount(brushed.points.size()), painted(painted), code(code), brush(curveBrushOf(code)),
          ends(2 * painted.segments.size()),
          pairs(CurveMaterialPad::instance().array<MaterialWords>(MATERIALS_PER_SEGMENT * painted.segments.size()))
    {
    }

    void start();
    void blend(bool fromStart);
    void fill();
    void smooth();
    void commit();

private:
    // The working value at `end` moved from `from` towards the brush by the weight, in its groups.
    void paintEnd(size_t end, const MaterialWords& from, const MaterialChannels& target, float weight);
    const float* weights() const { return CurveWeightPad::instance().array<float>(pointCount); }
    float weightOf(const float* w, int point) const
    {
        return point >= 0 && size_t(point) < pointCount ? w[point] : 0.0f;
    }

    size_t pointCount; // of the brushed curve, kept: a deque's size is not free
    Curve& painted;
    int code;
    CurveBrush brush;
    size_t ends;
    MaterialWords* pairs;
};

void CurvePaint::start()
{
    StartPairs starts(painted);
    for (size_t end = 0; end < ends; end += 2) {
        const CurveSegmentMaterials& start = starts.next();
        pairs[end] = start.a;
        pairs[end + 1] = start.b;
    }
    fill();
}

// Building up moves the working value towards the brush by the event's weight; from the start the
// stroke's start value does, and an end without weight returns to it. Few ends carry weight.
void CurvePaint::blend(bool fromStart)
{
    const float* w = weights();
    const MaterialChannels target = channelsOf(brush.material, false);
    StartPairs starts(painted);
    size_t end = 0;
    for (const CurveSegment& segment : painted.segments) {
        const CurveSegmentMaterials& start = starts.next();
        for (int e = 0; e < 2; ++e, ++end) {
            const int point = e == 0 ? segment.a : segment.b;
            const MaterialWords& from = e == 0 ? start.a : start.b;
            const float weight = weightOf(w, point);
            if (weight > 0.0f)
                paintEnd(end, fromStart ? from : pairs[end], target, weight);
            else if (fromStart)
                pairs[end] = from;
        }
    }
}

void CurvePaint::paintEnd(size_t end, const MaterialWords& from, const MaterialChannels& target, float weight)
{
    MaterialChannels blended;
    lerpMaterialMasked(blended, channelsOf(from, false), target, weight, brush.groups);
    pairs[end] = withGroups(pairs[end], Material::pack(blended, false), brush.groups);
}

void CurvePaint::fill()
{
    if (!ActStruct::instance().isActionColumn2(code))
        return;
    for (size_t end = 0; end < ends; ++end)
        pairs[end] = withGroups(pairs[end], brush.material, brush.groups);
}

// Each weighted point's ends move towards the mean of the segment means around it. The means are
// taken before any point moves, and every end belongs to one point, so the order does not matter.
void CurvePaint::smooth()
{
    const size_t segmentCount = painted.segments.size();
    MaterialWords* means = pairs + ends;
    for (size_t s = 0; s < segmentCount; ++s)
        means[s] = Material::midpoint(pairs[2 * s], pairs[2 * s + 1]);
    const float* w = weights();
    const size_t reached = std::min(pointCount, painted.points.size());
    for (size_t j = 0; j < reached; ++j) {
        const float weight = w[j];
        if (!(weight > 0.0f))
            continue;
        const int own = painted.points[j].segment;
        if (own < 0)
            continue;
        const SegmentPair around = painted.segmentsAtPoint(int(j));
        MaterialMean mean;
        for (int k = 0; k < around.count; ++k)
            mean.add(means[size_t(around[k])]);
        const size_t ownEnd = 2 * size_t(own) + (painted.segments[size_t(own)].a == int(j) ? 0 : 1);
        MaterialChannels moved;
        lerpMaterialMasked(moved, channelsOf(pairs[ownEnd], true), mean.meanChannels(), std::min(weight, 1.0f),
                           brush.groups);
        const MaterialWords packed = Material::pack(moved, true);
        for (int k = 0; k < around.count; ++k) {
            const CurveSegment& segment = painted.segments[size_t(around[k])];
            pairs[2 * size_t(around[k]) + (segment.a == int(j) ? 0 : 1)] = packed;
        }
    }
}

// ---- commits -----------------------------------------------------------------------------------

void CurvePaint::commit()
{
    History& history = History::instance();
    bool grouped = false;
    if (painted.paintSwitchedType) {
        painted.dataType = painted.savedDataType;
        painted.paintSwitchedType = false;
        if (history.isRecording()) {
            history.openGroup("Paint Curve", false);
            grouped = true;
        }
        history.pushCommand(new CommandCurveDataType(&painted, 1));
    } else if (painted.segmentMaterials.size() != painted.segments.size()) {
        painted.setDataType(1);
    }
    auto* command = new CommandPaintVerts<Curve>(&painted);
    size_t end = 0;
    for (CurveSegmentMaterials& pair : painted.segmentMaterials)
        for (MaterialWords* value : {&pair.a, &pair.b}) {
            if (*value != pairs[end])
                command->entries.push_back({int32_t(end), *value});
            *value = pairs[end++];
        }
    history.pushCommand(command);
    if (grouped)
        history.closeGroup();
}

void commitSculpt(Curve& brushed)
{
    const vec3* working = workingPositions(brushed.points.size());
    auto command = std::make_unique<CommandSculptPositions<Curve>>(&brushed);
    int32_t i = 0;
    for (CurvePoint& point : brushed.points) {
        if (vec3NotEqual(point.position, working[i])) {
            command->entries.push_back({i, point.position});
            point.position = working[i];
        }
        ++i;
    }
    // A stroke that moved nothing leaves no step to undo.
    if (!command->entries.empty())
        History::instance().pushCommand(std::move(command));
}

bool beginStroke(Curve& brushed, Curve& painted, bool paint)
{
    // A stroke that never ended gives its state back first.
    if (brushed.deforming || painted.paintSteps != 0 || painted.paintSwitchedType)
        abandonStroke(brushed, painted);
    if (!fitsThePads(brushed, painted, paint))
        return false;
    curveWorkspace() = {brushed.id, painted.id, brushed.points.size(), painted.segments.size()};
    return true;
}

} // namespace

// ---- the event ---------------------------------------------------------------------------------

void paintCurveStroke(Curve& brushed, const std::deque<Sculptor*>& strokes, Curve& painted)
{
    if (strokes.empty() || !strokes.front())
        return;
    const Sculptor& first = *strokes.front();
    const int code = first.action;
    const bool starting = first.isBegin(), finished = first.isEnd();
    const bool paint = ActStruct::instance().isAction32Or40To48(code);

    if (starting) {
        if (!beginStroke(brushed, painted, paint))
            return;
    } else if (!holdsStrokeOf(brushed, painted) || (!brushed.deforming && painted.paintSteps == 0)) {
        abandonStroke(brushed, painted);
        return;
    }
    if (paint) {
        painted.paintSteps = std::min(painted.paintSteps + 1, 2);
        if (starting && painted.getDataType() != 1) {
            painted.paintSwitchedType = true;
            painted.savedDataType = painted.getDataType();
            painted.dataType = 1; // the pads stand in for the per-segment lists until the end
        }
    }
    if (starting || (brushed.restartPositions && !finished)) {
        // From the stored positions: the pad holds them already deformed once a stroke runs.
        vec3* working = workingPositions(brushed.points.size());
        for (const CurvePoint& point : brushed.points)
            *working++ = point.position;
        if (starting && !paint) {
            brushed.deforming = true;
            brushed.strokeDraws = 0;
        }
    }
    const int samples = int(first.points.size());
    if (samples > 0 && (!finished || samples > 2))
        brushed.brushStroke(strokes, samples - 1, starting ? 0 : finished ? 2 : 1);

    if (!paint) {
        brushed.buffers.front()->dirty = true;
        if (finished)
            commitSculpt(brushed);
    } else {
        CurvePaint step(brushed, painted, code);
        const ActStruct& actions = ActStruct::instance();
        if (finished)
            step.commit();
        else if (starting)
            step.start();
        else if (code == ActionSmoothMaterial)
            step.smooth();
        else if (actions.isActionColumn2(code))
            step.fill();
        else
            step.blend(actions.isActionColumn1(code));
    }
    if (finished) {
        brushed.deforming = false;
        brushed.restartPositions = false;
        painted.paintSteps = 0;
        painted.paintSwitchedType = false;
        curveWorkspace() = {};
    }
    painted.touch();
}

void Curve::stroke(const std::deque<Sculptor*>& strokes) { paintCurveStroke(*this, strokes, *this); }

} // namespace tav
