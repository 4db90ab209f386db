// The release step of the view's object actions: the object menu, the dispatch of the pending
// action by its code, the small actions finished here, the end of a sculpt stroke and the return to
// idle.

#include "OpenGL/ViewActions/ViewActions.h"

#include "Communicate.h"
#include "Math/Matrix3.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActionHandlers.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tav {

Tool* drawTool = nullptr;
int32_t actionMode = ActionSticky;

namespace {

constexpr size_t LeftButton = 0;
constexpr size_t RightButton = 2;

bool anyButtonWentUp() { return pointerState.wentUp(0) || pointerState.wentUp(1) || pointerState.wentUp(2); }

bool popupOpen() { return menuOpen || openPopupCount() > 0; }

bool gestureHoldsDrawing(const Assemblor& gesture) { return !gesture.picks.empty() || !gesture.strokes.empty(); }

int32_t pickId(const ViewPick& pick) { return pick.objectItemsElement[0]; }

// A right release while navigating: the menu of the object under the pointer. False when the
// release belongs to a drawing instead.
bool openObjectMenu(GLView& view)
{
    ActStruct& actions = ActStruct::instance();
    if (actions.selected == ActionDraw && gestureHoldsDrawing(view.gesture))
        return false;
    pointerState.settle();
    ViewPick picked;
    view.pick(picked, PickObject, nullptr);
    actions.current = ActionIdle;
    view.interacting = 0;
    if (picked.hit && picked.tool) {
        menuOpen = true;
        menuPick = picked;
        emit Communicate::instance().openMenu(picked.tool, true);
    }
    view.resetInteraction();
    view.clearPick();
    actions.current = actions.selected;
    view.processKeyState();
    return true;
}

// The end of a drag of the transform actions: a drag that moved nothing leaves no step, a moved
// SDF component records the primitive as it was at the press, and a placement waiting for its link
// joins the ring.
void finishTransformDrag(GLView& view, Tool& pressed)
{
    if (pressed.isPhysicsActive()) {
        RigidBody::endDrag();
    } else {
        const int32_t item = splitPackedId(view.currentPick.handle)[1];
        const bool sdfItem = item != 0 && pressed.isSDFTool();
        History& history = History::instance();
        if (!view.dragMoved && !sdfItem) {
            // Only the press's transform step goes: a step that replaced it meanwhile stays.
            if (history.last() && history.last()->kind == CommandTransformObjects::Kind)
                history.dropLastCommand();
        } else if (view.dragMoved && sdfItem) {
            history.pushCommand(new CommandSDFSaveOld(static_cast<SDFTool*>(&pressed), view.sdfParameterBackup));
        }
        if (view.linkSource && view.computeToolOptionFlag())
            view.linkSource->link(&pressed);
    }
    view.linkSource = nullptr;
    returnToIdle();
}

// The axis constraint along the released pick's normal (negated with counter), in the pressed
// object's frame: the normal through the inverse of its pivot followed by its instance placement.
void constrainAlongNormal(GLView& view, Tool& pressed, bool rotation, bool counter)
{
    releasedObject(view);
    dvec3 normal = view.secondPick.normal;
    if (counter)
        normal = -normal;
    mat34 frame = pressed.pivot;
    mat34MulAssign(frame, view.currentPick.instanceTransform);
    const dmat3 linear = frame.linear();
    const dvec3 axis = isInvertible(linear) ? normalizedVec3d(transformVector(dmat3Inverse(linear), normal)) : dvec3();
    if (!(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z)) || dot(axis, axis) == 0.0) {
        Communicate::instance().log("The object's frame gives the constraint no axis", Communicate::Warning);
        returnToIdle();
        return;
    }
    const bool linked = view.computeToolOptionFlag();
    History& history = History::instance();
    if (rotation) {
        history.pushCommand(std::make_unique<CommandConstrainRotationObjects>(pickId(view.currentPick), linked, false));
        pressed.rotationConstraint = vec3(axis);
    } else {
        history.pushCommand(
            std::make_unique<CommandConstrainTranslationObjects>(pickId(view.currentPick), linked, false));
        pressed.translationConstraint = vec3(axis);
    }
    returnToIdle();
}

