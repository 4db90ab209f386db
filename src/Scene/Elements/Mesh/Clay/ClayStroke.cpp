// The clay's strokes. The first event snapshots the current texture onto the spare one (while the
// history records); every event gathers the brush inputs of the current path point from each
// symmetric copy and runs one brush pass and its commit; the last event swaps in a result built
// from the stroke's start, refreshes the normals (sculpting) and records one undo step (none for a
// sculpt stroke that moved nothing). The mesh's own stroke and the CPU deformers never run on a
// clay.

#include "Assert.h"
#include "Communicate.h"
#include "Math/DirectionFrames.h"
#include "Math/MeshCoordinateReach.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayCommands.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/CommandMeshDataType.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tav {

namespace {

bool anyOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The brushes that work from the stroke's start and write the previous texture.
bool writesPositionsFromStart(int code)
{
    // Every event of these brushes recomputes the whole effect from the untouched current texture,
    // so dragging back undoes the effect instead of adding to it. endStroke makes the result
    // current.
    return anyOf(code,
                 {ActionMove, ActionRotate, ActionScale, ActionScaleDirection, ActionSkew, ActionBend, ActionTaper,
                  ActionSwirl, ActionAddStampCenter, ActionSubStampCenter, ActionAddStampEnds, ActionSubStampEnds});
}

// The material counterpart: gradients and fills are worked out anew from the start of the stroke,
// while the other paint codes build on what earlier events left.
bool writesMaterialsFromStart(int code)
{
    return anyOf(
        code,
        {ActionGradient, ActionFill, ActionGradientErase, ActionFillErase, ActionGradientEraseAll, ActionFillEraseAll});
}

bool fillsEverywhere(int code) { return anyOf(code, {ActionFill, ActionFillErase, ActionFillEraseAll}); }

float maskBit(uint32_t mask, uint32_t bit) { return (mask & bit) != 0 ? 1.0f : 0.0f; }

// The material pass's four vectors for a paint code.
std::array<vec4, 4> paintParameters(int code)
{
    // Both tests rely on the order of the action codes. Codes from ActionPaint to ActionFill carry
    // the chosen paint material, the others a default Material, which is how erasing works. Codes
    // from ActionPaintEraseAll upward touch all channels, the rest just those in paintChannels.
    const bool brush = code >= ActionPaint && code <= ActionFill;
    const Material material = brush ? paintMaterial : Material();
    const uint32_t mask = code >= ActionPaintEraseAll ? 0xffu : uint32_t(paintChannels);
    vec4 colour, light;
    for (int i = 0; i < 4; ++i) {
        colour[i] = float(material.colorBits(i));
        light[i] = float(material.lightBits(i));
    }
    return {colour, light,
            vec4(maskBit(mask, Material::MaskColor), maskBit(mask, Material::MaskAlpha),
                 maskBit(mask, Material::MaskLight), maskBit(mask, Material::MaskThick)),
            vec4(float(material.roughness()), float(material.metalness()), maskBit(mask, Material::MaskRough),
                 maskBit(mask, Material::MaskMetal))};
}

// Holds for a d of unit length; a longer one would take away too much.
vec3 withoutComponent(const vec3& v, const vec3& d) { return v - d * dot(v, d); }

// A sample beyond this in element coordinates, or a pixel beyond it on the screen, is no
// pointer's: the passes multiply and square such values past float range.
constexpr float BRUSH_INPUT_REACH = 1e6f;
// The passes divide by the radius and square its inverse.
constexpr float SMALLEST_BRUSH_RADIUS = 1e-6f;
// Normals and the view direction are unit vectors; this leaves room for their rounding.
constexpr float LONGEST_BRUSH_DIRECTION = 2.0f;

// The brushes that scale their work by the sample's radius.
bool readsRadius(int code)
{
    // For these codes unusableSample demands a radius from 1e-6 to 1e6, because several amounts
    // are divided by it. For the others a finite radius is enough.
    return anyOf(code, {ActionChisel, ActionCarve, ActionCrease, ActionRidge, ActionAdd, ActionSub, ActionClay,
                        ActionScrape, ActionDeform, ActionDeformVolume, ActionSmooth, ActionSmoothMaterial, ActionGrow,
                        ActionPinch, ActionTwist, ActionFlatten, ActionPaint, ActionPaintErase, ActionPaintEraseAll});
}

// A NaN compares false and is therefore out of reach too.
bool withinBrushReach(float value) { return std::fabs(value) <= BRUSH_INPUT_REACH; }

bool isDirection(const vec3& v)
{
    // The squared length may be up to 4. There is no lower limit: a zero vector passes.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)
        && dot(v, v) <= LONGEST_BRUSH_DIRECTION * LONGEST_BRUSH_DIRECTION;
}

// What of a sample the brush cannot take, or null.
const char* unusableSample(const PathPoint& p, bool radiusRead)
{
    if (!withinReach(p.position, BRUSH_INPUT_REACH))
        return "position is not finite or beyond 1e6";
    if (!withinBrushReach(p.pixel.x) || !withinBrushReach(p.pixel.y))
        return "pixel is not finite or beyond 1e6";
    if (!isDirection(p.normal))
        return "normal is no finite unit direction";
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(p.pressure >= 0.0f && p.pressure <= 1.0f))
        return "pressure is outside 0 to 1";
    if (radiusRead ? !(p.radius >= SMALLEST_BRUSH_RADIUS && withinBrushReach(p.radius)) : !std::isfinite(p.radius))
        return radiusRead ? "radius is outside 1e-6 to 1e6" : "radius is not finite";
    return nullptr;
}

