// The view's press step, its delete of objects and of picked components, and the tool chain of
// the view actions.

#include "OpenGL/View/GLView.h"

#include "Math/DirectionFrames.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>
#include <vector>

namespace tav {

namespace {

// The action code and option of the erase strokes of a delete type.
struct EraseStroke {
    int32_t action;
    int32_t option;
};

EraseStroke eraseStrokeOfDeleteType(int32_t type)
{
    switch (type) {
    case ErasePatches: return {ActionErasePatch, 1};
    case EraseFeatures: return {ActionEraseFeature, 3};
    default: return {ActionEraseComponent, 3};
    }
}

// The erase stroke of one component pick: begun on the pick's path point, which it holds twice, and
// ended.
void fillEraseSculptor(Sculptor& sculptor, const ViewPick& pick, const EraseStroke& erase, int32_t strokeSetting)
{
    sculptor.action = erase.action;
    sculptor.option = erase.option;
    sculptor.pickFlags = pick.pickFlags;
    sculptor.strokeSetting = uint8_t(strokeSetting);
    PathPoint point;
    pick.toPathPoint(point);
    sculptor.begin();
    sculptor.appendPathPoint(point);
    sculptor.viewDirection = pick.strokeViewDirection();
    sculptor.end();
    sculptor.appendPathPoint(point);
}

} // namespace

bool GLView::deleteSelected(Tool* tool, int32_t type)
{
    clearPick();
    const bool wholeObject = type == DeleteWholeObject || type == DeleteKeepingChildren;
    // Every erase needs an element, whatever its type number.
    if (!tool || (!wholeObject && !tool->element()))
        return false;
    if (type == DeleteWholeObject) {
        deleteObjectWithHistory(tool);
        return true;
    }
    if (type == DeleteKeepingChildren) {
        deleteOrUngroup(tool);
        return true;
    }
    pickComponent(true);
    const EraseStroke erase = eraseStrokeOfDeleteType(type);
    // The tool's element sees the sculptors only during the call; they go with it.
    std::vector<Sculptor> sculptors(componentPicks.size());
    std::deque<Sculptor*> strokes;
    for (size_t i = 0; i < componentPicks.size(); ++i) {
        fillEraseSculptor(sculptors[i], componentPicks[i], erase, defaultStrokeSetting);
        strokes.push_back(&sculptors[i]);
    }
    tool->applyStroke(strokes);
    return true;
}

namespace {

// The codes whose press only needs a usable pick; the drag and the release place the objects.
bool placesAtRelease(int32_t code)
{
    switch (code) {
    case ActionInsertChooseTarget:
    case ActionPlaceCenter:
    case ActionPlaceEnds:
    case ActionInsertPaint:
    case ActionDistributeOnSurface: return true;
    default:
        return (code >= ActionInsertVoxAdd && code <= ActionPlaceCenterVoxSub)
            || (code >= ActionInsertCSGAdd && code <= ActionPlaceCenterCSGClip);
    }
}

// The codes that pick their target at the press and act at the release: rotation multiplier, link,
// unlink, the constraints, align, the two-object matches, set parent and the collision pairs.
bool actsAtRelease(int32_t code)
{
    return code == 124 || code == ActionRotationMultiplier || code == ActionLink || code == ActionUnlink
        || (code >= ActionConstrainRotation && code <= ActionAlign)
        || (code >= ActionMatchObjectsTransform && code <= ActionMatchPivotsScale) || code == ActionSetParent
        || code == ActionRemoveCollision || code == ActionAddCollision;
}

// The codes a hit starts and the release completes: match shader, duplicate, the voxel and mesh
// Booleans.
bool completesAtRelease(int32_t code)
{
    return code == ActionMatchShader || code == ActionDuplicate
        || (code >= ActionVoxUnion && code <= ActionVoxSubtraction)
        || (code >= ActionCSGUnion && code <= ActionCSGSplit);
}

// The codes that copy the press pick on a hit: the draw-pick actions, the picks, detach and
// orientation.
bool copiesPressPick(int32_t code)
{
    switch (code) {
    case ActionDrawPickAxis:
    case ActionDrawPickAxisFromHierarchy:
    case ActionDrawPickSection:
    case ActionPick:
    case ActionPickComponent:
    case 102:
    case ActionDetachComponent:
    case ActionOrientation: return true;
    default: return false;
    }
}

// The tag a drawn point takes in the point modes: the Tab type with control points, in the spline
// mode 0 (a corner) with the orbit option and else 2.
void tagDrawnPoint(ViewPick& pick, int32_t controlPointType)
{
    if (drawMode == DrawControl)
        pick.controlType = controlPointType;
    else if (drawMode == DrawSpline)
        pick.controlType = uiOptions[UiOptionOrbit] ? 0 : 2;
}

} // namespace

void GLView::updateGesture()
{
    const bool leftDown = pointerState.wentDown(0), middleDown = pointerState.wentDown(1),
               rightDown = pointerState.wentDown(2);
    if (!(leftDown || middleDown || rightDown) || !isMouseInside() || actionsBlocked)
        return;
    ActStruct& actions = ActStruct::instance();
    if (middleDown) {
        pivotPickFlag = 1;
        pick(currentPick, PickObject, nullptr);
    }
    if (actions.current <= LAST_ELEMENT_ACTION && currentPick.tool && leftDown && !actions.isAction32Or40To48())
        Rendering::instance().Sculpting = 1;
    linkSource = nullptr;
    dragStarted = dragMoved = 0;
    dragPixels = ivec2();
    pressPosition = ivec2(mouseX, mouseY);
    if (isObjectAction(actions.selected) && actions.selected != ActionDraw && interacting && rightDown)
        resetInteraction();
    if (!pointerState.held(0) && rightDown)
        actions.current = ActionNavigate;
    if (ActStruct::isToolAction(actions.current) && actions.current != ActionMultiply && !toolBoxTool())
        actions.current = ActionNavigate;
    const bool rightHeld = pointerState.held(2);
    if (actions.current == ActionDraw && leftDown && !rightHeld) {
        const bool clickMode = (creationMode == CreationRevolutionDraw || creationMode == CreationFan)
            && interacting < 3 && (axisClickOption || !gesture.picks.empty());
        pressDraw(clickMode);
    }
    if (leftDown && !rightHeld) {
        // The hover may still hold the point where the pointer entered the object.
        if (actions.actionGroup() == GroupAssemble && actions.current != ActionDraw && !interacting)
            updatePickedObject(nullptr, true);
        switch (actions.actionGroup()) {
        case GroupAssemble: pressObjectAction(actions.current); break;
        case GroupSculpt: pressSculpt(actions.current); break;
        default: break;
        }
    }
    if (!interacting && pointerState.held(1)) {
        if (uiOptions[UiOptionOrbit])
            moveOrbitCentre();
        interacting = 1;
        actions.current = ActionNavigate;
    }
    if (actions.current == ActionNavigate && interacting == 0)
        interacting = 1;
}

void GLView::pressDraw(bool clickMode)
{
    if (secondPick.kind == 9) {
        ActStruct::instance().current = ActionNavigate;
        return;
    }
    if (interacting) {
        if (secondPick.kind == PickNone || secondPick.kind == PickBlocked)
            return;
        if (clickMode) {
            gesture.picks.push_back(secondPick);
            strokeDirty = 1;
            ++interacting;
            return;
        }
        strokeDirty = drawMode == DrawControl || drawMode == DrawSpline;
        if (gesture.hasNoStrokes()) {
            gesture.begin();
            gesture.beginStroke(secondPick);
        } else {
            gesture.move();
            gesture.strokes.back().move();
            gesture.strokes.back().picks.push_back(secondPick);
            ++gesture.sampleCount;
        }
        tagDrawnPoint(gesture.strokes.back().picks.back(), controlPointType);
        return;
    }
    if (!updatePickedObject(nullptr))
        return;
    // A fresh gesture in place of the old one, its points and strokes gone.
    gesture.clear(drawMode == DrawSpline, true);
    if (clickMode) {
        gesture.picks.push_back(currentPick);
        strokeDirty = 1;
    } else {
        gesture.begin();
        gesture.beginStroke(currentPick);
        strokeDirty = drawMode == DrawControl || drawMode == DrawSpline;
        if (strokeDirty)
            gesture.strokes.back().picks.back().controlType = controlPointType;
    }
    interacting = 1;
}

void GLView::pressObjectAction(int32_t code)
{
    ActStruct& actions = ActStruct::instance();
    const bool hit = currentPick.hit;
    const int32_t id = currentPick.objectItemsElement[0];
    Tool* tool = currentPick.tool;
    const auto refuse = [&actions] { actions.current = ActionNavigate; };
    const auto start = [this] { interacting = 1; };
    if (placesAtRelease(code)) {
        currentPick.isUsable() ? start() : refuse();
        return;
    }
    if (actsAtRelease(code)) {
        if (!hit)
            return refuse();
        secondPick = ViewPick();
        start();
        return;
    }
    if (completesAtRelease(code)) {
        hit ? start() : refuse();
        return;
    }
    if (copiesPressPick(code)) {
        if (!hit)
            return refuse();
        secondPick = currentPick;
        start();
        if (code == ActionDrawPickAxis) {
            if (!drawTool) {
                // Left open: the draw's end closes it.
                History::instance().openGroup("Draw");
                prepareDrawTool();
            }
            Scene::instance().collectPickedToolInstances(drawTool, mat34(), symmetryTransforms, selectionLevel(false),
                                                         computeToolOptionFlag());
        }
        return;
    }
    if (ActStruct::isAction108Family(code)) {
        if (!hit)
            return refuse();
        if (code >= ActionCopyPose) {
            copyTransformObjects();
            return;
        }
        if (code == ActionPose)
            poseThroughBoundBone();
        grabPickedObjects();
        secondPick = currentPick;
        start();
        return;
    }
    switch (code) {
    case ActionInsert:
        if (!currentPick.isUsable())
            return refuse();
        start();
        if (Tool* box = toolBoxTool(); box && box->isBone() && tool && tool->isBone())
            addBones();
        return;
    case ActionSplitBone:
        if (!splitBone())
            refuse();
        return;
    case ActionMultiply: tool ? start() : refuse(); return;
    case ActionDraw: applyStrokeGeometry(false); return;
    case ActionCaptureMesh:
    case ActionCaptureAlpha: start(); return;
    case ActionBase: {
        if (!hit)
            return refuse();
        Scene::instance().instanceChain(id, chainTools, chainTransforms, chainLevels);
        History::instance().pushCommand(
            std::make_unique<CommandTransformObjects>(std::vector<Tool*>(chainTools.begin(), chainTools.end())));
        secondPick = currentPick;
        start();
        return;
    }
    case ActionMatchMaterial:
    case ActionMatchMaterialShader: {
        if (!hit)
            return refuse();
        History& history = History::instance();
        pressMaterialCommand = nullptr;
        auto command = std::make_unique<CommandMaterialObjects>(id, computeToolOptionFlag(), false);
        if (history.isRecording())
            pressMaterialCommand = command.get();
        history.pushCommand(std::move(command));
        start();
        return;
    }
    case ActionObjectPickMaterial:
        if (!hit)
            return refuse();
        pickedMaterial = materialUnderPick(currentPick);
        secondPick = ViewPick();
        start();
        return;
    case ActionSpeed:
    case ActionDelay:
        if (!hit)
            return refuse();
        // The drag changes the values; the command keeps them from before for its undo.
        if (code == ActionSpeed)
            History::instance().pushCommand(std::make_unique<CommandSpeedObjects>(id, computeToolOptionFlag(), false));
        else
            History::instance().pushCommand(std::make_unique<CommandDelayObjects>(id, computeToolOptionFlag(), false));
        start();
        return;
    case ActionFlipNormals: {
        if (!hit)
            return refuse();
        // Complete at the press: no interaction follows.
        auto command = std::make_unique<CommandFlipNormalsObjects>(id, computeToolOptionFlag(), false);
        command->flipNormals();
        History::instance().pushCommand(std::move(command));
        return;
    }
    case ActionSharpen:
        (hit && tool && tool->element() && tool->element()->Type() == ElementKindMesh) ? start() : refuse();
        return;
    case ActionRemoveAllCollisions:
    case ActionAddAllCollisions: (hit && tool && tool->isRigidBody()) ? start() : refuse(); return;
    default: return;
    }
}

void GLView::pressSculpt(int32_t code)
{
    ActStruct& actions = ActStruct::instance();
    // The stroke's later picks read the surface as the press found it, not as an earlier stroke or
    // scene left it.
    copyPickLayer = 1;
    pickComponent(true);
    if (!currentPick.hit) {
        actions.current = ActionNavigate;
        return;
    }
    if (code == ActionPickMaterial) {
        brushMaterial = materialUnderPick(currentPick);
        return;
    }
    releaseSculptors();
    for (const ViewPick& copy : componentPicks) {
        auto* sculptor = new Sculptor();
        sculptor->action = code;
        sculptor->option = actions.selectionLevel;
        sculptor->pickFlags = copy.pickFlags;
        sculptor->sign = copy.mirrorSign;
        sculptor->strokeSetting = uint8_t(defaultStrokeSetting);
        PathPoint point;
        copy.toPathPoint(point);
        // The press's point begins the stroke; only the release ends it.
        sculptor->begin();
        sculptor->points.push_back(point);
        sculptor->viewDirection = copy.strokeViewDirection();
        strokeState.push_back(sculptor);
    }
    if (currentPick.tool)
        currentPick.tool->applyStroke(strokeState);
    interacting = 1;
}

void GLView::moveOrbitCentre()
{
    pivotPickFlag = 255;
    const dvec3 P = unproject(pressPosition.x, pressPosition.y, Rendering::instance().MouseDepth);
    Scene& scene = Scene::instance();
    const mat34 A = inverseScaleTranslateMatrix(scene.centre, scene.radius);
    scene.centre = P;
    const mat34 B = inverseScaleTranslateMatrix(scene.centre, scene.radius);
    // The camera re-expressed about the new centre, so that the image stays where it was.
    const mat34 C = composeTransforms(composeTransforms(mat34Inverse(B), A), scaledFrameToMatrix(camera));
    camera.scale = matrixUniformScale(C.linear());
    camera.position = C.translation();
    dvec3 first = C.axis(0), third = C.axis(2);
    camera.orientation = frameFromTwoAxes(first, third, false, false);
}

void GLView::releaseSculptors()
{
    for (Sculptor* sculptor : strokeState)
        delete sculptor;
    strokeState.clear();
}

const Material& materialUnderPick(const ViewPick& pick)
{
    // Picking leaves the record's material block as constructed; the object's is the one meant.
    return pick.tool ? pick.tool->material : pick.spareMaterial;
}

std::deque<Tool*> collectToolChain(Tool* tool)
{
    std::deque<Tool*> chain;
    for (Tool* link = tool; link; link = link->children.empty() ? nullptr : link->children.front())
        chain.push_back(link);
    return chain;
}

} // namespace tav
