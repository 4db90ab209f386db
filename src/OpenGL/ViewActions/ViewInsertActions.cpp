// The insert, place, paint, multiply and draw actions of the view, finished at the release: copies
// of the Tool box's tool at the placement and its symmetry copies, the pressed object multiplied,
// the end of a drawn stroke, and a new object of the creation mode along a curve taken from the
// picked object.
//
// Contents: the common insertion; Insert, PlaceCenter and PlaceEnds; InsertPaint, Multiply and
// Draw; the draw picks; the dispatch.

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Assert.h"
#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/BodyJoints.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Tube.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/Ender.h"
#include "Scene/Tools/Array/Snake.h"

#include <deque>
#include <optional>

namespace tav {

Tool* lastInsertedObject = nullptr;

namespace {

// ---- the common insertion ----------------------------------------------------------------------

// Copies of the Tool box's tool placed by base and each placement under the targets the selection
// level finds around the pressed instance ("Add Objects"). In a creation mode the copies are of a
// private clone with an element of its own, which goes again afterwards.
std::vector<Tool*> insertToolBoxCopies(GLView& view, const mat34& base, const std::vector<mat34>& placements)
{
    std::vector<Tool*> added;
    Tool* box = toolBoxTool();
    if (!box)
        return added;
    const int32_t pickId = view.currentPick.objectItemsElement[0];
    const int32_t level = view.selectionLevel(false);
    const bool linked = view.computeToolOptionFlag();
    if (creationMode == CreationReadyTool) {
        addObjectsWithHistory(added, pickId, box, base, placements, level, linked, false);
        return added;
    }
    HistoryGroup group("Add Objects");
    Tool* privateClone = cloneToolWithElement(box);
    addObjectsWithHistory(added, pickId, privateClone, base, placements, level, linked, false);
    deleteObjectWithHistory(privateClone);
    return added;
}

mat34 placementTransformOf(const GLView& view)
{
    return composeTransforms(view.placementBaseTransform, view.placementTransform);
}

// ---- Insert, PlaceCenter and PlaceEnds -----------------------------------------------------------

enum class Placement { Insert, Centre, Ends, Other };

Placement placementOf(int32_t code)
{
    if (code == ActionInsert || code == ActionInsertVoxAdd || code == ActionInsertVoxSub
        || (code >= ActionInsertCSGAdd && code <= ActionInsertCSGClip))
        return Placement::Insert;
    if (code == ActionPlaceCenter || code == ActionPlaceCenterVoxAdd || code == ActionPlaceCenterVoxSub
        || (code >= ActionPlaceCenterCSGAdd && code <= ActionPlaceCenterCSGClip))
        return Placement::Centre;
    if (code == ActionPlaceEnds || code == ActionPlaceEndsVoxAdd || code == ActionPlaceEndsVoxSub
        || (code >= ActionPlaceEndsCSGAdd && code <= ActionPlaceEndsCSGClip))
        return Placement::Ends;
    return Placement::Other;
}

// The mesh-Boolean placements run in one group with their combination, which the post step
// closes.
void openCombinationGroup(int32_t code, InsertedObjects& inserted)
{
    if (code < ActionInsertCSGAdd || code > ActionPlaceCenterCSGClip)
        return;
    History::instance().openGroup("Add Objects CSG", false);
    inserted.csgGroupOpen = true;
}

void insertAtPlacement(GLView& view, int32_t code, InsertedObjects& inserted)
{
    openCombinationGroup(code, inserted);
    if (!view.currentPick.isUsable())
        return;
    const std::vector<Tool*> added = insertToolBoxCopies(view, placementTransformOf(view), view.symmetryTransforms);
    inserted.tools.insert(inserted.tools.end(), added.begin(), added.end());
    if (!added.empty())
        lastInsertedObject = added.front();
}

// Both picks found something, and the Tool box holds a tool.
bool placesBetweenPicks(const GLView& view)
{
    return toolBoxTool() && view.currentPick.isUsable() && view.secondPick.isUsable();
}

void placeCentred(GLView& view, int32_t code, InsertedObjects& inserted)
{
    if (!placesBetweenPicks(view) || toolBoxTool()->isBiTool())
        return;
    insertAtPlacement(view, code, inserted);
}

// The turn that lays a placed object's x along y, y along z and z along x: the objects stand on
// the line from one pick to the other instead of lying along it.
dmat3 endsTurn()
{
    const dmat3 A{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
    const dmat3 B{{0, 0, -1, 0, 1, 0, 1, 0, 0}};
    return dmat3Multiply(A, B);
}

// Between the two picks; a joint end of the Tool box pairs with a second end on the hovered object.
// Ready rigid bodies placed with Ctrl are each jointed to their parent, as one step.
void placeAtEnds(GLView& view, int32_t code, InsertedObjects& inserted)
{
    if (!placesBetweenPicks(view))
        return;
    if (toolBoxTool()->isBiTool()) {
        placeJointEndsAtEnds(view);
        return;
    }
    openCombinationGroup(code, inserted);
    const dmat3 R = endsTurn();
    const mat34 turn = toMat34(R);
    for (mat34& copy : view.symmetryTransforms)
        copy = composeTransforms(turn, copy);
    const mat34 base = transformTimesMatrix3(placementTransformOf(view), dmat3Transpose(R));
    const bool jointed =
        creationMode == CreationReadyTool && keyboardState.held(KeyControl) && toolBoxTool()->isRigidBody();
    std::optional<HistoryGroup> jointGroup;
    if (jointed)
        jointGroup.emplace("Add Constrained RBs");
    const std::vector<Tool*> added = insertToolBoxCopies(view, base, view.symmetryTransforms);
    inserted.tools.insert(inserted.tools.end(), added.begin(), added.end());
    if (jointed)
        jointBodiesToTheirParents(added);
}

// ---- InsertPaint, Multiply and Draw ----------------------------------------------------------------

// The copies of a paint drag, at the placements it collected; painting goes on after the release.
void insertPainted(GLView& view)
{
    if (!view.currentPick.isUsable())
        return;
    insertToolBoxCopies(view, placementTransformOf(view), view.paintPlacements);
    view.paintPlacements.clear();
    returnToIdle();
    view.interacting = 1;
}

// Copies of the pressed object beside it: the placement offset undoes its pivot, so each copy keeps
// its transform and takes one symmetry copy as its pivot.
void multiplyPressedObject(GLView& view)
{
    if (Tool* pressed = view.currentPick.tool)
        addObjectsToScene(pressed->Parent, pressed, view.placementTransform, view.symmetryTransforms);
    returnToIdle();
    view.interacting = 0;
}

void finishDrawRelease(GLView& view)
{
    if (view.interacting == 2) {
        view.interacting = 3;
        return;
    }
    if (drawMode == DrawStroke)
        view.commitDrawTool(true);
    else
        view.applyStrokeGeometry(false);
}

// ---- the draw picks --------------------------------------------------------------------------------

Tool* toolBoxToolOfKind(int32_t kind)
{
    const ToolView* box = toolViewOfKind(kind);
    return box ? box->activeTool : nullptr;
}

mat34 previewTransformOfKind(int32_t kind)
{
    const ToolView* box = toolViewOfKind(kind);
    return box ? scaledFrameToMatrix(box->camera) : mat34();
}

// The Section box's curve, which surfaces of revolution and tubes sweep along the picked one.
Shared<Curve> sectionCurve()
{
    const Tool* section = toolBoxToolOfKind(ToolViewSection);
    const Element* element = section ? section->element() : nullptr;
    if (!element || !isCurveKind(element->Type()))
        return Shared<Curve>();
    return Shared<Curve>(section->elementHandle);
}

bool isSnakeDrawMode(int32_t mode) { return mode >= CreationSnakeDraw && mode <= CreationSnakeZipperDraw; }
bool isArrayDrawMode(int32_t mode) { return mode >= CreationArrayDraw && mode <= CreationZipperDraw; }

// Whether the creation mode makes an object along a picked curve, with what its tool boxes hold.
bool buildsAlongPickedCurve(int32_t mode)
{
    switch (mode) {
    case CreationCurve: return true;
    case CreationRevolutionDraw:
    case CreationTubeDraw:
    case CreationSolidTubeDraw: return bool(sectionCurve());
    default:
        return (isSnakeDrawMode(mode) || isArrayDrawMode(mode) || mode == CreationEnderDraw)
            && toolBoxToolOfKind(ToolViewItem);
    }
}

// The curve as the axis of a tool item: itself when it is derived already, else a derived curve of
// it at its mean spacing.
Shared<Element> derivedAxis(const Shared<Curve>& curve)
{
    if (curve->Type() == ElementKindUCurve)
        return Shared<Element>(curve);
    return Shared<Element>(new UCurve(curve, 0.0f));
}

// The new object of the creation mode along the curve, v the size of its section or item; the
// mode must build (buildsAlongPickedCurve). The item of a tool item is a copy of the Item box's.
Tool* objectAlongCurve(int32_t mode, const Shared<Curve>& curve, double v)
{
    const Material white = Material::white();
    const mat34 scaled = transformTimesMatrix3(previewTransformOfKind(ToolViewSection), diagonalMatrix3d(v));
    switch (mode) {
    case CreationCurve: return new Tool(Shared<Element>(curve), mat34(), mat34(), white);
    case CreationRevolutionDraw:
        return new Tool(Shared<Element>(new Revoluton(curve, sectionCurve(), diagonalTransform(2.0, dvec3()))),
                        mat34(), mat34(), white);
    case CreationTubeDraw:
        return new Tool(Shared<Element>(new Tube(curve, sectionCurve(), scaled)), mat34(), mat34(), white);
    case CreationSolidTubeDraw:
        return new Tool(Shared<Element>(new SolidTube(curve, sectionCurve(), scaled, Shared<Mesh>())), mat34(),
                        mat34(), white);
    default: break;
    }
    Tool* item = cloneTool(toolBoxToolOfKind(ToolViewItem));
    if (isSnakeDrawMode(mode)) {
        const bool plain = mode == CreationSnakeDraw;
        return new Snake(derivedAxis(curve), item, defaultCreationFrame(), uint8_t(plain ? 0 : mode - 33),
                         uint8_t(plain ? 0 : 1), mat34(), mat34(), mat34(), white.words);
    }
    if (isArrayDrawMode(mode))
        return new Array(derivedAxis(curve), item, defaultCreationFrame(), uint8_t(mode - CreationArrayDraw), mat34(),
                         mat34(), mat34(), white.words);
    const mat34 quarterTurn = toMat34(quarterTurnY, dvec3(0.0, 0.0, 0.5));
    const mat34 frame = transformTimesMatrix3(composeTransforms(previewTransformOfKind(ToolViewItem), quarterTurn),
                                              diagonalMatrix3d(v));
    return new Ender(Shared<Element>(curve), item, frame, mat34(), mat34(), white.words);
}

double uniformScaleOf(const mat34& M) { return matrixUniformScale(M.linear()); }

// The curve of the hierarchy below P: a point at each link's pivot, accumulated from P's frame
// down the first children, with the radius of the accumulated scale times v.
Shared<Curve> hierarchyCurve(Tool* P, double v)
{
    std::vector<vec3> points;
    std::vector<float> radii;
    mat34 M;
    const std::deque<Tool*> chain = collectToolChain(P);
    for (size_t j = 0; j < chain.size(); ++j) {
        if (j > 0)
            M = composeTransforms(chain[j]->pivot, M);
        points.push_back(vec3(M.translation()));
        radii.push_back(float(uniformScaleOf(M) * v));
        M = composeTransforms(chain[j]->transform, M);
    }
    return Shared<Curve>(new Curve(points, radii, {}, false));
}

// DrawPickAxis (96) and DrawPickAxisFromHierarchy (97): the object of the creation mode along the
// released object's curve, or along its hierarchy, inserted beside it ("Pick Object").
void drawAlongPickedObject(GLView& view, int32_t code)
{
    Tool* P = releasedObject(view);
    const ViewPick& pick = view.secondPick;
    if (!P) {
        returnToIdle();
        return;
    }
    const bool fromHierarchy = code == ActionDrawPickAxisFromHierarchy;
    TAV_ASSERT(!fromHierarchy || P->Parent);
    const mat34 placed = P->adjustMatrix(pick.instanceTransform);
    const double brushWorldSize = double(length(view.brushScaleVector(true))) * double(pick.radius);
    const bool unitSize = keyboardState.held(KeyControl);
    Shared<Curve> curve;
    double v = 1.0;
    if (fromHierarchy) {
        const mat34 toElement = mat34InverseOrIdentity(composeTransforms(P->elementWorldTransform(), placed));
        if (!unitSize)
            v = brushWorldSize * uniformScaleOf(toElement);
        curve = hierarchyCurve(P, v);
    } else {
        const Shared<Element> picked = P->curveElement();
        if (picked && isCurveKind(picked->Type()))
            curve = Shared<Curve>(picked);
        if (!unitSize && P->element()) {
            const double scale = uniformScaleOf(P->element()->sectionMatrix(composeTransforms(P->localMatrix(), placed), true));
            v = scale > 0.0 ? brushWorldSize / scale : 1.0;
        }
    }
    if (!curve) {
        Communicate::instance().log("No curves found!", Communicate::Error);
        returnToIdle();
        return;
    }
    if (!buildsAlongPickedCurve(creationMode)) {
        returnToIdle();
        return;
    }
    HistoryGroup group("Pick Object");
    Tool* made = objectAlongCurve(creationMode, curve, v);
    if (fromHierarchy)
        addObjectsToScene(P->Parent, made, mat34(), {P->pivot});
    else
        addObjectsToScene(P, made, P->element()->sectionMatrix(P->transform, false), {mat34Inverse(P->transform)});
    deleteObjectWithHistory(made);
    returnToIdle();
}

} // namespace

// ---- the dispatch ------------------------------------------------------------------------------------

void finishInsertAction(GLView& view, int32_t code, bool release, InsertedObjects& inserted)
{
    if (!release)
        return;
    switch (placementOf(code)) {
    case Placement::Insert: insertAtPlacement(view, code, inserted); return;
    case Placement::Centre: placeCentred(view, code, inserted); return;
    case Placement::Ends: placeAtEnds(view, code, inserted); return;
    case Placement::Other: break;
    }
    switch (code) {
    case ActionInsertPaint: insertPainted(view); break;
    case ActionMultiply: multiplyPressedObject(view); break;
    case ActionDraw: finishDrawRelease(view); break;
    case ActionDrawPickAxis:
    case ActionDrawPickAxisFromHierarchy: drawAlongPickedObject(view, code); break;
    default: break;
    }
}

} // namespace tav