// What of the samples an event reads (each copy's first, previous and current one, the first
// copy's last being lastIndex) the brush cannot take, or null.
const char* unusableBrushInput(const std::deque<Sculptor*>& strokes, int lastIndex)
{
    const Sculptor& first = *strokes.front();
    if (!isDirection(first.viewDirection))
        return "view direction is no finite unit direction";
    const bool radiusRead = readsRadius(first.action);
    const int previous = std::max(lastIndex - 1, 0);
    for (const Sculptor* s : strokes) {
        // brushStroke skips empty copies too, so they cannot spoil an event.
        if (s->points.empty())
            continue;
        const int last = int(s->points.size()) - 1;
        // Indices follow the first copy and are clamped to the copy at hand, just as brushStroke
        // does. With lastIndex 4 and a copy of 3 points, points 0, 2 and 2 are checked.
        for (int index : {0, std::min(previous, last), std::min(lastIndex, last)})
            if (const char* reason = unusableSample(s->points[size_t(index)], radiusRead))
                return reason;
    }
    return nullptr;
}

} // namespace

void Clay::stroke(const std::deque<Sculptor*>& strokes)
{
    if (strokes.empty() || !strokes.front() || !buildGeometry())
        return;
    const Sculptor& first = *strokes.front();
    const int code = first.action;
    const bool begun = first.isBegin(), ended = first.isEnd();
    const bool paint = ActStruct::instance().isAction32Or40To48(code);
    History& history = History::instance();

    // Lives until the function returns, so it spans the snapshot, the passes and endStroke.
    const ClayPassScope scope;
    OpenGLManager& cache = OpenGLManager::instance();
    // The passes draw data, not a picture, and these tests could discard fragments that must be
    // written.
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        cache.disable(test);
    if (paint) {
        // Counts the paint events of a stroke but stops at 2; endStroke sets it back to 0.
        paintSteps = std::min(paintSteps + 1, 2);
        // Painting needs data type 1, so the switch is made at once. dataTypeReset remembers that
        // the stroke caused it, which lets endStroke turn it into an undoable command.
        if (getDataType() != 1) {
            setDataType(1);
            dataTypeReset = 1;
        }
    }
    // Has to come before any pass of the stroke, while the current texture still holds the state
    // to return to.
    if (begun && history.isRecording())
        snapshotForUndo(paint);

    FBO* fboV = vertexTargets.get();
    glViewport(0, 0, fboV->Width, fboV->Height);
    TAV_ASSERT(fboV->enableDraw());
    const int n = int(first.points.size());
    // A sample the passes cannot take skips the event's passes; the stroke still ends and records.
    const char* refused = n > 0 ? unusableBrushInput(strokes, n - 1) : nullptr;
    // Warns once per stroke, however many events are refused; endStroke rearms it.
    if (refused && !brushInputRefused) {
        Communicate::instance().log(QString("Clay brush steps skipped: a sample's ") + refused, Communicate::Warning);
        brushInputRefused = true;
    }
    // A last event on a path of fewer than three points runs no brush pass, so a mere click gets
    // no extra step when it ends. The phase is 0 for the first event, 1 in between and 2 for the
    // last; an event that both begins and ends counts as first.
    if (n > 0 && !(ended && n < 3) && !refused)
        brushStroke(strokes, n - 1, begun ? 0 : ended ? 2 : 1);

    // Smoothing also runs on the last event, while the other paint codes stop before it. These
    // passes follow brushStroke because it prepares the weights they work with.
    if (paint && !refused) {
        if (code == ActionSmoothMaterial)
            smoothMaterialPass();
        else if (!ended)
            materialPass(paintParameters(code));
    }
    if (ended)
        endStroke(paint);
}

