// The drag step: each frame's pointer motion, from the previous point to the current one, moves the
// camera, extends the drawn or sculpted stroke, or changes the picked objects. The undo command that
// covers a whole drag was pushed at the press.
//
// While an object is transformed, the frame's hover step carries currentPick on from the point of
// the frame before (its position the current point, its offset the motion); secondPick, the press's
// copy, holds the previous point, which each handled frame advances to the current one.

#include "OpenGL/View/GLView.h"

#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/ChainReach.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tav {

namespace {

// Pixels of drag per radian of camera turn.
constexpr double PIXELS_PER_RADIAN = 300.0;
// Beyond this many pixels from the press a right drag pans (below it the press may cancel).
constexpr float DRAG_START_PIXELS = 4.0f;
// The precision mode's factor on navigation and tool drags.
constexpr double PRECISION_FACTOR = 0.1;
// A scale step whose ratio leaves (1 / LIMIT, LIMIT) is a jump across the origin, not a scale.
constexpr double SCALE_STEP_LIMIT = 2.0;
// Degrees of Sharpen angle per pixel of horizontal drag, the precision mode's, and the largest.
constexpr float SHARPEN_DEGREES_PER_PIXEL = 0.3f;
constexpr float FINE_SHARPEN_DEGREES_PER_PIXEL = 0.03f;
constexpr float MAX_SHARPEN_DEGREES = 180.0f;
// Speed and delay change by this much per pixel of horizontal drag.
constexpr double ANIMATION_PER_PIXEL = 0.001;

// The part of v across the direction d (a unit vector).
dvec3 withoutComponentAlong(const dvec3& v, const dvec3& d) { return v - d * dot(v, d); }

// The signed unit axis of the strictly largest coordinate (x only when strictly larger than both,
// then y, else z), +1 for a zero coordinate.
dvec3 principalAxis(const dvec3& n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const auto sign = [](double c) { return c < 0.0 ? -1.0 : 1.0; };
    if (ax > ay && ax > az)
        return dvec3(sign(n.x), 0, 0);
    if (ay > az && ay > ax)
        return dvec3(0, sign(n.y), 0);
    return dvec3(0, 0, sign(n.z));
}

// R as it acts in the frame whose 3x3 part is W3: into the world, R, back.
mat34 inFrame(const dmat3& W3, const dmat3& R)
{
    return toMat34(dmat3Multiply(dmat3Multiply(W3, R), dmat3Inverse(W3)));
}

// The turn R about the point p.
mat34 rotationAbout(const dvec3& p, const dmat3& R)
{
    return composeTransforms(composeTransforms(translationTransform(-p), toMat34(R)), translationTransform(p));
}

// The ratio of the current to the previous distance from the origin, 1 for a jump.
double scaleStep(const dvec3& a, const dvec3& b)
{
    const double la = length(a), lb = length(b);
    return (lb < SCALE_STEP_LIMIT * la && la < SCALE_STEP_LIMIT * lb) ? lb / la : 1.0;
}

// The codes whose drag transforms the picked object by the pointer's motion.
bool transformsPickedObject(int32_t code)
{
    return code == ActionSplitBone
        || (code >= ActionPose && code <= ActionObjectCopyScale && code != ActionObjectMirror)
        || code == ActionCopyRotateScale;
}

// What the material match takes from the source: the light, thickness, roughness and metalness bits
// of each word (the colour stays), the value, the render flags and one of the two exclusive ones.
void matchMaterial(Material& target, const Material& source)
{
    constexpr uint32_t LOW_BITS = (1u << 19) - 1;
    for (size_t i = 0; i < target.words.size(); ++i)
        target.words[i] = (target.words[i] & ~LOW_BITS) | (source.words[i] & LOW_BITS);
    target.value = source.value;
    constexpr uint32_t COPIED = 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
    constexpr uint32_t EXCLUSIVE_A = 0x2000, EXCLUSIVE_B = 0x4000;
    uint32_t flags = (target.flags & ~(COPIED | EXCLUSIVE_A | EXCLUSIVE_B)) | (source.flags & COPIED);
    if (source.flags & EXCLUSIVE_A)
        flags |= EXCLUSIVE_A;
    else if (source.flags & EXCLUSIVE_B)
        flags |= EXCLUSIVE_B;
    target.flags = flags;
}

} // namespace

