// ElementVBO::brushStroke: one brush step. The newest samples of every stroke copy become the
// deformers' inputs, and the routine of the stroke's action code runs over the working positions in
// the fourth scratch pad, with the third as its accumulator.
//
// Contents
//   settings     - whose brush settings a code reads, which brushes start again each step
//   preparation  - the per-copy inputs of each code, and the step's shared values
//   dispatch     - the routine of each code
//   brushStroke, smoothPositions
//
// Samples of a copy: s0 the first, sc the newest (sampleIndex), sp the one before it (the first
// while sampleIndex is below 2).

#include "Communicate.h"
#include "Math/DirectionFrames.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Deformers/Deformers.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/ElementVBO.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

using BrushPositionPad = ScratchPad3;    // the working positions, one vec3 per vertex
using BrushAccumulatorPad = ScratchPad2; // one vec3 or one float per vertex

// ---- settings ----------------------------------------------------------------------------------

// The SmoothMaterial and erase brushes take their strength and falloff from the paint brush of their
// column.
int32_t settingsCodeOf(int32_t code)
{
    switch (code) {
    case ActionSmoothMaterial:
    case ActionPaintErase:
    case ActionPaintEraseAll: return ActionPaint;
    case ActionGradientErase:
    case ActionGradientEraseAll: return ActionGradient;
    case ActionFillErase:
    case ActionFillEraseAll: return ActionFill;
    default: return code;
    }
}

// The sculpt transforms and the stamps deform from the stroke's start at every step, so their last
// step, which would repeat the one before, is refused.
bool worksFromStrokeStart(int32_t code)
{
    const ActStruct& actions = ActStruct::instance();
    return actions.isDeformerAction(code) || actions.isStampAction(code);
}

constexpr int32_t LAST_BRUSH_CODE = ActionGradientEraseAll;
constexpr float PIXELS_TO_AMOUNT = 0.001f; // radians (or scale) per pixel of horizontal travel

// ---- preparation -------------------------------------------------------------------------------

// The values of one step that are not per copy.
struct BrushStep {
    int32_t code = 0;
    int cur = 0;
    int prev = 0;
    float e = 0.0f;                       // strength of the settings code, halved on the first step
    float f = 0.0f;                       // falloff of the settings code
    const BrushProperties* own = nullptr; // the code's own settings
    float amount = 1.0f;
    float radius = 1.0f;
    float cosine = 1.0f; // of the twist angle
    float sine = 0.0f;
    float moveLength = 0.0f;
};

// The copies' arrays keep their memory from step to step.
BrushCopies& stepCopies()
{
    static BrushCopies copies;
    return copies;
}

// Twist: the turn of the pointer about the copy's view direction u, seen from the first sample,
// scaled down while the pointer is within the radius; 0 without a turn to measure.
float twistAngle(const vec3& u, const vec3& start, const vec3& previous, const vec3& current, float radius)
{
    auto acrossView = [&u](const vec3& v) { return v - u * dot(v, u); };
    const vec3 a = acrossView(previous - start), b = acrossView(current - start);
    if (!(double(dot(a, a)) > 1e-20) || !(double(dot(b, b)) > 1e-20))
        return 0.0f;
    const float lengthB = length(b);
    const vec3 ua = a / length(a), ub = b / lengthB;
    return std::atan2(dot(cross(ua, ub), u), dot(ua, ub)) * std::clamp(lengthB / radius, 0.0f, 1.0f);
}

// The brushes at the previous sample: its position, the movement from it to the newest, its normal.
void takeLastMovement(BrushCopies& copies, size_t k, const PathPoint& sp, const PathPoint& sc)
{
    copies.centres[k] = sp.position;
    copies.vectors[k] = sc.position - sp.position;
    copies.directions[k] = sp.normal;
}

