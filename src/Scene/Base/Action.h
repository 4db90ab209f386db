#pragma once

// The current action state: the action code the toolbar selected, the code in force
// right now (the view overrides it during a gesture), the previous code and the last codes of two
// families, with the predicates over the fixed code sets. GUI thread only, no locks.

#include "Memory/Singleton.h"

#include <cstdint>

namespace tav {

// The action codes that ActStruct selects and holds. Codes 0 … 80 act on elements (group 3), 87 … 200
// on objects (group 2); 82 and 84 are the idle and navigation states. Every other enumerator has the
// display name actionName answers (the object actions that share a name with an element action carry
// "Object" in the enumerator only); codes missing here have no name.
enum ActionCode : int32_t {
    // Group 3, element actions.
    ActionMove = 0,
    ActionRotate = 1,
    ActionScale = 2,
    ActionMirror = 3,
    ActionCopyMove = 4,
    ActionCopyRotate = 5,
    ActionCopyScale = 6,
    ActionCopyMirror = 7,
    ActionScaleDirection = 8,
    ActionStretch = 9,
    ActionSkew = 11,
    ActionBend = 12,
    ActionTaper = 13,
    ActionSwirl = 15,
    ActionChisel = 16,
    ActionCarve = 17,
    ActionCrease = 18,
    ActionRidge = 19,
    ActionAddStampCenter = 20,
    ActionSubStampCenter = 21,
    ActionAddStampEnds = 22,
    ActionSubStampEnds = 23,
    ActionAdd = 24,
    ActionSub = 25,
    ActionClay = 26,
    ActionScrape = 27,
    ActionDeform = 28,
    ActionDeformVolume = 29,
    ActionRelax = 30,
    ActionSmooth = 31,
    ActionSmoothMaterial = 32,
    ActionGrow = 35,
    ActionPinch = 36,
    ActionTwist = 37,
    ActionFlatten = 38,
    ActionPaint = 40,
    ActionGradient = 41,
    ActionFill = 42,
    ActionPaintErase = 43,
    ActionGradientErase = 44,
    ActionFillErase = 45,
    ActionPaintEraseAll = 46,
    ActionGradientEraseAll = 47,
    ActionFillEraseAll = 48,
    ActionPickMaterial = 49,
    ActionEraseComponent = 50,
    ActionEraseRegion = 51,
    ActionErasePatch = 52,
    ActionEraseFeature = 53,
    ActionExtrude = 54,
    ActionExtrudeScale = 55,
    ActionExtrudeDeform = 56,
    ActionExtrudeInflate = 57,
    ActionBevel = 58,
    ActionTearNormal = 59,
    ActionTearScale = 60,
    ActionTearInflate = 61,
    ActionTearDeform = 62,
    ActionFreeCut = 63,
    ActionCutPlane = 65,
    ActionClipPlane = 66,
    ActionSubPlane = 67,
    ActionInsertPoint = 69,
    ActionPlacePoint = 70,
    ActionPattern0 = 75,
    ActionPattern1 = 76,
    ActionPattern2 = 77,
    ActionPattern3 = 78,
    ActionPattern4 = 79,
    // The idle and navigation states.
    ActionIdle = 82,
    ActionNavigate = 84,
    // Group 2, object actions.
    ActionInsert = 87,
    ActionInsertChooseTarget = 88,
    ActionSplitBone = 89,
    ActionObjectInsertPoint = 90,
    ActionPlaceCenter = 91,
    ActionPlaceEnds = 92,
    ActionInsertPaint = 93,
    ActionMultiply = 94,
    ActionDraw = 95,
    ActionDrawPickAxis = 96,
    ActionDrawPickAxisFromHierarchy = 97,
    ActionDrawPickSection = 98,
    ActionDrawPickItem = 99,
    ActionPick = 100,
    ActionPickComponent = 101,
    ActionDetachComponent = 103,
    ActionCaptureMesh = 104,
    ActionCaptureAlpha = 105,
    ActionBase = 106,
    ActionPose = 108,
    ActionObjectMove = 109,
    ActionObjectRotate = 110,
    ActionObjectScale = 112,
    ActionObjectMirror = 113,
    ActionRotateScale = 114,
    ActionScaleX = 115,
    ActionScaleY = 116,
    ActionScaleZ = 117,
    ActionCopyPose = 118,
    ActionObjectCopyMove = 119,
    ActionObjectCopyRotate = 120,
    ActionObjectCopyScale = 121,
    ActionObjectCopyMirror = 122,
    ActionCopyRotateScale = 123,
    ActionRotationMultiplier = 125,
    ActionMaterial = 130,
    ActionMatchMaterial = 131,
    ActionMatchShader = 132,
    ActionMatchMaterialShader = 133,
    ActionObjectPickMaterial = 134,
    ActionLink = 137,
    ActionUnlink = 138,
    ActionDuplicate = 139,
    ActionConstrainRotation = 140,
    ActionCounterConstrainRotation = 141,
    ActionConstrainTranslation = 142,
    ActionCounterConstrainTranslation = 143,
    ActionRemoveRotationConstraint = 144,
    ActionRemoveTranslationConstraint = 145,
    ActionAlign = 146,
    ActionCounterAlign = 147,
    ActionReplaceTool = 150,
    ActionMatchObjectsTransform = 151,
    ActionMatchObjectsPosition = 152,
    ActionMatchObjectsFrame = 153,
    ActionMatchObjectsScale = 154,
    ActionMatchPivotsTransform = 155,
    ActionMatchPivotsPosition = 156,
    ActionMatchPivotsFrame = 157,
    ActionMatchPivotsScale = 158,
    ActionOrientation = 159,
    ActionSpeed = 160,
    ActionDelay = 161,
    ActionSetParent = 162,
    ActionFlipNormals = 163,
    ActionSharpen = 164,
    ActionDistributeOnSurface = 165,
    ActionVoxUnion = 166,
    ActionVoxIntersection = 167,
    ActionVoxSubtraction = 168,
    ActionInsertVoxAdd = 169,
    ActionInsertVoxSub = 170,
    ActionPlaceEndsVoxAdd = 171,
    ActionPlaceEndsVoxSub = 172,
    ActionPlaceCenterVoxAdd = 173,
    ActionPlaceCenterVoxSub = 174,
    ActionCSGUnion = 175,
    ActionCSGIntersection = 176,
    ActionCSGSubtraction = 177,
    ActionCSGContour = 178,
    ActionCSGCut = 179,
    ActionCSGClip = 180,
    ActionCSGSplit = 181,
    ActionInsertCSGAdd = 182,
    ActionInsertCSGSub = 183,
    ActionInsertCSGContour = 184,
    ActionInsertCSGSplit = 185,
    ActionInsertCSGClip = 186,
    ActionPlaceEndsCSGAdd = 187,
    ActionPlaceEndsCSGSub = 188,
    ActionPlaceEndsCSGContour = 189,
    ActionPlaceEndsCSGSplit = 190,
    ActionPlaceEndsCSGClip = 191,
    ActionPlaceCenterCSGAdd = 192,
    ActionPlaceCenterCSGSub = 193,
    ActionPlaceCenterCSGContour = 194,
    ActionPlaceCenterCSGSplit = 195,
    ActionPlaceCenterCSGClip = 196,
    ActionRemoveCollision = 197,
    ActionAddCollision = 198,
    ActionRemoveAllCollisions = 199,
    ActionAddAllCollisions = 200,
};

// The first and last codes of the two action groups.
constexpr int32_t FIRST_ELEMENT_ACTION = ActionMove;
constexpr int32_t LAST_ELEMENT_ACTION = 80;
constexpr int32_t FIRST_OBJECT_ACTION = ActionInsert;
constexpr int32_t LAST_OBJECT_ACTION = ActionAddAllCollisions;

// An object (assemble) action, 87 … 200.
constexpr bool isObjectAction(int32_t code) { return code >= FIRST_OBJECT_ACTION && code <= LAST_OBJECT_ACTION; }
// An element (sculpt and paint) action, 0 … 80.
constexpr bool isElementAction(int32_t code) { return code >= FIRST_ELEMENT_ACTION && code <= LAST_ELEMENT_ACTION; }

// The groups of ActStruct::actionGroup.
enum ActionGroup : int32_t {
    GroupIdle = 0,
    GroupNavigate = 1,
    GroupAssemble = 2, // object actions, 87 … 200
    GroupSculpt = 3,   // element actions, 0 … 80
};

// What a pick of an element action selects (ActStruct::selectionLevel).
enum SelectionLevel : int32_t {
    SelectElement = 0,
    SelectPatch = 1,
    SelectAllPatches = 2,
    SelectComponent = 3,
};

class ActStruct : public Singleton<ActStruct> {
    friend class Singleton<ActStruct>;

public:
    // Selects a code: it becomes `selected` and `current`. Remembers the code it replaces (unless
    // that was 100) in `previous` and, outside 87 … 200, in `lastNonTool`; a code of the tool set in
    // `lastTool` (and, unless it is 95, in `lastToolNot95`). Emits Communicate::unpick when the
    // selection leaves 100, and Communicate::clear_selection when it enters the 108 family from
    // outside it.
    void setAction(int32_t code);
    // `current` ← `selected`; `selectionLevel` ← 0.
    void restoreSelectedAction();
    // From an object action (87 … 200) back to `lastNonTool`, otherwise to `toggleTarget`.
    void toggleToolAction();