void Clay::snapshotForUndo(bool paint)
{
    FBO* fboE = edgeTargets.get();
    FBO* fboV = vertexTargets.get();
    if (paint)
        TAV_ASSERT(fboE->enable());
    else
        TAV_ASSERT(fboV->enable());
    FBO* targets = paint ? fboE : fboV;
    const auto& triple = paint ? materialsIndex : positionsIndex;
    const auto& textures = paint ? materials : positions;
    // Both textures are attachments of the same framebuffer, so the copy reads one attachment and
    // writes another. Source and destination rectangles are equal, so no texel is scaled or
    // blended. Afterwards spare holds the state before the stroke.
    glDrawBuffer(GLenum(textures[size_t(triple.spare)]->attachment));
    glReadBuffer(GLenum(textures[size_t(triple.current)]->attachment));
    glBlitFramebuffer(0, 0, targets->Width, targets->Height, 0, 0, targets->Width, targets->Height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    FBO::unbind(1);
}

void Clay::endStroke(bool paint)
{
    History& history = History::instance();
    if (!paint) {
        // The result was written to the previous texture. The swap comes before the normal passes
        // and the undo command, so that both find the finished positions as current.
        if (restartPositions)
            positionsIndex.swapCurrentPrevious();
        faceNormalsPass();
        vertexNormalsPass();
        if (history.isRecording()) {
            auto command = std::make_unique<CommandSculptClay>(this);
            // A stroke that moved nothing leaves no step to undo.
            if (!command->entries.empty())
                history.pushCommand(std::move(command));
        }
    } else {
        if (paintFromStart)
            materialsIndex.swapCurrentPrevious();
        if (history.isRecording()) {
            // The stroke switched the type outside the history. It goes back to 0 here so that the
            // test below sees the old type and the switch is repeated through a command.
            if (dataTypeReset) {
                setDataType(0);
                dataTypeReset = 0;
            }
            if (getDataType() != 1) {
                // The type change and the paint share one group, so a single undo takes back both.
                // A clay that had type 1 before the stroke skips this and pushes the paint command
                // alone.
                history.openGroup("Paint Clay");
                auto* typeChange = new CommandMeshDataType(this, 1);
                // Applied by hand before it is pushed, since the paint command that follows is
                // built for a mesh of type 1.
                typeChange->swapWithMesh();
                history.pushCommand(typeChange);
            }
            history.pushCommand(new CommandPaintClay(this));
            if (history.lastIsOpenGroup())
                history.closeGroup();
        }
    }
    // State of one stroke. A restart flag left set would make bindTextures go on drawing the
    // previous texture and the next stroke swap without cause.
    paintSteps = 0;
    brushInputRefused = false;
    deforming = false;
    restartPositions = false;
    paintFromStart = false;
}

bool Clay::brushStroke(const std::deque<Sculptor*>& strokes, int lastIndex, int phase)
{
    const Sculptor& first = *strokes.front();
    const int code = first.action;
    const bool paint = ActStruct::instance().isAction32Or40To48(code);
    const int n = int(first.points.size());
    // The brush works one point behind the newest, so that it has a direction to go by. On the
    // first event both indices are 0 and the drag is zero. The caller has made sure that the path
    // is not empty.
    const int cur = std::min(std::max(lastIndex, 0), n - 1), prev = std::max(lastIndex - 1, 0);
    const Shared<BrushProperties> props = brushPropertiesForAction(code);
    float strength = props->force;
    // Halves the first event of a sculpt stroke. The full force is handed on separately, because
    // stamps use that instead.
    if (!paint && phase == 0)
        strength *= 0.5f;
    float amount = 1.0f, radius = 1.0f, twistCos = 1.0f, twistSin = 0.0f, dragLength = 0.0f;

    // Shared with the passes through the member, so clearing it keeps the copies of the last event
    // out of this one.
    ClayBrushInputs& in = brushInputs;
    in.clear();
    for (size_t k = 0; k < strokes.size(); ++k) {
        const Sculptor& s = *strokes[k];
        if (s.points.empty())
            continue;
        const int last = int(s.points.size()) - 1;
        const PathPoint& S0 = s.points.front();
        const PathPoint& Sp = s.points[size_t(std::min(prev, last))];
        const PathPoint& Sc = s.points[size_t(std::min(cur, last))];
        // Bit k stands for stroke k: signs +, -, +, - give the mask 10.
        if (s.sign < 0)
            in.mirrorMask |= 1u << k;
        const bool firstCopy = k == 0;
        // The three lists grow together, so an index means the same copy in each; what a brush
        // does not use is stored as a zero vector.
        auto add = [&](const vec3& centre, const vec3& second, const vec3& normal) {
            in.centres.push_back(centre);
            in.seconds.push_back(second);
            in.normals.push_back(normal);
        };
        switch (code) {
        case ActionMove:
        // The second entry is a position here, not an offset as in most other cases; the passes
        // subtract the centre themselves.
        case ActionSkew: add(S0.position, Sp.position, vec3()); break;
        case ActionRotate:
        case ActionScale:
        case ActionScaleDirection:
        case ActionStretch:
        case ActionBend:
        case ActionTaper:
        case ActionSwirl:
            add(S0.position, Sp.position, vec3());
            // Horizontal pixel travel since the start, so 200 pixels to the right give 0.2 and to
            // the left -0.2. Rotation takes it as radians, scaling as the added share of the size.
            // The first copy decides for all.
            if (firstCopy)
                amount = (Sp.pixel.x - S0.pixel.x) * 0.001f;
            break;
        case ActionChisel:
        case ActionCarve:
        case ActionCrease:
        case ActionRidge:
            // Works at the previous point, with the step to the current one as the direction of
            // the edge.
            add(Sp.position, Sc.position - Sp.position, Sp.normal);
            radius = Sp.radius;
            break;
        case ActionAddStampCenter:
        case ActionSubStampCenter: add(S0.position, Sc.position - S0.position, S0.normal); break;
        case ActionAddStampEnds:
        case ActionSubStampEnds:
            // Start and current point are the two ends: (0,0,0) and (4,0,0) give the centre
            // (2,0,0) and the half extent (2,0,0).
            add((S0.position + Sc.position) * 0.5f, (Sc.position - S0.position) * 0.5f, S0.normal);
            break;
        case ActionAdd:
        case ActionSub:
        case ActionClay:
        case ActionScrape:
        case ActionDeform:
            add(Sp.position, Sc.position - Sp.position, Sp.normal);
            if (firstCopy)
                radius = Sp.radius;
            break;
        case ActionDeformVolume:
            add(Sp.position, vec3(), vec3());
            // The frame has the drag as its axis, and dragLength carries how far it went.
            in.frames.push_back(basisFromAxis(Sc.position - Sp.position));
            if (firstCopy) {
                radius = S0.radius;
                dragLength = length(Sc.position - Sp.position);
            }
            break;
        case ActionSmooth:
        case ActionSmoothMaterial:
            add(Sp.position, vec3(), vec3());
            if (firstCopy) {
                radius = Sp.radius;
                // Grows with the distance dragged, so a resting pointer smooths nothing. A drag of
                // 0.1 with pressure 0.5, strength 0.5 and radius 1 gives 0.1; the cap of 0.5
                // limits a fast drag.
                amount = std::min(0.5f, length(Sc.position - Sp.position) * Sp.pressure * 4.0f * strength / radius);
            }
            break;
        case ActionGrow:
        case ActionPinch:
            add(Sp.position, vec3(), vec3());
            if (firstCopy) {
                radius = Sp.radius;
                // Measured in radii, so it does not depend on the size of the brush. Growing and
                // pinching share it; dispatchBrush turns the sign for growing.
                amount = length(Sc.position - Sp.position) * strength * Sp.pressure / radius;
            }
            break;
        case ActionTwist:
            // A reflection reverses the sense of a turn. Since all copies share the first copy's
            // angle, a mirrored one gets its normal flipped instead.
            add(S0.position, vec3(), S0.normal * float(s.sign < 0 ? -1 : 1));
            radius = S0.radius;
            // Both arms start at the first point, so the angle is just the turn since the previous
            // point.
            if (firstCopy)
                twistAngle(first, Sp.position - S0.position, Sc.position - S0.position, radius, twistCos, twistSin);
            break;
        case ActionFlatten:
            // Centre and normal stay those of the first point, so the whole stroke flattens
            // towards one plane while the radius follows the pointer.
            add(S0.position, vec3(), S0.normal);
            radius = Sp.radius;
            break;
        case ActionPaint:
        case ActionPaintErase:
        case ActionPaintEraseAll:
            add(Sp.position, vec3(), vec3());
            if (firstCopy) {
                radius = Sp.radius;
                amount = strength * Sp.pressure;
            }
            break;
        case ActionGradient:
        case ActionGradientErase:
        case ActionGradientEraseAll: add(S0.position, Sp.position - S0.position, vec3()); break;
        default: break;
        }
    }
    // Fill weighs every vertex alike: it gathers nothing from the path and still runs.
    if (in.copies() == 0 && !fillsEverywhere(code))
        return true;
    // Both ranges rely on the action codes of a group being consecutive.
    const bool edgeBrush = code >= ActionChisel && code <= ActionRidge;
    const bool stamp = code >= ActionAddStampCenter && code <= ActionSubStampEnds;
    // No direction yet, or (a stamp) no image to stamp: no pass and no commit.
    if ((edgeBrush && prev == 0) || (stamp && (isZeroDirection(in.seconds[0]) || !Rendering::instance().Alpha)))
        return true;
    // Set just before the pass runs, after the early returns above: a flag without a written
    // texture would make endStroke swap in stale positions.
    if (writesPositionsFromStart(code))
        restartPositions = true;
    if (writesMaterialsFromStart(code))
        paintFromStart = true;
    // A code without a pass returns false and must not be committed.
    if (!dispatchBrush(code, strength, props->force, radius, props->falloff, props->elevation, amount, twistCos,
                       twistSin, dragLength))
        return true;
    // Sculpting commits the displacements here; for painting, stroke follows up with a material
    // pass.
    if (!paint)
        applyDeformationsPass();
    return true;
}

void Clay::twistAngle(const Sculptor& first, const vec3& from, const vec3& to, float radius, float& cosine,
                      float& sine) const
{
    // Drops the part of both arms along the view, so the angle is the one seen on the screen.
    const vec3 d = first.viewDirection;
    vec3 a = withoutComponent(from, d), b = withoutComponent(to, d);
    // An arm of no length has no angle. The outputs keep the caller's cosine 1 and sine 0, which
    // mean no turn.
    if (isZeroDirection(a) || isZeroDirection(b))
        return;
    const float L = length(b);
    b = b / L;
    // A very short arm may stay as it is, because atan2 depends on the ratio of its arguments and
    // not on the length of a.
    if (dot(a, a) > 1e-20f)
        a = a / length(a);
    // The signed angle about the view direction, damped near the centre where small moves swing
    // the arm widely: a quarter turn at a quarter of the radius becomes 22.5 degrees. From one
    // radius outward it counts in full.
    const float angle = std::atan2(dot(cross(a, b), d), dot(a, b)) * std::min(std::max(L / radius, 0.0f), 1.0f);
    cosine = std::cos(angle);
    sine = std::sin(angle);
}

bool Clay::dispatchBrush(int code, float strength, float force, float radius, float falloff, float elevation,
                         float amount, float twistCos, float twistSin, float dragLength)
{
    const ClayBrushInputs& in = brushInputs;
    const vec3 pivot = normOffset;
    switch (code) {
    // One displacement for all vertices, taken from the first copy and multiplied by gSculptAxis.
    case ActionMove: fillDeformations((in.seconds[0] - in.centres[0]) * gSculptAxis); return true;
    case ActionRotate: rotatePass(pivot, gSculptAxis, amount); return true;
    case ActionScale: scalePass(pivot, amount); return true;
    case ActionScaleDirection: scaleDirectionPass(pivot, in, gSculptAxis); return true;
    case ActionSkew: skewPass(pivot, in, gSculptAxisPair); return true;
    case ActionBend: bendPass(pivot, in, gSculptAxisPair, amount); return true;
    case ActionTaper: taperPass(pivot, gSculptAxisPair, amount); return true;
    case ActionSwirl: swirlPass(pivot, gSculptAxisPair, amount); return true;
    case ActionChisel:
    case ActionCarve: addSubDirPass(in, radius, falloff, strength, elevation, code == ActionChisel); return true;
    case ActionCrease:
    case ActionRidge: creasePass(in, radius, falloff, strength, code == ActionCrease); return true;
    case ActionAddStampCenter:
    case ActionSubStampCenter:
    case ActionAddStampEnds:
    case ActionSubStampEnds:
        // Takes the undamped force, since the stamp is redone from the stroke's start at every
        // event. The first flag tells adding from subtracting, the second a stamp around its
        // centre from one between two ends.
        stampPass(in, force, code == ActionAddStampCenter || code == ActionAddStampEnds,
                  code == ActionAddStampCenter || code == ActionSubStampCenter);
        return true;
    case ActionAdd:
    // Plain adding and subtracting fix the elevation at 1; the clay, scrape and flatten brushes
    // below share the pass but use the brush's own.
    case ActionSub: addSubPass(in, radius, falloff, strength, 1.0f, code == ActionAdd); return true;
    case ActionClay: addSubPass(in, radius, falloff, strength, elevation, true); return true;
    case ActionScrape:
    case ActionFlatten: addSubPass(in, radius, falloff, strength, elevation, false); return true;
    case ActionDeform: deformPass(in, radius, falloff); return true;
    case ActionDeformVolume: deformVolumePass(in, dragLength, radius); return true;
    case ActionSmooth: smoothPass(in, amount, radius); return true;
    case ActionSmoothMaterial:
    case ActionPaint:
    case ActionPaintErase:
    case ActionPaintEraseAll: selectPaintPass(in, radius, falloff, amount); return true;
    // Growing is pinching with the sign reversed.
    case ActionGrow: pinchPass(in, -amount, radius); return true;
    case ActionPinch: pinchPass(in, amount, radius); return true;
    case ActionTwist: twistPass(in, twistCos, twistSin, radius); return true;
    case ActionGradient:
    case ActionGradientErase:
    case ActionGradientEraseAll: selectGradientPass(in, strength); return true;
    case ActionFill:
    case ActionFillErase:
    // Here the target holds weights, not displacements: the same strength at every vertex, for the
    // material pass to use.
    case ActionFillEraseAll: fillDeformations(vec3(strength, strength, strength)); return true;
    default: return false;
    }
}

} // namespace tav