// The small actions finished here; false for a code they do not cover.
bool finishSmallAction(GLView& view, int32_t code, bool release)
{
    History& history = History::instance();
    if (code == ActionBase) {
        view.chainTools.clear();
        view.chainTransforms.clear();
        return true;
    }
    const bool transformCode =
        (code >= ActionObjectMove && code <= ActionObjectScale) || (code >= ActionRotateScale && code <= ActionScaleZ);
    const bool smallCode = transformCode || code == ActionDrawPickSection || code == ActionDrawPickItem
        || code == ActionDetachComponent || code == ActionRotationMultiplier || code == ActionMatchShader
        || code == ActionLink || code == ActionUnlink
        || (code >= ActionConstrainRotation && code <= ActionRemoveTranslationConstraint) || code == ActionOrientation
        || code == ActionSetParent;
    if (!smallCode)
        return false;
    if (!release)
        return true;
    if (code == ActionDrawPickSection || code == ActionDrawPickItem || code == ActionDetachComponent) {
        releasedObject(view);
        if (code != ActionDetachComponent)
            returnToIdle();
        return true;
    }
    Tool* pressed = pressedObject(view);
    if (!pressed) {
        returnToIdle();
        return true;
    }
    if (transformCode) {
        if (view.currentPick.hit)
            finishTransformDrag(view, *pressed);
        return true;
    }
    const bool rightHeld = pointerState.held(RightButton);
    switch (code) {
    case ActionRotationMultiplier:
        if (rightHeld)
            return true;
        history.pushCommand(std::make_unique<CommandRotationMultiplierObjects>(pickId(view.currentPick),
                                                                               view.computeToolOptionFlag(), false));
        emit Communicate::instance().changeRotationMultiplierObjects(pressed->rotationMultiplier);
        break;
    case ActionMatchShader: {
        Tool* released = releasedObject(view);
        if (released && released != pressed && pressed->isOrdinary() && released->isOrdinary())
            pressed->objectShader = released->objectShader;
        view.interacting = 0;
        break;
    }
    case ActionLink: {
        Tool* released = releasedObject(view);
        // Tool::link refuses two members of one ring, whose exchanged successors would split it.
        if (released && pickId(view.secondPick) != pickId(view.currentPick))
            pressed->link(released);
        break;
    }
    case ActionUnlink:
        if (view.currentPick.hit)
            pressed->unlink(false);
        break;
    case ActionConstrainRotation:
    case ActionCounterConstrainRotation:
        constrainAlongNormal(view, *pressed, true, code == ActionCounterConstrainRotation);
        return true;
    case ActionConstrainTranslation:
    case ActionCounterConstrainTranslation:
        constrainAlongNormal(view, *pressed, false, code == ActionCounterConstrainTranslation);
        return true;
    case ActionRemoveRotationConstraint:
        history.pushCommand(std::make_unique<CommandConstrainRotationObjects>(pickId(view.currentPick),
                                                                              view.computeToolOptionFlag(), false));
        pressed->rotationConstraint = vec3();
        break;
    case ActionRemoveTranslationConstraint:
        history.pushCommand(std::make_unique<CommandConstrainTranslationObjects>(pickId(view.currentPick),
                                                                                 view.computeToolOptionFlag(), false));
        pressed->translationConstraint = vec3();
        break;
    case ActionOrientation: {
        if (rightHeld)
            return true;
        const bool facing = (pressed->flags & Tool::FlagCameraFacing) == 0x80;
        pressed->setModeBitsLinked(facing ? 0 : 0x80, view.computeToolOptionFlag(), false);
        break;
    }
    case ActionSetParent: {
        Tool* released = releasedObject(view);
        // Over nothing, or over itself, the object goes to the top of the scene.
        Scene::instance().changeParent(pressed, released == pressed ? nullptr : released);
        break;
    }
    default: break;
    }
    returnToIdle();
    return true;
}

void dispatchObjectAction(GLView& view, bool release, InsertedObjects& inserted)
{
    const int32_t code = ActStruct::instance().current;
    if (finishSmallAction(view, code, release))
        return;
    if (code >= ActionVoxUnion && code <= ActionPlaceCenterCSGClip)
        finishBooleanAction(view, code, release, inserted);
    else if (code == ActionInsertChooseTarget || code == ActionCaptureMesh || code == ActionCaptureAlpha
             || code == ActionDuplicate || code == ActionDistributeOnSurface || code >= ActionRemoveCollision)
        finishDuplicateAction(view, code, release);
    else if (code == ActionInsert || (code >= ActionPlaceCenter && code <= ActionDrawPickAxisFromHierarchy))
        finishInsertAction(view, code, release, inserted);
    else if (code == ActionObjectMirror || code == ActionObjectCopyMirror || code == ActionAlign
             || (code >= ActionMatchObjectsTransform && code <= ActionMatchPivotsScale))
        finishMatchAction(view, code, release);
    else if (code == ActionPick)
        finishPickAction(view, release);
}

