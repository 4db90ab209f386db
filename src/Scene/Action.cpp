/*
 * Holds the toolbar's action state as integer codes and sorts the codes into sets by range and
 * equality tests. setAction stores the new code, updates the remembered ones and then signals
 * through Communicate; toggleToolAction goes through it and so keeps the same memory. A gesture
 * may override `current` alone, and restoreSelectedAction ends that by copying `selected` back.
 * The name table is independent of the sets, so a code can belong to a set without having a name.
 */
#include "Scene/Action.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/ToolView.h"

#include <algorithm>
#include <iterator>

namespace tav {

namespace {

// Both ends belong to the range.
bool inRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

// Covers the unnamed codes in between as well, such as 102 and 107.
bool isObjectAction(int32_t code) { return inRange(code, 87, 200); }

// Codes 81 to 86 lie in neither this range nor the object range; actionGroup gives 82 and 84
// groups of their own.
bool isElementAction(int32_t code) { return inRange(code, 0, 80); }

struct ActionName {
    int32_t code;
    const char* name;
};

// Sorted by code; codes not listed have no name.
constexpr ActionName actionNames[] = {
    // Group 3, element actions.
    {0, "Move"},
    {1, "Rotate"},
    {2, "Scale"},
    {3, "Mirror"},
    {4, "CopyMove"},
    {5, "CopyRotate"},
    {6, "CopyScale"},
    {7, "CopyMirror"},
    {8, "ScaleDirection"},
    {9, "Stretch"},
    {11, "Skew"},
    {12, "Bend"},
    {13, "Taper"},
    {15, "Swirl"},
    {16, "Chisel"},
    {17, "Carve"},
    {18, "Crease"},
    {19, "Ridge"},
    {20, "AddStampCenter"},
    {21, "SubStampCenter"},
    {22, "AddStampEnds"},
    {23, "SubStampEnds"},
    {24, "Add"},
    {25, "Sub"},
    {26, "Clay"},
    {27, "Scrape"},
    {28, "Deform"},
    {29, "DeformVolume"},
    {30, "Relax"},
    {31, "Smooth"},
    {32, "SmoothMaterial"},
    {35, "Grow"},
    {36, "Pinch"},
    {37, "Twist"},
    {38, "Flatten"},
    {40, "Paint"},
    {41, "Gradient"},
    {42, "Fill"},
    {43, "PaintErase"},
    {44, "GradientErase"},
    {45, "FillErase"},
    {46, "PaintEraseAll"},
    {47, "GradientEraseAll"},
    {48, "FillEraseAll"},
    {49, "PickMaterial"},
    {50, "EraseComponent"},
    {51, "EraseRegion"},
    {52, "ErasePatch"},
    {53, "EraseFeature"},
    {54, "Extrude"},
    {55, "ExtrudeScale"},
    {56, "ExtrudeDeform"},
    {57, "ExtrudeInflate"},
    {58, "Bevel"},
    {59, "TearNormal"},
    {60, "TearScale"},
    {61, "TearInflate"},
    {62, "TearDeform"},
    {63, "FreeCut"},
    {65, "CutPlane"},
    {66, "ClipPlane"},
    {67, "SubPlane"},
    {69, "InsertPoint"},
    {70, "PlacePoint"},
    {75, "Pattern0"},
    {76, "Pattern1"},
    {77, "Pattern2"},
    {78, "Pattern3"},
    {79, "Pattern4"},
    // Group 2, object actions.
    {87, "Insert"},
    {88, "InsertChooseTarget"},
    {89, "SplitBone"},
    {90, "InsertPoint"},
    {91, "PlaceCenter"},
    {92, "PlaceEnds"},
    {93, "InsertPaint"},
    {94, "Multiply"},
    {95, "Draw"},
    {96, "DrawPickAxis"},
    {97, "DrawPickAxisFromHierarchy"},
    {98, "DrawPickSection"},
    {99, "DrawPickItem"},
    {100, "Pick"},
    {101, "PickComponent"},
    {103, "DetachComponent"},
    {104, "CaptureMesh"},
    {105, "CaptureAlpha"},
    {106, "Base"},
    {108, "Pose"},
    {109, "Move"},
    {110, "Rotate"},
    {112, "Scale"},
    {113, "Mirror"},
    {114, "RotateScale"},
    {115, "ScaleX"},
    {116, "ScaleY"},
    {117, "ScaleZ"},
    {118, "CopyPose"},
    {119, "CopyMove"},
    {120, "CopyRotate"},
    {121, "CopyScale"},
    {122, "CopyMirror"},
    {123, "CopyRotateScale"},
    {125, "RotationMultiplier"},
    {130, "Material"},
    {131, "MatchMaterial"},
    {132, "MatchShader"},
    {133, "MatchMaterialShader"},
    {134, "PickMaterial"},
    {137, "Link"},
    {138, "Unlink"},
    {139, "Duplicate"},
    {140, "ConstrainRotation"},
    {141, "CounterConstrainRotation"},
    {142, "ConstrainTranslation"},
    {143, "CounterConstrainTranslation"},
    {144, "RemoveRotationConstraint"},
    {145, "RemoveTranslationConstraint"},
    {146, "Align"},
    {147, "CounterAlign"},
    {150, "ReplaceTool"},
    {151, "MatchObjectsTransform"},
    {152, "MatchObjectsPosition"},
    {153, "MatchObjectsFrame"},
    {154, "MatchObjectsScale"},
    {155, "MatchPivotsTransform"},
    {156, "MatchPivotsPosition"},
    {157, "MatchPivotsFrame"},
    {158, "MatchPivotsScale"},
    {159, "Orientation"},
    {160, "Speed"},
    {161, "Delay"},
    {162, "SetParent"},
    {163, "FlipNormals"},
    {164, "Sharpen"},
    {165, "DistributeOnSurface"},
    {166, "VoxUnion"},
    {167, "VoxIntersection"},
    {168, "VoxSubtraction"},
    {169, "InsertVoxAdd"},
    {170, "InsertVoxSub"},
    {171, "PlaceEndsVoxAdd"},
    {172, "PlaceEndsVoxSub"},
    {173, "PlaceCenterVoxAdd"},
    {174, "PlaceCenterVoxSub"},
    {175, "CSGUnion"},
    {176, "CSGIntersection"},
    {177, "CSGSubtraction"},
    {178, "CSGContour"},
    {179, "CSGCut"},
    {180, "CSGClip"},
    {181, "CSGSplit"},
    {182, "InsertCSGAdd"},
    {183, "InsertCSGSub"},
    {184, "InsertCSGContour"},
    {185, "InsertCSGSplit"},
    {186, "InsertCSGClip"},
    {187, "PlaceEndsCSGAdd"},
    {188, "PlaceEndsCSGSub"},
    {189, "PlaceEndsCSGContour"},
    {190, "PlaceEndsCSGSplit"},
    {191, "PlaceEndsCSGClip"},
    {192, "PlaceCenterCSGAdd"},
    {193, "PlaceCenterCSGSub"},
    {194, "PlaceCenterCSGContour"},
    {195, "PlaceCenterCSGSplit"},
    {196, "PlaceCenterCSGClip"},
    {197, "RemoveCollision"},
    {198, "AddCollision"},
    {199, "RemoveAllCollisions"},
    {200, "AddAllCollisions"},
};

} // namespace

// Takes the same path as later selections. As `selected` already starts at 87, `previous` stays
// 87, `lastNonTool` stays 24 and neither signal is emitted; the visible change is `current` going
// from 0 to 87.
ActStruct::ActStruct() { setAction(87); }

void ActStruct::setAction(int32_t code)
{
    const int32_t old = selected;
    // Code 100 is passed over when remembering. Going from 24 to 100 and then to 87 leaves
    // `previous` and `lastNonTool` at 24, as if 100 had not been selected.
    if (old != 100) {
        previous = old;
        if (!isObjectAction(old))
            lastNonTool = old;
    }
    // Stored before the signals below, so their receivers already see the new code.
    selected = code;
    current = code;
    if (isToolAction(code)) {
        lastTool = code;
        // After 92 and then 95, `lastTool` is 95 while `lastToolNot95` still holds 92.
        if (code != 95)
            lastToolNot95 = code;
    }
    // The unpick receiver runs before setAction goes on; the test below reads the fields again.
    if (old == 100 && code != 100)
        emit Communicate::instance().unpick();
    // Moving within the family, as from 109 to 110, keeps the selection, while 87 to 109 clears
    // it. Since `previous` skips 100, going from 109 over 100 to 110 also counts as staying
    // inside.
    if (isAction108Family(selected) && !isAction108Family(previous))
        emit Communicate::instance().clear_selection();
}

void ActStruct::restoreSelectedAction()
{
    current = selected;
    selectionLevel = 0;
}

// With the initial fields, 87 toggles to 24 and 24 toggles back to 87. The way back uses
// `toggleTarget`, which setAction does not update, so it need not be the object action that was
// left.
void ActStruct::toggleToolAction()
{
    if (isObjectAction(selected))
        setAction(lastNonTool);
    else
        setAction(toggleTarget);
}

// Tests 82 and 84 by value, since they lie in neither range. The -1 is the answer if the assertion
// lets execution go on.
int32_t ActStruct::actionGroup() const
{
    if (current == 82)
        return 0;
    if (current == 84)
        return 1;
    if (isObjectAction(current))
        return 2;
    if (isElementAction(current))
        return 3;
    TAV_ASSERT(0);
    return -1;
}

// Unlike actionGroup this has no case for 82 and 84, so a selection of either ends in the
// assertion; they are expected in `current` only.
int32_t ActStruct::selectedActionGroup() const
{
    if (isObjectAction(selected))
        return 2;
    if (isElementAction(selected))
        return 3;
    TAV_ASSERT(0);
    return -1;
}

bool ActStruct::isAction182To196() const { return inRange(current, 182, 196); }

// The range 182 to 196 is shared out in fives: 182 to 186 belong here, 187 to 191 to the 92 family
// and 192 to 196 to the 91 family. A change to one of these bounds has to be matched in the
// others.
bool ActStruct::isAction87Family() const
{
    return current == 87 || current == 93 || current == 169 || current == 170 || inRange(current, 182, 186);
}

bool ActStruct::isAction91Family() const
{
    return current == 91 || current == 173 || current == 174 || inRange(current, 192, 196);
}

bool ActStruct::isAction92Family() const
{
    return current == 92 || current == 171 || current == 172 || inRange(current, 187, 191);
}

// Codes 40 to 48 form three rows of three, and the column is the remainder of code minus 40 by 3:
// 44 gives 4, so column 1. Code 32 is added to column 0 outside that pattern.
bool ActStruct::isActionColumn0(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == 32 || c == 40 || c == 43 || c == 46;
}

bool ActStruct::isActionColumn1(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == 41 || c == 44 || c == 47;
}

bool ActStruct::isActionColumn2(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == 42 || c == 45 || c == 48;
}

// Equals the three column predicates taken together, so a code added to one of them belongs here
// too.
bool ActStruct::isAction32Or40To48(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return c == 32 || inRange(c, 40, 48);
}

// The set has gaps: 3 to 7, 10 and 14 answer false.
bool ActStruct::isDeformerAction(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    switch (c) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15: return true;
    default: return false;
    }
}