    // Group of `current`: 0 for 82 (idle), 1 for 84 (navigation), 2 for 87 … 200 (assemble),
    // 3 for 0 … 80 (sculpt). Any other code is an internal error (assertion "0").
    int32_t actionGroup() const;
    // Group of `selected`: 2 for 87 … 200, 3 for 0 … 80; any other code is an internal error.
    int32_t selectedActionGroup() const;

    // Predicates of `current`.
    bool isAction84() const { return current == ActionNavigate; }
    bool isAction182To196() const;
    bool isAction87Family() const;
    bool isAction91Family() const;
    bool isAction92Family() const;
    // Predicates of a code; -1 tests `current`.
    bool isActionColumn0(int32_t code = -1) const;
    bool isActionColumn1(int32_t code = -1) const;
    bool isActionColumn2(int32_t code = -1) const;
    bool isAction32Or40To48(int32_t code = -1) const;
    bool isDeformerAction(int32_t code = -1) const;
    bool isStampAction(int32_t code = -1) const;
    // Predicates of a code (no -1 form).
    static bool isToolAction(int32_t code);
    static bool isAction108Family(int32_t code);

    // Whether the current action works on a picked object: 87, 89, 93, 169, 170, 182 … 186, and 95
    // for the creation modes 26, 28, 32 … 35, 37, 38, 42 … 45.
    bool needsPickedObject() const;

    // Fields in declaration order.
    int32_t current = 0;                    // the code in force now; the view writes it directly
    int32_t selected = 87;                  // the code chosen through setAction
    int32_t lastTool = 87;                  // the last selected code of the tool set
    int32_t lastToolNot95 = 87;             // the same, other than 95
    int32_t alternateAddMode = 0;           // alternate adding of objects: 0 by mesh booleans, 1 by voxels
    int32_t previous = 87;                  // `selected` before the last setAction (never 100)
    int32_t frameAction = 87;               // `selected` at the end of the last rendered frame (the view)
    int32_t toggleTarget = 87;              // where toggleToolAction goes from outside the object range
    int32_t lastNonTool = 24;               // the last selected code outside 87 … 200
    int32_t selectionLevel = SelectElement; // what a pick selects (SelectionLevel)

private:
    ActStruct();
};

// The name of an action code ("Insert", "PlaceEndsCSGAdd", …), or null for a code without a name.
// The view's hint line shows it split into words.
const char* actionName(int32_t code);

} // namespace tav