void GLView::updateTransformDrag()
{
    if (!VR_STRUCT::instance().active && pointerState.current == pointerState.previous)
        return;
    ActStruct& actions = ActStruct::instance();
    if (!isMouseInside() || actionsBlocked || actions.current == ActionIdle)
        return;
    const vec2 d = pointerState.delta;
    dragPixels = ivec2(int32_t(float(dragPixels.x) + d.x), int32_t(float(dragPixels.y) + d.y));
    const float dragLength = length(vec2(float(dragPixels.x), float(dragPixels.y)));
    if (dragLength > DRAG_START_PIXELS)
        dragStarted = 1;
    if (dragLength > 0.0f)
        dragMoved = 1;
    if (actions.current == ActionDraw && interacting)
        extendDrawStroke();
    switch (actions.actionGroup()) {
    case GroupNavigate:
        if (!navigationLocked)
            dragCamera(double(d.x), double(d.y));
        break;
    case GroupSculpt: dragSculpt(actions.current); break;
    case GroupAssemble:
        if (pointerState.held(0) && !pointerState.held(2))
            dragTool(actions.current);
        break;
    default: break;
    }
    mouseX = int32_t(pointerState.current.x);
    mouseY = Height - 1 - int32_t(pointerState.current.y);
}

void GLView::extendDrawStroke()
{
    const bool clickState = interacting < 3 && !gesture.picks.empty();
    strokeDirty = strokeDirty || clickState;
    if (!pointerState.held(0) || !secondPick.isUsable())
        return;
    const bool hasStrokes = !gesture.hasNoStrokes() && !gesture.strokes.back().picks.empty();
    bool fresh = false;
    if (hasStrokes && !secondPick.sameTarget(gesture.strokes.back().picks.back()))
        fresh = true;
    else
        fresh = !gesture.picks.empty() && !secondPick.sameTarget(gesture.picks.back());
    if (!fresh)
        return;
    if (clickState) {
        if (gesture.picks.size() == 1) {
            gesture.picks.push_back(secondPick);
            ++interacting;
        } else {
            gesture.picks.back() = secondPick;
        }
        return;
    }
    if (!hasStrokes)
        return;
    if (!strokeDirty) {
        gesture.move();
        gesture.strokes.back().move();
        gesture.strokes.back().picks.push_back(secondPick);
        ++gesture.sampleCount;
        return;
    }
    ViewPick& last = gesture.strokes.back().picks.back();
    last = secondPick;
    if (drawMode == DrawControl)
        last.controlType = controlPointType;
    else if (drawMode == DrawSpline)
        last.controlType = uiOptions[UiOptionOrbit] ? 0 : 2;
}

