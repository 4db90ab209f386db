/*
 * Tracks which action code is chosen and which is in force, and classifies codes by fixed sets and
 * numeric ranges. setAction changes the choice: it records the outgoing code, installs the new one
 * in selected and current, then emits signals through Communicate. The constructor and
 * toggleToolAction go through it, while restoreSelectedAction only copies the choice back over an
 * overridden current. The range tests lean on the numbering of the ActionCode enumerators, so
 * renumbering a code can change their answers. actionName uses none of this state and searches a
 * sorted table.
 */
#include "Scene/Base/Action.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/ToolViews/ToolView.h"

#include <algorithm>
#include <iterator>

namespace tav {

namespace {

// Both ends count, and so does a number without an enumerator, such as 111 inside 108 … 114.
bool inRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

// The actions that insert onto a picked object: the 87 family.
bool isInsertAction(int32_t code)
{
    // The set is 87, 93, 169, 170 and 182 … 186; 88 is left out although it adjoins 87.
    return code == ActionInsert || code == ActionInsertPaint || code == ActionInsertVoxAdd || code == ActionInsertVoxSub
        || inRange(code, ActionInsertCSGAdd, ActionInsertCSGClip);
}

// One row of the name table. A row placed out of code order breaks the binary search in
// actionName.
struct ActionName {
    int32_t code;
    // A string literal, so callers may keep the pointer and must not free it. Names are not
    // unique: "Move" serves both 0 and 109, so a name cannot be turned back into a code.
    const char* name;
};

// Sorted by code; codes not listed have no name.
constexpr ActionName actionNames[] = {
    // Group 3, element actions.
    {ActionMove, "Move"},
    {ActionRotate, "Rotate"},
    {ActionScale, "Scale"},
    {ActionMirror, "Mirror"},
    {ActionCopyMove, "CopyMove"},
    {ActionCopyRotate, "CopyRotate"},
    {ActionCopyScale, "CopyScale"},
    {ActionCopyMirror, "CopyMirror"},
    {ActionScaleDirection, "ScaleDirection"},
    {ActionStretch, "Stretch"},
    {ActionSkew, "Skew"},
    {ActionBend, "Bend"},
    {ActionTaper, "Taper"},
    {ActionSwirl, "Swirl"},
    {ActionChisel, "Chisel"},
    {ActionCarve, "Carve"},
    {ActionCrease, "Crease"},
    {ActionRidge, "Ridge"},
    {ActionAddStampCenter, "AddStampCenter"},
    {ActionSubStampCenter, "SubStampCenter"},
    {ActionAddStampEnds, "AddStampEnds"},
    {ActionSubStampEnds, "SubStampEnds"},
    {ActionAdd, "Add"},
    {ActionSub, "Sub"},
    {ActionClay, "Clay"},
    {ActionScrape, "Scrape"},
    {ActionDeform, "Deform"},
    {ActionDeformVolume, "DeformVolume"},
    {ActionRelax, "Relax"},
    {ActionSmooth, "Smooth"},
    {ActionSmoothMaterial, "SmoothMaterial"},
    {ActionGrow, "Grow"},
    {ActionPinch, "Pinch"},
    {ActionTwist, "Twist"},
    {ActionFlatten, "Flatten"},
    {ActionPaint, "Paint"},
    {ActionGradient, "Gradient"},
    {ActionFill, "Fill"},
    {ActionPaintErase, "PaintErase"},
    {ActionGradientErase, "GradientErase"},
    {ActionFillErase, "FillErase"},
    {ActionPaintEraseAll, "PaintEraseAll"},
    {ActionGradientEraseAll, "GradientEraseAll"},
    {ActionFillEraseAll, "FillEraseAll"},
    {ActionPickMaterial, "PickMaterial"},
    {ActionEraseComponent, "EraseComponent"},
    {ActionEraseRegion, "EraseRegion"},
    {ActionErasePatch, "ErasePatch"},
    {ActionEraseFeature, "EraseFeature"},
    {ActionExtrude, "Extrude"},
    {ActionExtrudeScale, "ExtrudeScale"},
    {ActionExtrudeDeform, "ExtrudeDeform"},
    {ActionExtrudeInflate, "ExtrudeInflate"},
    {ActionBevel, "Bevel"},
    {ActionTearNormal, "TearNormal"},
    {ActionTearScale, "TearScale"},
    {ActionTearInflate, "TearInflate"},
    {ActionTearDeform, "TearDeform"},
    {ActionFreeCut, "FreeCut"},
    {ActionCutPlane, "CutPlane"},
    {ActionClipPlane, "ClipPlane"},
    {ActionSubPlane, "SubPlane"},
    {ActionInsertPoint, "InsertPoint"},
    {ActionPlacePoint, "PlacePoint"},
    {ActionPattern0, "Pattern0"},
    {ActionPattern1, "Pattern1"},
    {ActionPattern2, "Pattern2"},
    {ActionPattern3, "Pattern3"},
    {ActionPattern4, "Pattern4"},
    // Group 2, object actions.
    {ActionInsert, "Insert"},
    {ActionInsertChooseTarget, "InsertChooseTarget"},
    {ActionSplitBone, "SplitBone"},
    {ActionObjectInsertPoint, "InsertPoint"},
    {ActionPlaceCenter, "PlaceCenter"},
    {ActionPlaceEnds, "PlaceEnds"},
    {ActionInsertPaint, "InsertPaint"},
    {ActionMultiply, "Multiply"},
    {ActionDraw, "Draw"},
    {ActionDrawPickAxis, "DrawPickAxis"},
    {ActionDrawPickAxisFromHierarchy, "DrawPickAxisFromHierarchy"},
    {ActionDrawPickSection, "DrawPickSection"},
    {ActionDrawPickItem, "DrawPickItem"},
    {ActionPick, "Pick"},
    {ActionPickComponent, "PickComponent"},
    {ActionDetachComponent, "DetachComponent"},
    {ActionCaptureMesh, "CaptureMesh"},
    {ActionCaptureAlpha, "CaptureAlpha"},
    {ActionBase, "Base"},
    {ActionPose, "Pose"},
    {ActionObjectMove, "Move"},
    {ActionObjectRotate, "Rotate"},
    {ActionObjectScale, "Scale"},
    {ActionObjectMirror, "Mirror"},
    {ActionRotateScale, "RotateScale"},
    {ActionScaleX, "ScaleX"},
    {ActionScaleY, "ScaleY"},
    {ActionScaleZ, "ScaleZ"},
    {ActionCopyPose, "CopyPose"},
    {ActionObjectCopyMove, "CopyMove"},
    {ActionObjectCopyRotate, "CopyRotate"},
    {ActionObjectCopyScale, "CopyScale"},
    {ActionObjectCopyMirror, "CopyMirror"},
    {ActionCopyRotateScale, "CopyRotateScale"},
    {ActionRotationMultiplier, "RotationMultiplier"},
    {ActionMaterial, "Material"},
    {ActionMatchMaterial, "MatchMaterial"},
    {ActionMatchShader, "MatchShader"},
    {ActionMatchMaterialShader, "MatchMaterialShader"},
    {ActionObjectPickMaterial, "PickMaterial"},
    {ActionLink, "Link"},
    {ActionUnlink, "Unlink"},
    {ActionDuplicate, "Duplicate"},
    {ActionConstrainRotation, "ConstrainRotation"},
    {ActionCounterConstrainRotation, "CounterConstrainRotation"},
    {ActionConstrainTranslation, "ConstrainTranslation"},
    {ActionCounterConstrainTranslation, "CounterConstrainTranslation"},
    {ActionRemoveRotationConstraint, "RemoveRotationConstraint"},
    {ActionRemoveTranslationConstraint, "RemoveTranslationConstraint"},
    {ActionAlign, "Align"},
    {ActionCounterAlign, "CounterAlign"},
    {ActionReplaceTool, "ReplaceTool"},
    {ActionMatchObjectsTransform, "MatchObjectsTransform"},
    {ActionMatchObjectsPosition, "MatchObjectsPosition"},
    {ActionMatchObjectsFrame, "MatchObjectsFrame"},
    {ActionMatchObjectsScale, "MatchObjectsScale"},
    {ActionMatchPivotsTransform, "MatchPivotsTransform"},
    {ActionMatchPivotsPosition, "MatchPivotsPosition"},
    {ActionMatchPivotsFrame, "MatchPivotsFrame"},
    {ActionMatchPivotsScale, "MatchPivotsScale"},
    {ActionOrientation, "Orientation"},
    {ActionSpeed, "Speed"},
    {ActionDelay, "Delay"},
    {ActionSetParent, "SetParent"},
    {ActionFlipNormals, "FlipNormals"},
    {ActionSharpen, "Sharpen"},
    {ActionDistributeOnSurface, "DistributeOnSurface"},
    {ActionVoxUnion, "VoxUnion"},
    {ActionVoxIntersection, "VoxIntersection"},
    {ActionVoxSubtraction, "VoxSubtraction"},
    {ActionInsertVoxAdd, "InsertVoxAdd"},
    {ActionInsertVoxSub, "InsertVoxSub"},
    {ActionPlaceEndsVoxAdd, "PlaceEndsVoxAdd"},
    {ActionPlaceEndsVoxSub, "PlaceEndsVoxSub"},
    {ActionPlaceCenterVoxAdd, "PlaceCenterVoxAdd"},
    {ActionPlaceCenterVoxSub, "PlaceCenterVoxSub"},
    {ActionCSGUnion, "CSGUnion"},
    {ActionCSGIntersection, "CSGIntersection"},
    {ActionCSGSubtraction, "CSGSubtraction"},
    {ActionCSGContour, "CSGContour"},
    {ActionCSGCut, "CSGCut"},
    {ActionCSGClip, "CSGClip"},
    {ActionCSGSplit, "CSGSplit"},
    {ActionInsertCSGAdd, "InsertCSGAdd"},
    {ActionInsertCSGSub, "InsertCSGSub"},
    {ActionInsertCSGContour, "InsertCSGContour"},
    {ActionInsertCSGSplit, "InsertCSGSplit"},
    {ActionInsertCSGClip, "InsertCSGClip"},
    {ActionPlaceEndsCSGAdd, "PlaceEndsCSGAdd"},
    {ActionPlaceEndsCSGSub, "PlaceEndsCSGSub"},
    {ActionPlaceEndsCSGContour, "PlaceEndsCSGContour"},
    {ActionPlaceEndsCSGSplit, "PlaceEndsCSGSplit"},
    {ActionPlaceEndsCSGClip, "PlaceEndsCSGClip"},
    {ActionPlaceCenterCSGAdd, "PlaceCenterCSGAdd"},
    {ActionPlaceCenterCSGSub, "PlaceCenterCSGSub"},
    {ActionPlaceCenterCSGContour, "PlaceCenterCSGContour"},
    {ActionPlaceCenterCSGSplit, "PlaceCenterCSGSplit"},
    {ActionPlaceCenterCSGClip, "PlaceCenterCSGClip"},
    {ActionRemoveCollision, "RemoveCollision"},
    {ActionAddCollision, "AddCollision"},
    {ActionRemoveAllCollisions, "RemoveAllCollisions"},
    {ActionAddAllCollisions, "AddAllCollisions"},
};

} // namespace

// Runs over the field initialisers: selected is already 87, so the history keeps its initial
// values and no signal goes out. The one field that changes is current, from 0 to 87.
ActStruct::ActStruct() { setAction(ActionInsert); }

// Choosing the code already selected still has effects: previous becomes that same code (unless it
// is 100) and an override in current is dropped.
void ActStruct::setAction(int32_t code)
{
    // Read before selected is overwritten, since both the history and the unpick test need the
    // outgoing code.
    const int32_t old = selected;
    // Skipping 100 keeps the older history: in the sequence 24, 100, 87, previous becomes 24 on
    // entering 100 and is still 24 after 87 is chosen.
    if (old != ActionPick) {
        previous = old;
        if (!isObjectAction(old))
            lastNonTool = old;
    }
    // Both fields are written before any signal, so a receiver that reads them sees the new code.
    selected = code;
    current = code;
    if (isToolAction(code)) {
        lastTool = code;
        // Choosing 91 and then 95 leaves 95 in lastTool and 91 in lastToolNot95.
        if (code != ActionDraw)
            lastToolNot95 = code;
    }
    // The unpick receiver runs before setAction goes on; the test below reads the fields again.
    if (old == ActionPick && code != ActionPick)
        emit Communicate::instance().unpick();
    // As previous skips 100, a pick between two codes of the family keeps the selection: 109, 100,
    // 110 tests previous as 109 and does not clear, while 24, 100, 109 tests 24 and clears.
    if (isAction108Family(selected) && !isAction108Family(previous))
        emit Communicate::instance().clear_selection();
}

// Ends a direct write to current without going through setAction, so the history fields stay as
// they are and no signal is emitted.
void ActStruct::restoreSelectedAction()
{
    current = selected;
    selectionLevel = SelectElement;
}

// The direction depends on selected, so a temporary override of current does not affect it. From
// the initial state the first call goes from 87 to 24 and the second back to 87.
void ActStruct::toggleToolAction()
{
    if (isObjectAction(selected))
        setAction(lastNonTool);
    else
        setAction(toggleTarget);
}

// The two state codes lie outside both ranges, so the order of the tests does not matter. Codes
// such as 81, 83, 85 and 86 match nothing and reach the assertion; -1 is returned if execution
// continues past it.
int32_t ActStruct::actionGroup() const
{
    if (current == ActionIdle)
        return GroupIdle;
    if (current == ActionNavigate)
        return GroupNavigate;
    if (isObjectAction(current))
        return GroupAssemble;
    if (isElementAction(current))
        return GroupSculpt;
    TAV_ASSERT(0);
    return -1;
}

// Unlike actionGroup, this has no answer for 82 and 84: either of them in selected reaches the
// assertion.
int32_t ActStruct::selectedActionGroup() const
{
    if (isObjectAction(selected))
        return GroupAssemble;
    if (isElementAction(selected))
        return GroupSculpt;
    TAV_ASSERT(0);
    return -1;
}

// Spans three adjoining blocks of five: insert 182 … 186, place ends 187 … 191 and place centre
// 192 … 196. It therefore overlaps each of the three family predicates below.
bool ActStruct::isAction182To196() const { return inRange(current, ActionInsertCSGAdd, ActionPlaceCenterCSGClip); }

bool ActStruct::isAction87Family() const { return isInsertAction(current); }

// Matches 91, 173, 174 and 192 … 196.
bool ActStruct::isAction91Family() const
{
    return current == ActionPlaceCenter || current == ActionPlaceCenterVoxAdd || current == ActionPlaceCenterVoxSub
        || inRange(current, ActionPlaceCenterCSGAdd, ActionPlaceCenterCSGClip);
}

// Matches 92, 171, 172 and 187 … 191. It shares no code with the 91 family, so at most one of the
// two holds.
bool ActStruct::isAction92Family() const
{
    return current == ActionPlaceEnds || current == ActionPlaceEndsVoxAdd || current == ActionPlaceEndsVoxSub
        || inRange(current, ActionPlaceEndsCSGAdd, ActionPlaceEndsCSGClip);
}

// Codes 40 … 48 run in rows of three (paint, gradient, fill). This is the first place of each row,
// 40, 43 and 46, with 32 added.
bool ActStruct::isActionColumn0(int32_t code) const
{
    // -1 stands for current, so a call without an argument follows a gesture override rather than
    // the toolbar choice.
    const int32_t c = code == -1 ? current : code;
    return c == ActionSmoothMaterial || c == ActionPaint || c == ActionPaintErase || c == ActionPaintEraseAll;
}

// The second place of each row: 41, 44 and 47, with no extra code.
bool ActStruct::isActionColumn1(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == ActionGradient || c == ActionGradientErase || c == ActionGradientEraseAll;
}

// The third place of each row: 42, 45 and 48.
bool ActStruct::isActionColumn2(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == ActionFill || c == ActionFillErase || c == ActionFillEraseAll;
}

// Equals the union of the three columns, so a code added to a column from outside 40 … 48 has to
// be added here as well.
bool ActStruct::isAction32Or40To48(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == ActionSmoothMaterial || inRange(c, ActionPaint, ActionFillEraseAll);
}

// Listed one by one because the codes form no block: the mirror and copy codes 3 … 7 sit between 2
// and 8 and are excluded.
bool ActStruct::isDeformerAction(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    switch (c) {
    case ActionMove:
    case ActionRotate:
    case ActionScale:
    case ActionScaleDirection:
    case ActionStretch:
    case ActionSkew:
    case ActionBend:
    case ActionTaper:
    case ActionSwirl: return true;
    default: return false;
    }
}

bool ActStruct::isStampAction(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return inRange(c, ActionAddStampCenter, ActionSubStampEnds);
}

// Every code accepted here lies in 87 … 200, so setAction cannot file the same code under both
// lastTool and lastNonTool. The neighbours 88 … 90 are not part of the set.
bool ActStruct::isToolAction(int32_t code)
{
    return code == ActionInsert || inRange(code, ActionPlaceCenter, ActionDraw) || code == ActionDistributeOnSurface
        || inRange(code, ActionInsertVoxAdd, ActionPlaceCenterVoxSub)
        || inRange(code, ActionInsertCSGAdd, ActionPlaceCenterCSGClip);
}

// The single-axis scales 115 … 117 are excluded, so going 109, 115, 109 clears the selection on
// the return to 109.
bool ActStruct::isAction108Family(int32_t code)
{
    return inRange(code, ActionPose, ActionRotateScale) || inRange(code, ActionCopyPose, ActionCopyRotateScale);
}

bool ActStruct::needsPickedObject() const
{
    // These need a picked object whatever the creation mode is.
    if (isInsertAction(current) || current == ActionSplitBone)
        return true;
    if (current != ActionDraw)
        return false;
    // Only 95 gets here, so creationMode has no influence on the answer for other codes.
    return isSurfaceDrawCreationMode(creationMode);
}

const char* actionName(int32_t code)
{
    // Finds the first row whose code is not below the requested one, which need not be an exact
    // match.
    const auto found = std::lower_bound(std::begin(actionNames), std::end(actionNames), code,
                                        [](const ActionName& entry, int32_t value) { return entry.code < value; });
    // The end test must come first: 201 lands past the last row, where there is no code to read. A
    // gap such as 10 lands on the row of 11 and fails the comparison.
    if (found == std::end(actionNames) || found->code != code)
        return nullptr;
    return found->name;
}

} // namespace tav