// The release of a sculpt stroke: each sculptor takes its copy's last pick as its end point, and
// the pressed object's element gets the strokes once more; then they go. PickMaterial only takes
// the hovered material.
void finishSculptStroke(GLView& view)
{
    if (ActStruct::instance().current == ActionPickMaterial) {
        view.brushMaterial = materialUnderPick(view.secondPick);
        return;
    }
    PathPoint point;
    for (size_t i = 0; i < view.strokeState.size() && i < view.componentPicks.size(); ++i)
        view.strokeState[i]->appendPathPoint(view.componentPicks[i].toPathPoint(point));
    if (Tool* pressed = view.currentPick.tool)
        pressed->applyStroke(view.strokeState);
    view.releaseSculptors();
}

// Back to the selected action once every button is up; with the Sticky mode the running
// interaction outlives the release while the first button is held.
void resetAfterAction(GLView& view)
{
    ActStruct& actions = ActStruct::instance();
    const int32_t code = actions.current;
    if (actionMode == ActionSticky) {
        if (pointerState.held(LeftButton))
            return;
        const bool placesOnRelease = code == ActionInsert || code == ActionMultiply || code == ActionInsertVoxAdd
            || code == ActionInsertVoxSub || (code >= ActionInsertCSGAdd && code <= ActionInsertCSGClip);
        if (placesOnRelease)
            view.resetInteraction();
    }
    if (pointerState.held(LeftButton) || pointerState.held(RightButton))
        return;
    if (actions.current == ActionDraw)
        return;
    const bool drawingWaits =
        actions.selected == ActionDraw && actions.current == ActionNavigate && gestureHoldsDrawing(view.gesture);
    if (!drawingWaits) {
        // A drawing's later steps outlive the reset.
        const uint8_t step = view.interacting;
        view.resetInteraction();
        if (step >= 2)
            view.interacting = step;
    }
    actions.current = actions.selected;
    view.processKeyState();
}

} // namespace

void runViewAction(GLView& view, bool forced)
{
    if (!forced && !(anyButtonWentUp() && view.isMouseInside()))
        return;
    if (popupOpen())
        return;
    ActStruct& actions = ActStruct::instance();
    const bool rightReleased = pointerState.wentUp(RightButton);
    if (rightReleased && !view.dragStarted && actions.selected <= LAST_ELEMENT_ACTION && view.componentDrag)
        componentAnchor.reset();
    if (!actionsBlocked && actions.current == ActionNavigate && rightReleased && !view.dragStarted
        && openObjectMenu(view))
        return;

    const bool release = forced || pointerState.wentUp(LeftButton);
    InsertedObjects inserted;
    if (view.interacting) {
        const int32_t group = actions.actionGroup();
        if (group == GroupAssemble)
            dispatchObjectAction(view, release, inserted);
        else if (group == GroupSculpt && release && view.currentPick.hit)
            finishSculptStroke(view);
    }
    combineInsertedObjects(view, inserted);
    resetAfterAction(view);
}

void appendPickToGesture(Assemblor& gesture, const ViewPick& pick, bool click)
{
    if (click) {
        gesture.picks.push_back(pick);
        return;
    }
    // A sample with no stroke to run on starts one.
    if (gesture.strokes.empty()) {
        gesture.beginStroke(pick);
        return;
    }
    gesture.move();
    AStroke& stroke = gesture.strokes.back();
    stroke.move();
    stroke.picks.push_back(pick);
    ++gesture.sampleCount;
}

void returnToIdle() { ActStruct::instance().current = ActionIdle; }

Tool* pressedObject(const GLView& view)
{
    const ViewPick& press = view.currentPick;
    return press.isUsable() ? press.tool : nullptr;
}

Tool* releasedObject(GLView& view)
{
    view.pick(view.secondPick, PickObject, nullptr);
    return view.secondPick.hit ? view.secondPick.tool : nullptr;
}

} // namespace tav