void GLView::dragCamera(double dx, double dy)
{
    const bool precision = uiOptions[UiOptionPrecision], orbit = uiOptions[UiOptionOrbit],
               roll = uiOptions[UiOptionRoll];
    if (precision && !orbit) {
        dx *= PRECISION_FACTOR;
        dy *= PRECISION_FACTOR;
    }
    const double pixelScale = resolutionScale;
    if (pointerState.held(1) && pivotPickFlag != 255) {
        if (pivotPickFlag == 1) {
            pivotPickFlag = 0;
            const dvec3 P = unproject(pressPosition.x, pressPosition.y, Rendering::instance().MouseDepth);
            orbitPivot = transformPoint(viewMatrices.baseWorldToCamera, P);
        }
        const dvec3 offset = camera.position - orbitPivot;
        dmat3 R;
        if (camera.mode == 0) {
            R = roll ? rotationZ(-dx / PIXELS_PER_RADIAN)
                     : rotationFromAngles(dy / PIXELS_PER_RADIAN, dx / PIXELS_PER_RADIAN, 0.0);
            applyCameraRotation(R);
        } else {
            const dmat3 before = camera.orientation;
            rotateCamera(dy / PIXELS_PER_RADIAN / pixelScale, dx / PIXELS_PER_RADIAN / pixelScale, 0.0);
            // The turn that follows the old orientation to give the new one.
            R = dmat3Multiply(dmat3Inverse(before), camera.orientation);
        }
        camera.position = dmat3Transform(offset, R) + orbitPivot;
        return;
    }
    if (pointerState.held(0)) {
        if (roll)
            rotateCamera(0.0, 0.0, -dx / PIXELS_PER_RADIAN / pixelScale);
        else
            rotateCamera(dy / PIXELS_PER_RADIAN / pixelScale, dx / PIXELS_PER_RADIAN / pixelScale, 0.0);
        return;
    }
    if (!pointerState.held(2) || !dragStarted)
        return;
    const double side = minViewportSide();
    if (!orbit) {
        camera.position.x += dx / side;
        camera.position.y -= dy / side;
    } else if (!precision) {
        const double c = Scene::instance().radius / (camera.scale * side);
        const dvec3 target = dmat3Transform(viewTarget, camera.orientation) + dvec3(dx * c, -dy * c, 0.0);
        viewTarget = dmat3Transform(target, dmat3Transpose(camera.orientation));
    } else {
        zoomFactor = std::max(float(MIN_CAMERA_SCALE), zoomFactor * float(1.0 + dx / PIXELS_PER_RADIAN / 3.0));
    }
}

void GLView::dragSculpt(int32_t code)
{
    if (!interacting || !currentPick.hit || strokeState.empty())
        return;
    if (code == ActionPickMaterial) {
        brushMaterial = materialUnderPick(secondPick);
        return;
    }
    const size_t copies = std::min(strokeState.size(), componentPicks.size());
    for (size_t i = 0; i < copies; ++i) {
        PathPoint point;
        componentPicks[i].toPathPoint(point);
        strokeState[i]->move();
        strokeState[i]->points.push_back(point);
    }
    if (currentPick.tool)
        currentPick.tool->applyStroke(strokeState);
}

void GLView::dragTool(int32_t code)
{
    Tool* tool = currentPick.tool;
    const bool linked = computeToolOptionFlag();
    if (transformsPickedObject(code)) {
        if (tool && tool->isRigidBody() && tool->isPhysicsActive()) {
            RigidBody::updateDragPivot(tool, translationTransform(currentPick.position));
            return;
        }
        if (!currentPick.hit || !tool)
            return;
        transformPickedObject(code, *tool, linked);
        secondPick.position = currentPick.position;
        return;
    }
    switch (code) {
    case ActionInsertPaint:
        if (interacting && currentPick.isUsable()) {
            paintPlacements.insert(paintPlacements.end(), symmetryTransforms.begin(), symmetryTransforms.end());
            Scene::instance().collectPickedToolInstances(toolBoxTool(),
                                                         composeTransforms(placementBaseTransform, placementTransform),
                                                         symmetryTransforms, selectionLevel(false), linked);
        }
        return;
    case ActionDraw: applyStrokeGeometry(false); return;
    case ActionBase:
        if (interacting) {
            std::vector<Tool*> chain(chainTools.begin(), chainTools.end());
            std::vector<mat34> frames(chainTransforms.begin(), chainTransforms.end());
            placeTransformsAlongPolyline(chain, frames, vec3(secondPick.position), vec3(currentPick.position));
            chainTransforms.assign(frames.begin(), frames.end());
            secondPick.position = currentPick.position;
        }
        return;
    case 107: {
        // The objects the press created; a press that created none leaves nothing to move.
        if (actionObjects.empty() || !tool)
            return;
        mat34 base = actionObjects.front()->localMatrix();
        if (addedObjects.empty())
            base = composeTransforms(base, tool->localMatrix());
        const mat34 B = composeTransforms(base, tool->adjustMatrix(currentPick.instanceTransform));
        const mat34 N = composeTransforms(
            composeTransforms(B, translationTransform(currentPick.position - secondPick.position)), mat34Inverse(B));
        for (Tool* target : actionObjects)
            target->applyTransform(N, false);
        secondPick.position = currentPick.position;
        return;
    }
    case ActionMatchMaterial:
    case ActionMatchMaterialShader: dragMatchMaterial(code, linked); return;
    case ActionObjectPickMaterial:
        if (currentPick.hit && interacting) {
            ViewPick hovered;
            pick(hovered, PickObject, nullptr);
            if (hovered.hit)
                pickedMaterial = materialUnderPick(hovered);
        }
        return;
    case ActionSpeed:
        if (currentPick.hit && tool) {
            tool->setSpeedLinked(float(tool->speed + dragPixels.x * ANIMATION_PER_PIXEL), linked, false);
            dragPixels.x = 0;
        }
        return;
    case ActionDelay:
        if (tool) {
            tool->setDelayLinked(float(tool->delay + dragPixels.x * ANIMATION_PER_PIXEL), linked, false);
            dragPixels.x = 0;
        }
        return;
    case ActionSharpen:
        if (interacting && tool && tool->element() && tool->element()->Type() == ElementKindMesh) {
            const float perPixel =
                uiOptions[UiOptionPrecision] ? FINE_SHARPEN_DEGREES_PER_PIXEL : SHARPEN_DEGREES_PER_PIXEL;
            const float angle = std::clamp(float(dragPixels.x) * perPixel, 0.0f, MAX_SHARPEN_DEGREES);
            static_cast<Mesh*>(tool->element())->markSharpEdgesByAngle(angle);
        }
        return;
    default: return;
    }
}