// Fills copy k's inputs (the first copy also sets the step's shared values); false refuses the step.
bool prepareCopy(BrushStep& step, BrushCopies& copies, size_t k, const Sculptor& copy)
{
    const int last = int(copy.points.size()) - 1;
    const PathPoint& s0 = copy.points.front();
    const PathPoint& sc = copy.points[size_t(std::min(step.cur, last))];
    const PathPoint& sp = copy.points[size_t(std::min(step.prev, last))];
    const bool first = k == 0;
    copies.mirrored[k] = copy.sign < 0;
    switch (step.code) {
    case ActionRotate:
    case ActionScale:
    case ActionScaleDirection:
    case ActionStretch:
    case ActionBend:
    case ActionTaper:
    case ActionSwirl:
        if (first)
            step.amount = (sp.pixel.x - s0.pixel.x) * PIXELS_TO_AMOUNT;
        [[fallthrough]];
    case ActionMove:
    case ActionSkew:
    case ActionGradient:
    case ActionGradientErase:
    case ActionGradientEraseAll:
        copies.centres[k] = s0.position;
        copies.vectors[k] = sp.position;
        return true;
    case ActionChisel:
    case ActionCarve:
    case ActionCrease:
    case ActionRidge:
        takeLastMovement(copies, k, sp, sc);
        step.radius = sp.radius;
        return step.prev != 0;
    case ActionAddStampCenter:
    case ActionSubStampCenter:
        copies.centres[k] = s0.position;
        copies.vectors[k] = sc.position - s0.position;
        copies.directions[k] = s0.normal;
        return !first || copies.vectors[k] != vec3();
    case ActionAddStampEnds:
    case ActionSubStampEnds:
        copies.centres[k] = (sc.position + s0.position) / 2.0f;
        copies.vectors[k] = (sc.position - s0.position) / 2.0f;
        copies.directions[k] = s0.normal;
        return !first || copies.vectors[k] != vec3();
    case ActionAdd:
    case ActionSub:
    case ActionClay:
    case ActionScrape:
    case ActionDeform:
        takeLastMovement(copies, k, sp, sc);
        if (first)
            step.radius = sp.radius;
        return true;
    case ActionDeformVolume: {
        copies.centres[k] = sp.position;
        copies.frames[k] = basisFromAxis(sc.position - sp.position, false);
        if (first) {
            step.radius = s0.radius;
            step.moveLength = length(sc.position - sp.position);
        }
        return true;
    }
    case ActionSmooth:
    case ActionSmoothMaterial:
        copies.centres[k] = sp.position;
        if (first) {
            step.radius = sp.radius;
            step.amount = std::min(0.5f, length(sc.position - sp.position) * sp.pressure * 4.0f * step.e / step.radius);
        }
        return true;
    case ActionGrow:
    case ActionPinch:
        copies.centres[k] = sp.position;
        if (first) {
            step.radius = sp.radius;
            step.amount = length(sc.position - sp.position) * step.e * sp.pressure / step.radius;
        }
        return true;
    case ActionTwist:
        copies.centres[k] = s0.position;
        copies.directions[k] = s0.normal * float(copy.sign);
        step.radius = s0.radius;
        if (first) {
            const float angle = twistAngle(copy.viewDirection, s0.position, sp.position, sc.position, step.radius);
            step.cosine = std::cos(angle);
            step.sine = std::sin(angle);
        }
        return true;
    case ActionFlatten:
        copies.centres[k] = s0.position;
        copies.directions[k] = s0.normal;
        step.radius = sp.radius;
        return true;
    case ActionPaint:
    case ActionPaintErase:
    case ActionPaintEraseAll:
        copies.centres[k] = sp.position;
        if (first)
            step.amount = step.e * sp.pressure;
        step.radius = sp.radius;
        return true;
    default: return true;
    }
}

// Stretch scales along the sculpt axis by the amount and shrinks the two others by half as much.
vec3 stretchDirection(float amount)
{
    vec3 v;
    for (int i = 0; i < 3; ++i)
        v[i] = (gSculptAxis[i] - 1.0f) / 2.0f + gSculptAxis[i] * amount;
    return v;
}

// ---- dispatch ----------------------------------------------------------------------------------

