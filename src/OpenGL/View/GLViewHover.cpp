// The frame's hover pick: what the current action looks at under the pointer before the frame's
// input is dispatched.

#include "OpenGL/View/GLView.h"

#include "Assert.h"
#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/DirectionFrames.h"
#include "Math/Rotation.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Gear.h"

#include <optional>
#include <string>

namespace tav {

namespace {

// Insertions that pick an object while they run, unless the view drags relative to its pick.
bool picksObjectWhileInserting(int32_t code)
{
    return code == ActionInsert || code == ActionMultiply || code == 169 || code == 170 || (code >= 182 && code <= 186);
}

// Actions whose second point is a placement pick.
bool picksPlacement(int32_t code)
{
    // Each code listed here has to reach one of the branches of updatePlacementPick; one that fits
    // none of them ends at that method's assertion.
    return code == ActionInsertChooseTarget || code == ActionPlaceCenter || code == ActionPlaceEnds
        || code == ActionDraw || (code >= 171 && code <= 174) || (code >= 187 && code <= 196);
}

// Object drags that move the pick freely at its depth.
bool dragsFreely(int32_t code)
{
    // Object drags outside this list are picked with drawProjection instead, at the end of
    // updateHover.
    return code == ActionPose || code == ActionObjectRotate || code == ActionObjectScale || code == ActionRotateScale;
}

// The frame mode in which the element levels take the object's frames (else its parent's).
constexpr int32_t HOVER_OBJECT_FRAME_MODE = 3;

// The hover stays on the instance it found: the same object, instance and handle.
bool hoversSameTarget(const ViewPick& current, const ViewPick& next)
{
    // Without a current tool this is false, so moving over empty space takes the fresh pick each
    // time. The instance is compared by its first item element, which tells apart two instances of
    // one tool.
    return current.tool && next.tool == current.tool && next.objectItemsElement[0] == current.objectItemsElement[0]
        && next.handle == current.handle;
}

// The scene's picked-instance record, kept over a pick that must not change it.
struct PickedInstanceRecord {
    // Plain copies of the scene's pointers and indices: the record owns nothing and is meant to
    // live only across a single pick.
    Tool *topTool, *parentTool, *tool;
    int32_t topInstance, parentInstance, instance;