void GLView::transformPickedObject(int32_t code, Tool& tool, bool linked)
{
    const ActStruct& actions = ActStruct::instance();
    const bool local = pickLevel() == 0 || code == ActionSplitBone;
    const int32_t mode = code == ActionSplitBone ? TransformObject : transformMode;
    const mat34 W =
        composeTransforms(local ? tool.localMatrix() : tool.pivot, tool.adjustMatrix(currentPick.instanceTransform));
    const mat34 Winv = mat34InverseOrIdentity(W);
    const dmat3 W3 = W.linear(), W3inv = Winv.linear();
    const dvec3 o = W.translation();
    Tool* parent = currentPick.parentTool;
    const bool chain = tool.isBone() && parent && parent != &tool && parent->isBone();
    const double f =
        uiOptions[UiOptionPrecision] && !ActStruct::isToolAction(actions.selected) ? PRECISION_FACTOR : 1.0;
    const dvec3 P = secondPick.position, C = currentPick.position, M = currentPick.offset;
    const dvec3 v = rotateByViewMatrix(dvec3(0, 0, 1));
    mat34 turned;
    switch (code) {
    case ActionSplitBone:
    case ActionObjectMove:
    case ActionObjectCopyMove: {
        // The move of the picked point, as it acts in the object's frame.
        const mat34 N = composeTransforms(composeTransforms(W, translationTransform(M * f)), Winv);
        if (currentPick.handle != 0 && tool.moveControlPoint(currentPick.handle, N))
            return;
        if (mode == TransformPivot)
            tool.transformPivotKeepPlacement(N, linked);
        else if (local)
            mode == TransformObject ? tool.applyTransform(N, linked) : tool.translateAlongAxis(N, linked);
        else
            mode == TransformObject ? tool.multiplyPivot(N, linked) : tool.translateAlongAxisLocal(N, linked);
        return;
    }
    case ActionPose:
    case ActionCopyPose:
    case ActionObjectRotate:
    case ActionObjectCopyRotate: {
        const bool pose = code == ActionPose || code == ActionCopyPose;
        if (chain) {
            // About the parent bone's joint, where its segment is drawn to: the origin of its whole
            // local matrix, the transform's move included, not only of its pivot.
            const dvec3 q = composeTransforms(parent->localMatrix(), currentPick.parentTransform).translation();
            dvec3 from = P - q, to = C - q;
            if (!pose) {
                from = withoutComponentAlong(from, v);
                to = withoutComponentAlong(to, v);
            }
            const dmat3 R = rotationBetweenVectors(dmat3Transform(from, W3inv), dmat3Transform(to, W3inv));
            tool.multiplyPivot(rotationAbout(transformPoint(Winv, q), R), linked);
            return;
        }
        const dmat3 R = pose ? rotationBetweenVectors(C - M - o, C - o)
                             : rotationBetweenVectors(withoutComponentAlong(P - o, v), withoutComponentAlong(C - o, v));
        const mat34 Q = inFrame(W3, R);
        if (mode == TransformPivot)
            tool.transformPivotKeepPlacement(Q, linked);
        else if (local)
            tool.rotate(turned, Q, linked);
        else if (mode == TransformAlongAxes)
            tool.rotateAboutAxis(turned, Q, linked);
        else if (pose)
            tool.multiplyPivot(Q, linked);
        else
            tool.rotatePivotAboutAxis(turned, Q, linked);
        return;
    }
    case 111: {
        const dvec3 axis = principalAxis(dmat3Transform(currentPick.normal, W3inv));
        dvec3 from = withoutComponentAlong(dmat3Transform(P - o, W3inv), axis);
        dvec3 to = withoutComponentAlong(dmat3Transform(C - o, W3inv), axis);
        tool.multiplyPivot(toMat34(partialRotationBetween(from, to, f)), linked);
        return;
    }
    case ActionObjectScale:
    case ActionObjectCopyScale: {
        if (currentPick.handle != 0
            && tool.setControlPointValue(currentPick.handle, 1.0 + double(pointerState.delta.x) * 0.001))
            return;
        const double k = scaleStep(withoutComponentAlong(P - o, v), withoutComponentAlong(C - o, v));
        if (k == 1.0)
            return;
        const mat34 S = toMat34(diagonalMatrix3d(k));
        local ? tool.applyTransform(S, linked) : tool.multiplyTransform(S, linked);
        return;
    }
    case ActionRotateScale:
    case ActionCopyRotateScale: {
        const dvec3 a = withoutComponentAlong(P - o, v), b = withoutComponentAlong(C - o, v);
        const double k = scaleStep(a, b);
        const mat34 R = toMat34(rotationBetweenVectors(dmat3Transform(a, W3inv), dmat3Transform(b, W3inv)));
        const mat34 S = toMat34(diagonalMatrix3d(k));
        if (mode == TransformAlongAxes) {
            tool.rotateAboutAxis(turned, R, linked);
            if (k != 1.0)
                tool.multiplyTransform(S, linked);
        } else {
            tool.rotatePivotAboutAxis(turned, R, linked);
            if (k != 1.0)
                tool.multiplyPivot(S, linked);
        }
        return;
    }
    default: return;
    }
}

void GLView::dragMatchMaterial(int32_t code, bool linked)
{
    if (!currentPick.hit || !interacting || !currentPick.tool)
        return;
    ViewPick hovered;
    pick(hovered, PickObject, nullptr);
    if (!hovered.hit || !hovered.tool || hovered.objectItemsElement[0] == currentPick.objectItemsElement[0])
        return;
    Tool* picked = currentPick.tool;
    History& history = History::instance();
    if (!history.isRecording()) {
        picked->setMaterialLinked(hovered.tool->material, ~0u, linked, false);
    } else if (const Command* newest = history.last();
               newest && newest == pressMaterialCommand && newest->kind == CommandMaterialObjects::Kind) {
        // Only the command this press pushed: a step pushed since (a shortcut) is not the press's.
        for (Tool* target : static_cast<const CommandMaterialObjects*>(newest)->objects)
            matchMaterial(target->material, hovered.tool->material);
    }
    if (code == ActionMatchMaterialShader && hovered.tool != picked && picked->isOrdinary()
        && hovered.tool->isOrdinary())
        picked->objectShader = hovered.tool->objectShader;
}

} // namespace tav
