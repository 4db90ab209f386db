// The Boolean actions of the view: the pressed object combined with the released one by a mesh or
// a voxel Boolean, and the placements that insert copies of the Tool box's tool and then combine
// them into the pressed object. The pressed object's element is replaced by the result (a Clay
// stays a Clay and a Cloth a Cloth under a mesh Boolean); the released object is never changed.

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Communicate.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Booleans/CSG.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "OpenGL/Voxel/VoxelBoolean.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ParameterCommands.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>

namespace tav {

VoxelBooleanFunction viewVoxelBoolean = voxelBoolean;

namespace {

// The history groups of the two-object actions, by operation.
const char* const MESH_BOOLEAN_GROUPS[] = {"CSG Union", "CSG Intersection", "CSG Subtraction", "CSG Contour",
                                           "CSG Cut",   "CSG Clip",         "CSG Split"};
const char* const VOXEL_BOOLEAN_GROUPS[] = {"Vox Union", "Vox Intersection", "Vox Subtraction"};

// The mesh Boolean of the combining placements by their place in a family of five: Add, Sub,
// Contour, Split, Clip.
constexpr int PLACEMENT_CSG_OPERATIONS[] = {CSG_UNION, CSG_SUBTRACTION, CSG_CONTOUR, CSG_SPLIT, CSG_CLIP};

int placementCsgOperation(int32_t code)
{
    const int32_t first = code >= ActionPlaceCenterCSGAdd ? ActionPlaceCenterCSGAdd
        : code >= ActionPlaceEndsCSGAdd                   ? ActionPlaceEndsCSGAdd
                                                          : ActionInsertCSGAdd;
    return PLACEMENT_CSG_OPERATIONS[code - first];
}

bool isVoxelPlacement(int32_t code) { return code >= ActionInsertVoxAdd && code <= ActionPlaceCenterVoxSub; }
bool isMeshPlacement(int32_t code) { return code >= ActionInsertCSGAdd && code <= ActionPlaceCenterCSGClip; }

int voxelPlacementOperation(int32_t code)
{
    const bool subtracts =
        code == ActionInsertVoxSub || code == ActionPlaceEndsVoxSub || code == ActionPlaceCenterVoxSub;
    return subtracts ? VOXEL_SUBTRACTION : VOXEL_UNION;
}

void endCombination(GLView& view)
{
    returnToIdle();
    view.interacting = 0;
}

// Where a picked object's element lies in the world, and where its local frame lies (the voxel
// Booleans place their solids by it).
mat34 pickedElementPlacement(const Tool& tool, const ViewPick& pick)
{
    return composeTransforms(tool.elementWorldTransform(), pick.instanceTransform);
}

mat34 pickedLocalPlacement(const Tool& tool, const ViewPick& pick)
{
    return composeTransforms(tool.localMatrix(), pick.instanceTransform);
}

bool hasMeshElement(const Tool* tool) { return tool && tool->element() && tool->element()->hasMeshGeometry(); }

void replaceElement(Tool* tool, Element* element)
{
    History::instance().pushCommand(std::make_unique<CommandReplaceElement>(tool, Shared<Element>(element)));
}

// The pressed object and another one under the pointer at the release; false, the view idle,
// when there are not two.
bool takeTwoObjects(GLView& view, Tool*& pressed, Tool*& released)
{
    pressed = pressedObject(view);
    released = pressed ? releasedObject(view) : nullptr;
    if (released && released != pressed)
        return true;
    endCombination(view);
    return false;
}

// 175 … 181: the pressed object's mesh combined with the released object's.
void combineTwoByMesh(GLView& view, int32_t code)
{
    Tool* pressed = nullptr;
    Tool* released = nullptr;
    if (!takeTwoObjects(view, pressed, released))
        return;
    if (hasMeshElement(pressed) && hasMeshElement(released)) {
        Mesh* result = convertToMesh(pressed->element());
        const bool combined = csgBoolean(result, convertToMesh(released->element()),
                                         pickedElementPlacement(*pressed, view.currentPick),
                                         pickedElementPlacement(*released, view.secondPick), code - ActionCSGUnion);
        if (combined) {
            HistoryGroup group(MESH_BOOLEAN_GROUPS[code - ActionCSGUnion]);
            replaceElement(pressed, meshAsKind(pressed->element()->Type(), result));
        } else {
            Communicate::instance().log("CSG operation failed!", Communicate::Error);
        }
    }
    view.clearPick();
    endCombination(view);
}

// 166 … 168: the pressed object's element combined with the released object's as voxel solids.
void combineTwoByVoxels(GLView& view, int32_t code)
{
    Tool* pressed = nullptr;
    Tool* released = nullptr;
    if (!takeTwoObjects(view, pressed, released))
        return;
    if (pressed->element() && released->element()) {
        HistoryGroup group(VOXEL_BOOLEAN_GROUPS[code - ActionVoxUnion]);
        replaceElement(pressed, viewVoxelBoolean(pressed->element(), released->element(),
                                                 pickedLocalPlacement(*pressed, view.currentPick),
                                                 pickedLocalPlacement(*released, view.secondPick), pressed->voxelSize,
                                                 code - ActionVoxUnion, -1, -1));
    }
    view.clearPick();
    endCombination(view);
}

// 182 … 196, inside the open "Add Objects CSG": the inserted copies cut into or merged with the
// target's mesh one after the other, up to the first copy without mesh geometry; a copy that
// fails is reported and left out. The copies go again.
void foldByMesh(GLView& view, int32_t code, Tool* target, const std::vector<Tool*>& tools)
{
    if (hasMeshElement(target)) {
        const mat34 targetPlacement = pickedElementPlacement(*target, view.currentPick);
        const int operation = placementCsgOperation(code);
        Mesh* running = convertToMesh(target->element());
        for (Tool* tool : tools) {
            if (!hasMeshElement(tool))
                break;
            // A failure deletes both meshes: the attempt works on a copy of the running mesh.
            auto* attempt = static_cast<Mesh*>(running->Mesh::clone());
            const mat34 placement = composeTransforms(tool->elementWorldTransform(), tool->parentMatrix());
            if (csgBoolean(attempt, convertToMesh(tool->element()), targetPlacement, placement, operation)) {
                delete running;
                running = attempt;
            } else {
                Communicate::instance().log("Some CSG operations failed!", Communicate::Error);
            }
        }
        replaceElement(target, meshAsKind(target->element()->Type(), running));
    }
    for (Tool* tool : tools)
        tool->remove();
}

// 169 … 174: the copies' elements united with or subtracted from the target's as voxel solids;
// the insertion is taken back and the result replaces the target's element ("Add Objects Vox").
// Copies without element are left out, and a target without one keeps what it has.
void foldByVoxels(GLView& view, int32_t code, Tool* target, const std::vector<Tool*>& tools)
{
    const int operation = voxelPlacementOperation(code);
    endCombination(view);
    Element* running = target->element();
    Mesh* folded = nullptr;
    for (Tool* tool : tools) {
        if (!running || !tool->element())
            continue;
        Mesh* next = viewVoxelBoolean(running, tool->element(), mat34(), tool->localMatrix(), target->voxelSize,
                                      operation, -1, -1);
        delete folded;
        folded = next;
        running = next;
    }
    History::instance().undoLast();
    if (!folded)
        return;
    HistoryGroup group("Add Objects Vox");
    replaceElement(target, folded);
}

} // namespace

void finishBooleanAction(GLView& view, int32_t code, bool release, InsertedObjects& inserted)
{
    if (code >= ActionCSGUnion && code <= ActionCSGSplit) {
        if (release)
            combineTwoByMesh(view, code);
    } else if (code >= ActionVoxUnion && code <= ActionVoxSubtraction) {
        if (release)
            combineTwoByVoxels(view, code);
    } else {
        finishInsertAction(view, code, release, inserted);
    }
}

void combineInsertedObjects(GLView& view, InsertedObjects& inserted)
{
    const int32_t code = ActStruct::instance().current;
    Tool* target = view.currentPick.tool;
    if (view.interacting && target && !inserted.tools.empty()) {
        if (isVoxelPlacement(code))
            foldByVoxels(view, code, target, inserted.tools);
        else if (isMeshPlacement(code))
            foldByMesh(view, code, target, inserted.tools);
    }
    if (inserted.csgGroupOpen) {
        History::instance().closeGroup();
        inserted.csgGroupOpen = false;
    }
}

} // namespace tav