    explicit PickedInstanceRecord(const Scene& scene)
        : topTool(scene.pickedTopTool), parentTool(scene.pickedParentTool), tool(scene.pickedTool),
          topInstance(scene.pickedTopInstance), parentInstance(scene.pickedParentInstance),
          instance(scene.pickedInstance)
    {
    }
    // All six fields go back together, because the tools and the instance indices describe the
    // same pick and would disagree if only some were restored.
    void restore(Scene& scene) const
    {
        scene.pickedTopTool = topTool;
        scene.pickedParentTool = parentTool;
        scene.pickedTool = tool;
        scene.pickedTopInstance = topInstance;
        scene.pickedParentInstance = parentInstance;
        scene.pickedInstance = instance;
    }
};

// The frames of a picked object (or of its parent) under the world adjustment: where it is drawn,
// and its pivot. A bone's pivot frame sits in the middle of its segment from its parent joint, its
// third axis along the segment. Identities without object.
struct ObjectFrames {
    mat34 display;
    mat34 pivot;
};

// Both frames are composed with the adjustment last, so they land where the adjusted world is
// drawn. updateHoverFrames calls this twice, for the picked tool and for its parent.
ObjectFrames hoveredObjectFrames(const Tool* tool, const mat34& instanceTransform, const mat34& adjustment)
{
    ObjectFrames frames;
    if (!tool)
        return frames;
    frames.display = composeTransforms(tool->displayMatrix(instanceTransform), adjustment);
    mat34 pivot = tool->pivotWorldMatrix();
    if (tool->isBone()) {
        const dvec3 joint = pivot.translation();
        const Tool* parent = tool->Parent;
        // A bone whose parent is missing or is not a bone uses its own joint for both ends: the
        // axis handed on is zero and the middle is the joint itself. With a parent joint at
        // (0,0,0) and this joint at (0,0,4), the axis is (0,0,4) and the centre (0,0,2).
        const dvec3 from = parent && parent->isBone() ? parent->pivotWorldMatrix().translation() : joint;
        pivot = toMat34(basisFromAxis(joint - from), (joint + from) * 0.5);
    }
    frames.pivot = composeTransforms(pivot, adjustment);
    return frames;
}

// A gear from the Tool box placed with Ctrl held meshes with the chosen reference gear: the new
// gear's place and size, and the reference's frame where its first instance is drawn.
struct GearMeshing {
    Gear* placed;
    const Gear* reference;
    mat34 referenceFrame;
    MeshingGear gear;
};

// Looks for the first scene row that shows the reference gear and computes the new gear from the
// frame drawn there. An empty result means ordinary placement, and the caller then keeps the brush
// size and the picked position.
std::optional<GearMeshing> gearMeshingAt(const dvec3& wantedCentre, const mat34& adjustment)
{
    auto* placed = dynamic_cast<Gear*>(toolBoxTool());
    const Gear* reference = Gear::meshingReference;
    // A gear cannot mesh with itself, so the reference is refused when it is also the one in the
    // Tool box.
    if (!keyboardState.held(KeyControl) || !placed || !reference || reference == placed)
        return std::nullopt;
    const InstanceLists& instances = Scene::instance().sceneInstances;
    for (int32_t row = 0; row < instances.size(); ++row) {
        if (instances.tools[size_t(row)].tool != reference)
            continue;
        const mat34 frame = composeTransforms(reference->displayMatrix(instances.parentMatrix(row)), adjustment);
        const double radius = matrixUniformScale(frame.linear());
        // Written as a negated comparison so that a NaN scale is refused along with zero. Later
        // rows of the same reference are not tried.
        if (!(radius > 0.0))
            return std::nullopt;
        const MeshingGear gear = computeMeshingGear(frame.translation(), normalizedVec3d(frame.axis(2)), radius,
                                                    reference->teeth, reference->angle, wantedCentre);
        return GearMeshing{placed, reference, frame, gear};
    }
    // A reference taken out of the scene (its removal can be undone) has nothing to mesh with.
    return std::nullopt;
}

} // namespace

// Returns true only during an interaction, when a pick has also produced the frames or transforms
// for its action. Idle hovering and element actions do their picking here too but report false.
bool GLView::updateHover()
{
    // An active touch switches off the mouse pointer, yet a headset pointing into the scene still
    // lets the hover go on.
    const bool pointerInView = !touchState.touchActive && isMouseInside();
    if (!pointerInView && !VR_STRUCT::instance().pointsIntoScene())
        return false;
    const int32_t action = ActStruct::instance().current;
    if (action <= LAST_ELEMENT_ACTION) {
        componentHover = 0;
        pickComponent(!interacting);
        return false;
    }
    if (!isObjectAction(action))
        return false;
    if (!interacting) {
        // A drawn stroke keeps its picks until it builds its object.
        if (action == ActionDraw && !gesture.hasNoStrokes())
            return false;
        // The result is dropped on purpose: while nothing is pressed the frames are refreshed, but
        // no placement is reported.
        updatePickedObject(nullptr);
        // Must follow updatePickedObject, whose pick decides both the scene's picked tool and the
        // item element the chain starts from.
        if (action == ActionBase && Scene::instance().pickedTool)
            Scene::instance().instanceChain(currentPick.objectItemsElement[0], chainTools, chainTransforms,
                                            chainLevels);
        return false;
    }
    // Outside drag mode 1 the object is picked afresh each frame, with no earlier pick to hold on
    // to.
    if (picksObjectWhileInserting(action) && insertionDragMode != 1)
        return updatePickedObject(nullptr);
    if (picksObjectWhileInserting(action) || action == ActionInsertPaint) {
        // The first frame of the drag picks without a predecessor and moves interacting from 1 to
        // 2; later frames then drag relative to the pick made there.
        if (interacting == 1) {
            interacting = 2;
            return updatePickedObject(nullptr);
        }
        return updatePickedObject(&currentPick);
    }
    if (picksPlacement(action))
        return updatePlacementPick();
    // currentPick is both the result and the previous pick, so pick has to cope with its output
    // overwriting its input.
    pick(currentPick, dragsFreely(action) ? PickFreeDrag : drawProjection, &currentPick);
    return false;
}

// Picks into thirdPick, so that currentPick can still be compared and kept, then derives the
// frames and the symmetry copies from the pick that wins. On an unusable pick it returns before
// any frame is touched.
bool GLView::updatePickedObject(const ViewPick* previous, bool atPress)
{
    actionScratchTools.clear();
    actionScratchTransforms.clear();
    dragAxis = dvec3();
    const int32_t keptKind = currentPick.kind;
    const bool keptHit = currentPick.hit;
    Scene& scene = Scene::instance();
    // Taken before the pick, which replaces the scene's record even when the hover then decides to
    // stay with the old one.
    const PickedInstanceRecord keptRecord(scene);
    pick(thirdPick, previous ? pickLevel() : PickObject, previous);
    const ActStruct& actions = ActStruct::instance();
    // While it only hovers, the pick stays where the pointer entered the instance, and so do the
    // frames shown about it.
    if (!atPress && !ActStruct::isToolAction(actions.selected) && hoversSameTarget(currentPick, thirdPick))
        keptRecord.restore(scene);
    else
        currentPick = thirdPick;
    // A drag keeps the kind and hit state it started with, whatever passes under the pointer. The
    // usability and background tests below therefore judge the start of the drag.
    if (previous) {
        currentPick.kind = keptKind;
        currentPick.hit = keptHit;
    }
    // Both ends start out equal, and updatePlacementPick later moves the second one away.
    secondPick = currentPick;
    if (!currentPick.isUsable())
        return false;
    // Refreshed before updateHoverFrames, which reads the inverse copy for the screen frame and
    // the gizmo's rotation.
    refreshCameraRotationCopy();
    int32_t level = pickLevel();
    // Over the background there is no object to take a frame from, so the levels below WorldFrame
    // fall back to the screen.
    if (currentPick.kind == PickBackground && level < WorldFrame)
        level = ScreenFrame;
    const int32_t action = actions.current;
    if (action == ActionMultiply && !(currentObject && interacting))
        return false;
    // Set anew on each pass, so a factor derived from a meshing gear does not outlast the meshing.
    gizmoSizeFactor = brushSize;
    std::optional<GearMeshing> meshing;
    if (interacting && ActStruct::isToolAction(action))
        meshing = gearMeshingAt(currentPick.position, worldAdjustment);
    if (meshing) {
        const double pixel = length(currentPick.pixelVector);
        // updateHoverFrames multiplies this factor by the pixel length again, which leaves half
        // the gear's size as the scale. With size 4 and a pixel of 0.01 the factor is 200 and the
        // scale 2. A zero pixel length keeps the brush size and avoids the division.
        if (pixel > 0.0)
            gizmoSizeFactor = float(0.5 * meshing->gear.size / pixel);
        if (meshing->placed->takeMeshingProfile(*meshing->reference, meshing->gear.teeth, float(meshing->gear.angle)))
            if (ToolView* box = toolViewOfKind(ToolViewTool))
                box->markChanged();
        Communicate::instance().setMessage("Gear " + std::to_string(meshing->reference->teeth) + " : "
                                           + std::to_string(meshing->gear.teeth));
    }
    // Has to run before the symmetry copies are built, since it sets the gizmo, component and
    // pivot frames they are made from.
    updateHoverFrames(level, action, meshing ? &meshing->gear : nullptr);
    buildSymmetryTransforms(gizmoFrame, componentFrame, symmetrySettings(), rawSymmetryTransforms, snapToSymmetry != 0);
    // Relies on the list holding at least one transform, as front() on an empty vector is
    // undefined.
    primaryTransform = rawSymmetryTransforms.front();
    // The copies are re-expressed relative to the pivot frame they are inserted under, while the
    // raw ones stay in the world for the symmetry hints. A pivot frame that cannot be inverted
    // leaves them unchanged.
    const mat34 toPivot = mat34InverseOrIdentity(pivotFrame);
    symmetryTransforms.resize(rawSymmetryTransforms.size());
    for (size_t i = 0; i < rawSymmetryTransforms.size(); ++i)
        symmetryTransforms[i] = composeTransforms(rawSymmetryTransforms[i], toPivot);
    // Cleared first so that the turn of an earlier meshing is not carried into an ordinary
    // placement.
    placementBaseTransform = mat34();
    // The turn is about the z axis and is composed ahead of the placement, so it spins the gear
    // about its own axis. It needs the gizmo frame already moved to the meshing centre.
    if (meshing)
        placementBaseTransform = toMat34(rotationZ(meshingTurn(meshing->referenceFrame, meshing->reference->teeth,
                                                               gizmoFrame, meshing->gear.teeth,
                                                               meshing->gear.contact)));
    if (interacting && (actions.isAction87Family() || action == ActionInsertChooseTarget))
        scene.collectPickedToolInstances(toolBoxTool(), composeTransforms(placementBaseTransform, placementTransform),
                                         symmetryTransforms, selectionLevel(false), computeToolOptionFlag());
    return true;
}

void GLView::updateHoverFrames(int32_t level, int32_t action, const MeshingGear* meshing)
{
    const ObjectFrames object = hoveredObjectFrames(currentPick.tool, currentPick.instanceTransform, worldAdjustment);
    const ObjectFrames parent =
        hoveredObjectFrames(currentPick.parentTool, currentPick.parentTransform, worldAdjustment);
    // This frame is where the new object will be inserted: the parent's, the picked object's, or
    // the world when neither is chosen.
    switch (selectionLevel(false)) {
    case InsertIntoParent: pivotFrame = parent.display; break;
    case InsertIntoChild: pivotFrame = object.display; break;
    default: pivotFrame = mat34(); break;
    }
    const bool objectFrameMode = frameMode == HOVER_OBJECT_FRAME_MODE;
    const mat34 screen = toMat34(cameraRotationCopyInverse);
    switch (level) {
    case ElementFrame: componentFrame = objectFrameMode ? object.display : parent.display; break;
    case ObjectFrame: componentFrame = objectFrameMode ? object.pivot : parent.pivot; break;
    case ScreenFrame: componentFrame = screen; break;
    default: componentFrame = mat34(); break;
    }
    dmat3 rotation;
    // The order of these cases matters: snapping at screen level wins over Draw's own frame, and
    // both win over the gizmo's camera setting.
    if (snapToSymmetry && level == ScreenFrame && !objectFrameMode)
        rotation = cameraRotationCopyInverse;
    else if (action == ActionDraw)
        rotation = manipulationFrame.linear();
    else if (gizmoUsesCamera)
        rotation = cameraRotationCopyInverse;
    else
        rotation = dmat3Multiply(rotationBetweenVectors(dvec3(0, 0, 1), toViewDirection(currentPick.normal)),
                                 cameraRotationCopyInverse);
    // The factor counts pixels and the vector's length is the world size of one pixel at the pick:
    // a factor of 100 and a length of 0.02 give 2. This keeps the gizmo's size on screen steady at
    // any depth.
    const double scale = double(gizmoSizeFactor) * length(currentPick.pixelVector);
    gizmoFrame = toMat34(scaledMatrix(rotation, scale), currentPick.position);
    if (meshing)
        gizmoFrame = toMat34(scaledMatrix(basisFromAxis(meshing->axis), scale), meshing->centre);
    placementTransform = mat34();
    if (action == ActionMultiply && currentPick.tool) {
        // The items of an array-like object are edited in the object's own frame.
        gizmoFrame = object.display;
        // Undoes the tool's pivot, so that what is placed through the gizmo frame refers to the
        // object's frame and not to its pivot.
        placementTransform = mat34InverseOrIdentity(currentPick.tool->pivot);
    }
}

void GLView::refreshCameraRotationCopy()
{
    cameraRotationCopy = viewMatrices.cameraRotation;
    cameraRotationCopyInverse = viewMatrices.inverseCameraRotation;
}

// The braces fill the settings by position, so this order has to follow SymmetrySettings.
SymmetrySettings GLView::symmetrySettings() const { return {mirrorSymmetry, rotationSymmetry, rotationSymmetryCount}; }

// Picks the second point by the action's group, then either prepares the drawn stroke or stretches
// the placement between the two picks. A second point marked PickNone tells the hints that there
// is none.
bool GLView::updatePlacementPick()
{
    Tool* boxTool = toolBoxTool();
    if (!boxTool && currentPick.isUsable()) {
        secondPick.kind = PickNone;
        return false;
    }
    const ActStruct& actions = ActStruct::instance();
    const int32_t action = actions.current;
    const bool centred = actions.isAction91Family();
    const bool midpoint = actions.isAction92Family() || action == ActionInsertChooseTarget;
    if (midpoint) {
        // A two-ended tool picks its far end as an object in its own right; other tools drag it
        // relative to the first pick.
        if (boxTool && boxTool->isBiTool())
            pick(secondPick, PickObject, nullptr);
        else
            pick(secondPick, pickLevel(), &currentPick);
    } else if (centred) {
        pick(secondPick, PickFreeDrag, &currentPick);
    } else if (action == ActionDraw) {
        // A stroke continues from its last pick, or from the first point when it has none yet. The
        // stroke check comes first because back() on an empty list is undefined.
        const bool fromStroke = !gesture.hasNoStrokes() && !gesture.strokes.back().picks.empty();
        pick(secondPick, pickLevel(), fromStroke ? &gesture.strokes.back().picks.back() : &currentPick);
    } else {
        TAV_ASSERT(0);
    }
    // Two picks on the same target span nothing, so the placement stops here. Choosing a target is
    // exempt and goes on.
    if (secondPick.sameTarget(currentPick) && action != ActionInsertChooseTarget) {
        secondPick.kind = PickNone;
        return false;
    }
    refreshCameraRotationCopy();
    // The check on drawTool keeps a stroke that already has its tool from opening another history
    // group.
    if (action == ActionDraw && interacting && !drawTool && boxTool) {
        // The group stays open while the stroke is drawn; ending the interaction closes it.
        History::instance().openGroup("Draw", false);
        prepareDrawTool();
    }
    if (!centred && !midpoint)
        return true;
    placeBetween(currentPick, secondPick, centred);
    if (interacting)
        Scene::instance().collectPickedToolInstances(
            boxTool, composeTransforms(placementBaseTransform, placementTransform), symmetryTransforms,
            selectionLevel(false), computeToolOptionFlag());
    return true;
}

// Sets the gizmo frame at the first pick, along the line to the second and as large as the span.
// For picks 3 apart, a midpoint placement has size 3 and is anchored halfway; a centred one has
// size 6 and is anchored at the first pick, reaching 3 to either side.
void GLView::placeBetween(const ViewPick& first, const ViewPick& second, bool centred)
{
    const dvec3 a = first.position;
    dvec3 d = second.position - a;
    dvec3 across = centred ? first.normal : cameraRotationCopyInverse.axis(2);
    const dvec3 anchor = centred ? a : (a + second.position) * 0.5;
    dmat3 frame = frameFromTwoAxes(d, across, false, false);
    const double scale = matrixUniformScale(frame);
    const double span = length(second.position - a) * (centred ? 2.0 : 1.0);
    // Dividing by the present scale first makes the result exactly the span; a degenerate frame of
    // scale zero is left as it is.
    if (scale > 0.0)
        frame = scaledMatrix(frame, span / scale);
    gizmoFrame = toMat34(frame, a);
    placementTransform = mat34();
    // The offset is applied before the gizmo frame, so it is divided by that frame here. In a
    // frame of scale 3, an anchor 1.5 away becomes an offset of length 0.5. A centred placement
    // has no offset.
    if (isInvertible(frame))
        placementTransform.setTranslation(transformVector(dmat3Inverse(frame), anchor - a));
    // Built straight into the final list and without snapping, so the raw copies keep their
    // earlier values. The component and pivot frames are used as they stand, not recomputed for
    // the second pick.
    buildSymmetryTransforms(gizmoFrame, componentFrame, symmetrySettings(), symmetryTransforms, false);
    const mat34 toPivot = mat34InverseOrIdentity(pivotFrame);
    for (mat34& copy : symmetryTransforms)
        copy = composeTransforms(copy, toPivot);
}

} // namespace tav
