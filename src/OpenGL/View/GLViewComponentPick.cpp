// The component pick of the sculpt and erase actions: the surface point under the brush, the
// element's frame there and one pick per symmetry copy, each with its own position, normal and
// mirror sign, and with the map into the element's own coordinates as its stroke transform.

#include "OpenGL/View/GLView.h"

#include "Math/DirectionFrames.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

namespace {

// Swept shapes (revolutions, tubes, solid tubes) are edited in the frame of the picked section.
bool isSweptComponentElement(const Element* element)
{
    const int kind = element->Type();
    return kind == ElementKindRevoluton || kind == ElementKindTube || kind == ElementKindSolidTube;
}

// Strokes that follow the pick level: the stamps, relax, twist, flatten, the gradients and the
// three unnamed codes 33, 34 and 39.
bool followsPickLevel(int32_t action)
{
    switch (action) {
    case ActionAddStampCenter:
    case ActionSubStampCenter:
    case ActionAddStampEnds:
    case ActionSubStampEnds:
    case ActionRelax:
    case 33:
    case 34:
    case ActionTwist:
    case ActionFlatten:
    case 39:
    case ActionGradient:
    case ActionGradientErase:
    case ActionGradientEraseAll: return true;
    default: return false;
    }
}

// The strokes that pick again on the surface.
constexpr int32_t FIRST_SURFACE_STROKE = ActionChisel;
constexpr int32_t LAST_SURFACE_STROKE = ActionEraseFeature;

} // namespace

int32_t GLView::strokePickKind(int32_t action, int32_t level)
{
    if (action < FIRST_SURFACE_STROKE || action > LAST_SURFACE_STROKE || followsPickLevel(action))
        return level;
    if (action == ActionDeform || action == ActionDeformVolume)
        return level == WorldFrame ? PickFreeDrag : level;
    return PickObject;
}

void GLView::pickComponent(bool fresh)
{
    if (!fresh) {
        const Tool* tool = currentPick.tool;
        if (!currentPick.hit || !tool || !tool->element())
            return;
        pick(secondPick, strokePickKind(ActStruct::instance().current, pickLevel()), &secondPick);
        if (!secondPick.isUsable())
            return;
        // The gizmo moves with the stroke: from where it began by as far as the stroke went.
        const dvec3 at = currentPick.position + (secondPick.position - currentPick.position);
        gizmoFrame = toMat34(basisFromAxis(secondPick.normal), at);
        buildComponentPicks(secondPick);
        return;
    }
    refreshCameraRotationCopy();
    pick(currentPick, PickObject, nullptr);
    dvec3 point = currentPick.position;
    pivotFrame = pivotFrameInverse = componentFrame = mat34();
    if (const Tool* tool = currentPick.tool) {
        // The pick's instance places the tool: its element space is relative to the instance.
        pivotFrame = composeTransforms(composeTransforms(tool->elementWorldTransform(), currentPick.instanceTransform),
                                       worldAdjustment);
        pivotFrameInverse = mat34InverseOrIdentity(pivotFrame);
        point = transformPoint(pivotFrameInverse, currentPick.position);
        Element* element = tool->element();
        // A swept shape's pick carries its axis segment as the face, its section segment as the sub-face.
        const mat34 elementFrame = element
            ? element->inverseScaleMatrix(point, currentPick.componentPatchFace[2], currentPick.subFace)
            : mat34();
        componentFrame = composeTransforms(
            composeTransforms(composeTransforms(elementFrame, tool->localMatrix()), currentPick.instanceTransform),
            worldAdjustment);
        if (element && isSweptComponentElement(element))
            pivotFrameInverse = mat34InverseOrIdentity(componentFrame);
    }
    const dmat3 rotation = gizmoUsesCamera ? cameraRotationCopyInverse : basisFromAxis(currentPick.normal);
    gizmoFrame = toMat34(rotation, transformPoint(pivotFrame, point));
    buildComponentPicks(currentPick);
    secondPick = currentPick;
}

void GLView::buildComponentPicks(const ViewPick& pick)
{
    buildSymmetryTransforms(gizmoFrame, componentFrame, symmetrySettings(), symmetryTransforms, snapToSymmetry != 0);
    resizePickVector(componentPicks, symmetryTransforms.size());
    for (size_t i = 0; i < symmetryTransforms.size(); ++i) {
        const mat34& copy = symmetryTransforms[i];
        ViewPick& entry = componentPicks[i];
        entry = pick;
        entry.normal = normalizedVec3d(copy.axis(2));
        entry.position = copy.translation();
        entry.mirrorSign = dmat3Determinant(copy.linear()) < 0.0 ? -1 : 1;
        // Every copy lies on the same element, whose brushes work in its own coordinates.
        entry.spareTransforms = {pivotFrameInverse, mat34()};
    }
}

} // namespace tav