// Runs the brush of the step's code; false when the brush refuses (a stamp without an alpha image).
bool runBrush(ElementVBO& element, const BrushStep& s, const BrushCopies& c, const DeformTarget& t)
{
    const vec3 C = element.normOffset;
    const BrushProperties& P = *s.own;
    switch (s.code) {
    case ActionMove: deformMove(t, c, gSculptAxis); break;
    case ActionRotate: deformRotate(t, C, gSculptAxis, s.amount); break;
    case ActionScale: deformScale(t, C, s.amount); break;
    case ActionScaleDirection: deformScaleDirection(t, C, c, gSculptAxis); break;
    case ActionStretch: deformScaleDirection(t, C, c, stretchDirection(s.amount)); break;
    case ActionSkew: deformSkew(t, C, c, gSculptAxisPair); break;
    case ActionBend: deformBend(t, C, c, gSculptAxisPair, s.amount); break;
    case ActionTaper: deformTaper(t, C, gSculptAxisPair, s.amount); break;
    case ActionSwirl: deformSwirl(t, C, gSculptAxisPair, s.amount); break;
    case ActionChisel:
    case ActionCarve: deformChisel(t, c, s.radius, s.e, P.elevation, s.code == ActionChisel ? 1.0f : -1.0f); break;
    case ActionCrease:
    case ActionRidge: deformCrease(t, c, s.radius, P.falloff, s.e, s.code == ActionCrease ? -1.0f : 1.0f); break;
    case ActionAddStampCenter:
    case ActionSubStampCenter:
    case ActionAddStampEnds:
    case ActionSubStampEnds: {
        const bool add = s.code == ActionAddStampCenter || s.code == ActionAddStampEnds;
        const bool centred = s.code == ActionAddStampCenter || s.code == ActionSubStampCenter;
        return deformStamp(t, c, Rendering::instance().Alpha, P.force, add, centred);
    }
    case ActionAdd:
    case ActionSub: deformAddSub(t, c, s.radius, P.falloff, s.e, 1.0f, s.code == ActionAdd); break;
    case ActionClay: deformAddSub(t, c, s.radius, P.falloff, s.e, P.elevation, true); break;
    case ActionScrape:
    case ActionFlatten: deformAddSub(t, c, s.radius, P.falloff, s.e, P.elevation, false); break;
    case ActionDeform: deformDrag(t, c, s.radius, P.falloff); break;
    case ActionDeformVolume: deformDragVolume(t, c, s.moveLength, s.radius); break;
    case ActionSmooth: element.smoothPositions(t, c, s.radius, P.falloff, s.amount); break;
    case ActionSmoothMaterial: brushWeights(t, c, s.radius, s.f, s.e); break;
    case ActionGrow: deformPinch(t, c, -s.amount, s.radius); break;
    case ActionPinch: deformPinch(t, c, s.amount, s.radius); break;
    case ActionTwist: deformTwist(t, c, s.radius, s.cosine, s.sine); break;
    case ActionPaint:
    case ActionPaintErase:
    case ActionPaintEraseAll: brushWeights(t, c, s.radius, P.falloff, s.amount); break;
    case ActionGradient:
    case ActionGradientErase:
    case ActionGradientEraseAll: gradientWeights(t, c, s.e); break;
    default: break; // Mirror, the Copy actions, Relax, Fill and its variants: nothing to move
    }
    return true;
}

// The pads hold the working positions and the accumulator of `count` vertices.
bool padsHold(size_t count)
{
    return count <= BrushPositionPad::capacity<vec3>() && count <= BrushAccumulatorPad::capacity<vec3>();
}

} // namespace

bool ElementVBO::brushStroke(const std::deque<Sculptor*>& strokes, int sampleIndex, int phase)
{
    if (strokes.empty() || !strokes.front())
        return false;
    BrushStep step;
    step.code = strokes.front()->action;
    if (step.code < 0 || step.code > LAST_BRUSH_CODE)
        return true;
    for (const Sculptor* copy : strokes)
        if (!copy || copy->points.empty())
            return false;
    step.cur = std::clamp(sampleIndex, 0, int(strokes.front()->points.size()) - 1);
    step.prev = sampleIndex < 2 ? 0 : sampleIndex - 1;
    const Shared<BrushProperties> settings = brushPropertiesForAction(settingsCodeOf(step.code));
    const Shared<BrushProperties> own = brushPropertiesForAction(step.code);
    step.e = settings->force * (phase == 0 ? 0.5f : 1.0f);
    step.f = settings->falloff;
    step.own = own.object;

    BrushCopies& copies = stepCopies();
    copies.reset(strokes.size());
    for (size_t k = 0; k < strokes.size(); ++k)
        if (!prepareCopy(step, copies, k, *strokes[k]))
            return false;

    const bool fromStart = worksFromStrokeStart(step.code);
    if (fromStart && phase == 2)
        return false;
    const size_t n = size_t(std::max(geometryCount(), 0));
    if (!padsHold(n)) {
        const bool paint = ActStruct::instance().isAction32Or40To48(step.code);
        Communicate::instance().log(
            paint ? "The element is too large to paint." : "The element is too large to sculpt.", Communicate::Warning);
        return false;
    }
    if (fromStart)
        restartPositions = true;
    DeformTarget target;
    target.count = n;
    target.positions = BrushPositionPad::instance().array<vec3>(n);
    target.displacements = BrushAccumulatorPad::instance().array<vec3>(n);
    target.weights = BrushAccumulatorPad::instance().array<float>(n);
    return runBrush(*this, step, copies, target);
}

void ElementVBO::smoothPositions(const DeformTarget& target, const BrushCopies& copies, float radius, float falloff,
                                 float amount)
{
    brushWeights(target, copies, radius, falloff, amount);
    for (size_t i = 0; i < target.count; ++i) {
        const float w = target.weights[i];
        if (w > 0.0f)
            target.positions[i] += (smoothedPosition(int(i)) - target.positions[i]) * std::min(w, 1.0f);
    }
}

} // namespace tav
