#include "OpenGL/ViewActions/ActionVariants.h"

#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"

#include <cstddef>

namespace tav {

namespace {

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Creation modes whose objects are drawn as strokes, so that placing one draws.
bool isStrokeDrawnMode(int32_t mode)
{
    return mode == 13 || inRange(mode, 22, 24) || mode == 26 || mode == 28 || inRange(mode, 32, 35) || mode == 37
        || mode == 38 || inRange(mode, 42, 45);
}

// The code an insertion or the draw action stands for: the draw action when the creation mode
// draws, else the last code of the tool set.
int32_t placementCode(const ActionVariantInput& in)
{
    return isStrokeDrawnMode(in.creationMode) ? int32_t(ActionDraw) : in.lastTool;
}

// The draw action's digit variants: 2 picks an axis, 3 an item or a section by the creation mode,
// 1 smooths, 4 picks the axis from the hierarchy. False when no digit is held.
bool applyDrawDigit(const ActionVariantInput& in, ActionVariant& out)
{
    const int32_t mode = in.creationMode;
    if (in.digits[2]) {
        out.current = ActionDrawPickAxis;
    } else if (in.digits[3]) {
        if (inRange(mode, 29, 35) || inRange(mode, 37, 45))
            out.current = ActionDrawPickItem;
        else if (inRange(mode, 10, 12) || mode == 23 || inRange(mode, 25, 28))
            out.current = ActionDrawPickSection;
    } else if (in.digits[1]) {
        out.current = ActionSmooth;
        out.selectionLevel = SelectComponent;
    } else if (in.digits[4]) {
        out.current = ActionDrawPickAxisFromHierarchy;
    } else {
        return false;
    }
    return true;
}

// The first digit of 1, 2 and 3 held chooses among three codes; none keeps `otherwise`.
int32_t byDigit(const ActionVariantInput& in, int32_t one, int32_t two, int32_t three, int32_t otherwise)
{
    if (in.digits[1])
        return one;
    if (in.digits[2])
        return two;
    if (in.digits[3])
        return three;
    return otherwise;
}

// The Ctrl forms of the object transforms, marked as such.
void chooseCtrlVariant(ActionVariant& out, int32_t code)
{
    out.current = code;
    out.ctrlVariant = true;
}

// The selected code replaced by its variant for the keys, first of the transform and boolean
// families; answers the code the later rules go on from.
int32_t applyTransformVariants(const ActionVariantInput& in, ActionVariant& out)
{
    int32_t s = in.selected;
    const bool ctrl = in.ctrl;
    switch (s) {
    case ActionInsert:
    case ActionPlaceCenter:
    case ActionPlaceEnds:
    case ActionInsertPaint: s = out.current = placementCode(in); break;
    case ActionDraw:
        s = placementCode(in);
        if (!applyDrawDigit(in, out))
            out.current = s;
        break;
    case ActionCaptureMesh: out.current = ctrl ? ActionCaptureAlpha : s; break;
    case ActionCaptureAlpha: out.current = ctrl ? ActionCaptureMesh : s; break;
    case ActionPose:
        if (ctrl)
            chooseCtrlVariant(out, ActionCopyPose);
        else
            out.current = byDigit(in, ActionObjectMove, ActionObjectRotate, ActionObjectScale, s);
        break;
    case ActionObjectMove:
        if (ctrl)
            chooseCtrlVariant(out, ActionObjectCopyMove);
        else if (in.shift)
            out.current = ActionDuplicate;
        else
            out.current = byDigit(in, ActionPose, ActionObjectRotate, ActionObjectScale, s);
        break;
    case ActionObjectRotate:
        if (ctrl)
            chooseCtrlVariant(out, ActionObjectCopyRotate);
        else
            out.current = byDigit(in, ActionObjectMove, ActionObjectScale, ActionRotationMultiplier, s);
        break;
    case ActionObjectScale:
        if (ctrl)
            chooseCtrlVariant(out, ActionObjectCopyScale);
        else
            // 3: the scale's counterpart of the rotation multiplier, a code without a name.
            out.current = byDigit(in, ActionObjectMove, ActionObjectRotate, 126, s);
        break;
    case ActionObjectMirror:
        if (ctrl)
            chooseCtrlVariant(out, ActionObjectCopyMirror);
        else
            out.current = s;
        break;
    case ActionRotateScale:
        if (ctrl)
            chooseCtrlVariant(out, ActionCopyRotateScale);
        else
            out.current = s;
        break;
    case ActionAlign: out.current = in.digits[1] ? ActionCounterAlign : s; break;
    case ActionCounterAlign: out.current = in.digits[1] ? ActionAlign : s; break;
    default:
        // The voxel booleans and the mesh booleans are each other's Ctrl forms.
        if (inRange(s, 166, 168))
            out.current = ctrl ? s + 9 : s;
        else if (inRange(s, 175, 177))
            out.current = ctrl ? s - 9 : s;
        break;
    }
    return s;
}

// The placements and the draw action by the object at hand: without one (or with a gear in the
// Tool box) Shift moves, poses, turns or scales and the draw keeps its variants; a bone offers its
// split and its scale; a spline its point insertion.
void applyPlacementKeys(const ActionVariantInput& in, int32_t s, ActionVariant& out)
{
    const bool ctrl = in.ctrl, shift = in.shift;
    switch (in.toolBoxGear ? VariantObject::None : in.currentObject) {
    case VariantObject::None:
        if (ctrl && shift) {
            out.current = ActionDuplicate;
        } else if (shift) {
            out.current = byDigit(in, ActionPose, ActionObjectRotate, ActionObjectScale, ActionObjectMove);
        } else if (s == ActionDraw) {
            out.spaceHeld = in.space;
            if (!applyDrawDigit(in, out))
                out.current = s;
        } else {
            out.current = s;
        }
        break;
    case VariantObject::Bone:
        if (ctrl)
            out.current = shift ? int32_t(ActionObjectScale) : int32_t(ActionSplitBone);
        else if (shift)
            out.current = byDigit(in, ActionPose, ActionObjectRotate, ActionObjectScale, ActionObjectMove);
        else
            out.current = s;
        break;
    case VariantObject::Spline: out.current = ctrl ? ActionObjectInsertPoint : s; break;
    case VariantObject::Other: break;
    }
}

// The material, link, constraint, matching and collision families.
void applyFamilyVariants(const ActionVariantInput& in, int32_t s, ActionVariant& out)
{
    const bool ctrl = in.ctrl, shift = in.shift;
    switch (s) {
    case ActionMatchMaterial: out.current = shift ? ActionMatchMaterialShader : ctrl ? ActionMatchShader : s; break;
    case ActionLink: out.current = ctrl ? ActionUnlink : s; break;
    case ActionUnlink: out.current = ctrl ? ActionLink : s; break;
    case ActionConstrainRotation:
        out.current = ctrl ? ActionCounterConstrainRotation : shift ? ActionRemoveRotationConstraint : s;
        break;
    case ActionConstrainTranslation:
        out.current = ctrl ? ActionCounterConstrainTranslation : shift ? ActionRemoveTranslationConstraint : s;
        break;
    case ActionMatchObjectsTransform:
        out.current = ctrl
            ? byDigit(in, ActionMatchPivotsPosition, ActionMatchPivotsFrame, ActionMatchPivotsScale,
                      ActionMatchPivotsTransform)
            : byDigit(in, ActionMatchObjectsPosition, ActionMatchObjectsFrame, ActionMatchObjectsScale, s);
        break;
    case ActionSpeed: out.current = ctrl ? ActionDelay : s; break;
    case ActionRemoveCollision:
        out.current = ctrl && shift ? ActionAddAllCollisions
            : ctrl                  ? ActionAddCollision
            : shift                 ? ActionRemoveAllCollisions
                                    : s;
        break;
    case ActionAddCollision:
        out.current = ctrl && shift ? ActionRemoveAllCollisions
            : ctrl                  ? ActionRemoveCollision
            : shift                 ? ActionAddAllCollisions
                                    : s;
        break;
    default: break;
    }
}

// The placements' boolean forms by the digit held: by voxels 1 or 2, by mesh booleans 1 to 5.
void applyBooleanPlacement(const ActionVariantInput& in, int32_t s, ActionVariant& out)
{
    const int32_t c = out.current;
    if (c != ActionInsert && c != ActionPlaceCenter && c != ActionPlaceEnds)
        return;
    if (in.alternateAddMode == 1) {
        const int32_t first = c == ActionInsert ? 169 : c == ActionPlaceCenter ? 173 : 171;
        out.current = in.digits[1] ? first + 1 : in.digits[2] ? first : s;
        return;
    }
    const int32_t first = c == ActionInsert ? 182 : c == ActionPlaceCenter ? 192 : 187;
    constexpr std::array<int, 5> DIGIT_ORDER = {2, 1, 3, 4, 5};
    out.current = s;
    for (size_t i = 0; i < DIGIT_ORDER.size(); ++i)
        if (in.digits[size_t(DIGIT_ORDER[i])]) {
            out.current = first + int32_t(i);
            break;
        }
}

void applyObjectVariants(const ActionVariantInput& in, ActionVariant& out)
{
    if (!in.digits[1] && out.current <= LAST_ELEMENT_ACTION)
        out.current = in.selected;
    const int32_t s = applyTransformVariants(in, out);
    if (s == ActionInsert || inRange(s, ActionPlaceCenter, ActionInsertPaint) || s == ActionDraw)
        applyPlacementKeys(in, s, out);
    else
        applyFamilyVariants(in, s, out);
    applyBooleanPlacement(in, s, out);
    // A constraint is placed between two objects, a two-ended tool by its ends.
    if (out.current == ActionInsert) {
        if (in.toolBoxConstraint)
            out.current = ActionInsertChooseTarget;
        else if (in.toolBoxBiTool)
            out.current = ActionPlaceEnds;
    }
}

// The Ctrl forms of the sculpt and paint brushes: the inverse brush or its pair.
int32_t ctrlBrushVariant(int32_t s)
{
    if (inRange(s, 0, 2))
        return s + 4;
    if (inRange(s, 16, 29))
        return s % 2 == 0 ? s + 1 : s - 1;
    if (s == 35 || s == 36)
        return s == 35 ? 36 : 35;
    if (inRange(s, 40, 42))
        return s + 3;
    return s;
}

// The Shift forms: scale and directional scale swap, the two ridge brushes flatten, the pinch
// pair swaps, anything else smooths.
int32_t shiftBrushVariant(int32_t s)
{
    switch (s) {
    case 2: return 8;
    case 8: return 2;
    case 40:
    case 41: return 32;
    case 42: return 49;
    case 54: return 55;
    case 55: return 54;
    default: return ActionSmooth;
    }
}

void applyElementVariants(const ActionVariantInput& in, ActionVariant& out)
{
    if (in.buttonDown)
        return;
    const int32_t s = in.selected;
    const auto restoreSelected = [&] {
        out.current = s;
        out.selectionLevel = SelectElement;
    };
    const int32_t picked = in.pickedElementKind;
    if (s == ActionCutPlane
        && (picked == ElementKindRevoluton || picked == ElementKindTube || picked == ElementKindSolidTube)) {
        if (in.ctrl) {
            out.current = ActionPlacePoint;
            out.selectionLevel = SelectPatch;
        } else {
            restoreSelected();
        }
    } else if (in.ctrl && in.shift) {
        if (inRange(s, 40, 42))
            out.current = s + 6;
    } else if (in.shift) {
        out.current = shiftBrushVariant(s);
    } else if (!in.ctrl) {
        restoreSelected();
    } else {
        out.current = ctrlBrushVariant(s);
    }
}

} // namespace

ActionVariant actionVariant(const ActionVariantInput& in, ActionVariant state)
{
    if (isObjectAction(in.selected))
        applyObjectVariants(in, state);
    else if (in.selected <= LAST_ELEMENT_ACTION)
        applyElementVariants(in, state);
    return state;
}

} // namespace tav