bool ActStruct::isStampAction(int32_t code) const
{
    const int32_t c = code == -1 ? current : code;
    return inRange(c, 20, 23);
}

// Being static, this does not read `current`: -1 is tested as a plain code and answers false.
// Every code in the set also lies in the object range, so selecting a tool never makes it a later
// `lastNonTool`.
bool ActStruct::isToolAction(int32_t code)
{
    return code == 87 || inRange(code, 91, 95) || code == 165 || inRange(code, 169, 174) || inRange(code, 182, 196);
}

// Codes 115 to 117 fall between the two ranges. Going from 109 to 115 therefore leaves the family,
// and returning to 109 clears the selection.
bool ActStruct::isAction108Family(int32_t code) { return inRange(code, 108, 114) || inRange(code, 118, 123); }

bool ActStruct::needsPickedObject() const
{
    // The same codes as isAction87Family plus 89; the two lists have to be kept in step.
    if (current == 87 || current == 89 || current == 93 || current == 169 || current == 170
        || inRange(current, 182, 186))
        return true;
    if (current != 95)
        return false;
    // For 95 the creation mode decides. It is not among the fields of ActStruct, so the answer can
    // change without a call of setAction.
    switch (creationMode) {
    case 26:
    case 28:
    case 32:
    case 33:
    case 34:
    case 35:
    case 37:
    case 38:
    case 42:
    case 43:
    case 44:
    case 45: return true;
    default: return false;
    }
}

// The binary search relies on the table's order; an entry out of place could be missed. Code 10
// has no entry, so the search stops at 11 and the comparison gives null. Code 201 runs to the end,
// which is why the end is tested before the entry is read. Names repeat, as "Move" does for 0 and
// 109, so a name does not identify a code.
const char* actionName(int32_t code)
{
    const auto found = std::lower_bound(std::begin(actionNames), std::end(actionNames), code,
                                        [](const ActionName& entry, int32_t value) { return entry.code < value; });
    if (found == std::end(actionNames) || found->code != code)
        return nullptr;
    return found->name;
}

} // namespace tav
