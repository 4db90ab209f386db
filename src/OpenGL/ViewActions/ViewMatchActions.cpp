// The mirror, align and transform-matching actions of the view, finished at the release: the
// pressed object's pivot (or transform) changes by a matrix taken from a second pick, which the
// press's transform step, or the one pushed here, records.

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Math/Reflection.h"
#include "Math/Rotation.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/ToolTree/Tool.h"

#include <cmath>
#include <memory>

namespace tav {

namespace {

void pushTransformStep(GLView& view)
{
    History::instance().pushCommand(std::make_unique<CommandTransformObjects>(
        view.currentPick.objectItemsElement[0], view.computeToolOptionFlag(), false, view.pickLevel() == 0));
}

// 113 and 122: the pressed object mirrored about a plane, through the pressed point normal to the
// line towards the released point, or through a grabbed handle or control point along its vector.
// Applied in the object's pivot frame: to the pivot, or to the transform while the tool's own axes
// are moved. An object's item values say nothing about a grabbed component.
void mirrorPressedObject(GLView& view, Tool& S)
{
    // The press copied its pick into the second pick; the hover has dragged the current one since.
    const ViewPick press = view.secondPick;
    const ViewPick& second = view.pick(view.secondPick, view.pickLevel(), &press);
    if (!second.isUsable()) {
        returnToIdle();
        return;
    }
    const bool component = second.handle != 0;
    const dvec3 point = component ? second.position : press.position;
    const dvec3 normal = component ? second.normal : second.position - press.position;
    const mat34 W = composeTransforms(S.pivot, press.instanceTransform);
    const mat34 M = composeTransforms(composeTransforms(W, mirrorAboutPlane(normal, point)), mat34InverseOrIdentity(W));
    const bool linked = view.computeToolOptionFlag();
    if (view.transformMode == TransformAlongAxes)
        S.multiplyTransform(M, linked);
    else
        S.multiplyPivot(M, linked);
    if (view.linkSource && linked)
        view.linkSource->link(&S);
    view.linkSource = nullptr;
    returnToIdle();
}

// 146: the pressed object turned in its own frame so that the pressed surface's normal points
// along the released surface's. The step is recorded even when the release hits nothing.
void alignPressedObject(GLView& view, Tool& S)
{
    Tool* released = releasedObject(view);
    pushTransformStep(view);
    if (released) {
        const mat34 L = S.localMatrix();
        const mat34 W = composeTransforms(L, view.currentPick.instanceTransform);
        const dmat3 A = isInvertible(W.linear()) ? dmat3Inverse(W.linear()) : dmat3();
        const vec3 from(transformVector(A, view.currentPick.normal));
        const vec3 to(transformVector(A, view.secondPick.normal));
        const dmat3 R = rotationBetweenVectors(dvec3(from), dvec3(to));
        S.pivot = composeTransforms(transformTimesMatrix3(mat34InverseOrIdentity(S.transform), R), L);
    }
    returnToIdle();
}

double cubeRootOfDeterminant(const mat34& M) { return std::cbrt(std::fabs(dmat3Determinant(M.linear()))); }

bool matchesPivots(int32_t code) { return code >= ActionMatchPivotsTransform; }

// The part of a transform each match takes: all of it, its position, its frame or its scale (the
// frame and scale matches share the position-free part).
enum class MatchedPart { Whole, Position, Frame, Scale };

MatchedPart matchedPart(int32_t code)
{
    const int32_t k = (code - ActionMatchObjectsTransform) % 4;
    return k == 0 ? MatchedPart::Whole
        : k == 1  ? MatchedPart::Position
        : k == 2  ? MatchedPart::Frame
                  : MatchedPart::Scale;
}

mat34 positionOnly(const mat34& M) { return translationTransform(M.translation()); }
mat34 linearOnly(const mat34& M) { return toMat34(M.linear()); }

// 151 … 158 on the pressed object itself: the part of its transform moves into its pivot, its
// placement kept.
void matchWithItself(GLView& view, Tool& S, MatchedPart part)
{
    const mat34 moved = part == MatchedPart::Whole ? S.transform
        : part == MatchedPart::Position            ? positionOnly(S.transform)
                                                   : linearOnly(S.transform);
    S.transformPivotKeepPlacement(moved, view.computeToolOptionFlag());
}

// 151 … 158 onto another object T: the part of the map from S's pivot frame to T's. A frame or
// scale of a degenerate pivot frame has no such part, and S stays as it is.
void matchWithOther(GLView& view, Tool& S, Tool& T, int32_t code)
{
    const mat34 A = composeTransforms(S.pivot, S.adjustMatrix(view.currentPick.instanceTransform));
    const mat34 B = composeTransforms(T.pivot, T.adjustMatrix(view.secondPick.instanceTransform));
    if (!isInvertible(A.linear()))
        return;
    const mat34 C = composeTransforms(B, mat34Inverse(A));
    mat34 M;
    switch (matchedPart(code)) {
    case MatchedPart::Whole: M = C; break;
    case MatchedPart::Position: M = positionOnly(C); break;
    case MatchedPart::Frame: {
        const double scale = cubeRootOfDeterminant(C);
        if (!(scale > 0.0))
            return;
        M = toMat34(scaledMatrix(C.linear(), 1.0 / scale));
        break;
    }
    case MatchedPart::Scale: {
        const double scale = cubeRootOfDeterminant(B);
        if (!(scale > 0.0))
            return;
        M = diagonalTransform(scale / cubeRootOfDeterminant(A), dvec3());
        break;
    }
    }
    const bool linked = view.computeToolOptionFlag();
    if (matchesPivots(code))
        S.transformPivotKeepPlacement(M, linked);
    else
        S.multiplyPivot(M, linked);
}

void matchPressedObject(GLView& view, Tool& S, int32_t code)
{
    Tool* T = releasedObject(view);
    if (!T) {
        returnToIdle();
        return;
    }
    pushTransformStep(view);
    if (view.secondPick.objectItemsElement[0] == view.currentPick.objectItemsElement[0])
        matchWithItself(view, S, matchedPart(code));
    else
        matchWithOther(view, S, *T, code);
    returnToIdle();
}

} // namespace

void finishMatchAction(GLView& view, int32_t code, bool release)
{
    if (!release)
        return;
    Tool* S = pressedObject(view);
    if (!S) {
        returnToIdle();
        return;
    }
    if (code == ActionObjectMirror || code == ActionObjectCopyMirror)
        mirrorPressedObject(view, *S);
    else if (code == ActionAlign)
        alignPressedObject(view, *S);
    else
        matchPressedObject(view, *S, code);
}

} // namespace tav
