// The idle action's variants as one table: the selected and current codes, the keys held, the
// creation mode and the tools at hand give the code in force, the Ctrl-variant mark and the
// selection sub-mode.

#include "OpenGL/ViewActions/ActionVariants.h"

#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace tav::test {
namespace {

// Runs a table of key and tool situations through actionVariant and compares the code, Ctrl mark
// and selection level it returns with those written in each row. A Row holds the action codes, the
// Keys held and the expected result; run turns it into a fresh ActionVariantInput and starting
// ActionVariant, lets the row's adjust function change the input last, and makes the call. The
// single test loops over the rows, so a new case needs only a new row. Since run builds its input
// and state anew each time, no row hands its result to the next.
struct Keys {
    bool ctrl = false, shift = false;
    int digit = 0; // 0 none
};

// Filled by position, so the field order is part of the table's format. The fields after expected
// have defaults and short rows stop there, but a row that needs adjust must also write out
// ctrlVariant and selectionLevel, as positional initialisers can't skip a field.
struct Row {
    const char* name;
    // The two differ when a variant is still in force after its key went up: selected ActionPose
    // with current ActionCopyPose and no keys must fall back to ActionPose. Equal values mean that
    // no variant was in force before the call.
    int32_t selected, current;
    Keys keys;
    int32_t expected;
    // True only in the rows where Ctrl turns Pose, Scale or Rotate-scale into its copying form.
    // Other Ctrl rows change the code yet expect false, such as 166 becoming 175.
    bool ctrlVariant = false;
    // Drawing with 1 held expects SelectComponent, and the cut plane with Ctrl over a tube expects
    // SelectPatch, so a variant can change the sub-mode along with the code.
    int32_t selectionLevel = SelectElement;
    // The setting the row changes from the plain input.
    void (*adjust)(ActionVariantInput&) = nullptr;
};

// Settings that the row doesn't give, such as the creation mode or the object under the pointer,
// keep the defaults of ActionVariantInput unless adjust changes them.
ActionVariant run(const Row& row)
{
    ActionVariantInput in;
    in.selected = row.selected;
    in.current = row.current;
    // The last tool follows the selected code, not the current one, so a temporary variant in
    // current is not taken for the tool to return to.
    in.lastTool = row.selected;
    in.ctrl = row.keys.ctrl;
    in.shift = row.keys.shift;
    // The digit is itself the index: digit(2) sets digits[2]. Zero means no digit is held and must
    // leave the array alone, or digits[0] would be marked as pressed.
    if (row.keys.digit)
        in.digits[size_t(row.keys.digit)] = true;
    // Comes after the row's own values are copied, so an adjustment has the last word on every
    // input field.
    if (row.adjust)
        row.adjust(in);
    ActionVariant state;
    // The state starts with the same current code as the input, so the two agree on what was in
    // force before the call.
    state.current = row.current;
    return actionVariant(in, state);
}

constexpr Keys CTRL{true, false, 0}, SHIFT{false, true, 0}, CTRL_SHIFT{true, true, 0};
// The optional flag adds Ctrl: digit(2, true) is Ctrl with 2. Shift with a digit has no helper and
// is spelled out, as in Keys{false, true, 2}.
constexpr Keys digit(int d, bool ctrl = false) { return Keys{ctrl, false, d}; }

TEST(ActionVariantsTest, HeldKeysChooseTheVariantOfTheSelectedAction)
{
    // Digits do not follow the order of the codes: for Insert, 2 gives 182 and 1 gives 183, while
    // with alternateAddMode at 1 they give 169 and 170. Ctrl swaps the voxel and mesh booleans
    // nine codes apart, 166 to 175 and 177 to 168. The adjust lambdas must capture nothing, since
    // they are stored as plain function pointers.
    const Row rows[] = {
        // The object transforms and their Ctrl forms.
        {"Ctrl turns Pose into its copy", ActionPose, ActionPose, CTRL, ActionCopyPose, true},
        {"released, Pose comes back", ActionPose, ActionCopyPose, {}, ActionPose},
        {"Pose with 2 rotates", ActionPose, ActionPose, digit(2), ActionObjectRotate},
        {"Move with Shift duplicates", ActionObjectMove, ActionObjectMove, SHIFT, ActionDuplicate},
        {"Rotate with 3: the rotation multiplier", ActionObjectRotate, ActionObjectRotate, digit(3),
         ActionRotationMultiplier},
        {"Scale with Ctrl", ActionObjectScale, ActionObjectScale, CTRL, ActionObjectCopyScale, true},
        {"Rotate-scale with Ctrl", ActionRotateScale, ActionRotateScale, CTRL, ActionCopyRotateScale, true},
        {"Align with 1", ActionAlign, ActionAlign, digit(1), ActionCounterAlign},
        {"capture mesh with Ctrl captures alpha", ActionCaptureMesh, ActionCaptureMesh, CTRL, ActionCaptureAlpha},
        {"voxel union with Ctrl is the mesh union", 166, 166, CTRL, 175},
        {"mesh subtraction with Ctrl is the voxel one", 177, 177, CTRL, 168},
        // Placements: the drawing creation modes draw, digits choose the boolean forms.
        {"a drawn creation mode places by drawing",
         ActionInsert,
         ActionInsert,
         {},
         ActionDraw,
         false,
         0,
         [](ActionVariantInput& in) { in.creationMode = 13; }},
        {"Insert with 2: the union", ActionInsert, ActionInsert, digit(2), 182},
        {"Insert with 1: the subtraction", ActionInsert, ActionInsert, digit(1), 183},
        {"Insert with 5", ActionInsert, ActionInsert, digit(5), 186},
        {"place centre with 3", ActionPlaceCenter, ActionPlaceCenter, digit(3), 194},
        {"place ends with 4", ActionPlaceEnds, ActionPlaceEnds, digit(4), 190},
        {"by voxels: 1", ActionInsert, ActionInsert, digit(1), 170, false, 0,
         [](ActionVariantInput& in) { in.alternateAddMode = 1; }},
        {"by voxels: 2", ActionInsert, ActionInsert, digit(2), 169, false, 0,
         [](ActionVariantInput& in) { in.alternateAddMode = 1; }},
        {"by voxels: 3 places plainly", ActionInsert, ActionInsert, digit(3), ActionInsert, false, 0,
         [](ActionVariantInput& in) { in.alternateAddMode = 1; }},
        {"a constraint chooses its target",
         ActionInsert,
         ActionInsert,
         {},
         ActionInsertChooseTarget,
         false,
         0,
         [](ActionVariantInput& in) { in.toolBoxConstraint = true; }},
        {"a two-ended tool places its ends",
         ActionInsert,
         ActionInsert,
         {},
         ActionPlaceEnds,
         false,
         0,
         [](ActionVariantInput& in) { in.toolBoxBiTool = true; }},
        {"Ctrl+Shift over nothing duplicates", ActionInsert, ActionInsert, CTRL_SHIFT, ActionDuplicate},
        {"Shift with 2 over nothing rotates", ActionInsert, ActionInsert, Keys{false, true, 2}, ActionObjectRotate},
        {"Shift over nothing moves", ActionInsert, ActionInsert, SHIFT, ActionObjectMove},
        {"Ctrl over a bone splits it", ActionInsert, ActionInsert, CTRL, ActionSplitBone, false, 0,
         [](ActionVariantInput& in) { in.currentObject = VariantObject::Bone; }},
        {"Ctrl+Shift over a bone scales", ActionInsert, ActionInsert, CTRL_SHIFT, ActionObjectScale, false, 0,
         [](ActionVariantInput& in) { in.currentObject = VariantObject::Bone; }},
        {"Ctrl over a spline inserts a point", ActionInsert, ActionInsert, CTRL, ActionObjectInsertPoint, false, 0,
         [](ActionVariantInput& in) { in.currentObject = VariantObject::Spline; }},
        {"a gear in the box counts as nothing", ActionInsert, ActionInsert, SHIFT, ActionObjectMove, false, 0,
         [](ActionVariantInput& in) {
             in.currentObject = VariantObject::Bone;
             // Set together with the bone, so the row shows the gear taking precedence: the result
             // is ActionObjectMove, the same as Shift over nothing.
             in.toolBoxGear = true;
         }},
        // The draw action's digits.
        {"draw with 2 picks an axis", ActionDraw, ActionDraw, digit(2), ActionDrawPickAxis, false, 0,
         [](ActionVariantInput& in) { in.creationMode = 13; }},
        {"draw with 3 picks an item", ActionDraw, ActionDraw, digit(3), ActionDrawPickItem, false, 0,
         [](ActionVariantInput& in) { in.creationMode = 32; }},
        {"draw with 3 picks a section", ActionDraw, ActionDraw, digit(3), ActionDrawPickSection, false, 0,
         [](ActionVariantInput& in) { in.creationMode = 23; }},
        {"draw with 3 in another mode stays", ActionDraw, ActionDraw, digit(3), ActionDraw, false, 0,
         [](ActionVariantInput& in) { in.creationMode = 13; }},
        {"draw with 1 smooths", ActionDraw, ActionDraw, digit(1), ActionSmooth, false, SelectComponent,
         [](ActionVariantInput& in) { in.creationMode = 13; }},
        {"draw with 4 picks from the hierarchy", ActionDraw, ActionDraw, digit(4), ActionDrawPickAxisFromHierarchy,
         false, 0, [](ActionVariantInput& in) { in.creationMode = 13; }},
        // The families of the second table.
        {"match material with Shift", ActionMatchMaterial, ActionMatchMaterial, SHIFT, ActionMatchMaterialShader},
        {"match material with Ctrl", ActionMatchMaterial, ActionMatchMaterial, CTRL, ActionMatchShader},
        {"link with Ctrl unlinks", ActionLink, ActionLink, CTRL, ActionUnlink},
        {"constrain rotation with Shift removes", ActionConstrainRotation, ActionConstrainRotation, SHIFT,
         ActionRemoveRotationConstraint},
        {"match transforms with Ctrl and 2", ActionMatchObjectsTransform, ActionMatchObjectsTransform, digit(2, true),
         ActionMatchPivotsFrame},
        {"match transforms with Ctrl", ActionMatchObjectsTransform, ActionMatchObjectsTransform, CTRL,
         ActionMatchPivotsTransform},
        {"match transforms with 3", ActionMatchObjectsTransform, ActionMatchObjectsTransform, digit(3),
         ActionMatchObjectsScale},
        {"speed with Ctrl", ActionSpeed, ActionSpeed, CTRL, ActionDelay},
        {"remove collision with Ctrl+Shift", ActionRemoveCollision, ActionRemoveCollision, CTRL_SHIFT,
         ActionAddAllCollisions},
        {"add collision with Shift", ActionAddCollision, ActionAddCollision, SHIFT, ActionAddAllCollisions},
        {"a sculpt code left in force gives way", ActionPose, 10, {}, ActionPose},
        {"with 1 held it stays", ActionMaterial, 10, digit(1), 10},
        // Sculpt and paint brushes.
        {"Ctrl+Shift on 40", 40, 40, CTRL_SHIFT, 46},
        {"Ctrl+Shift on another brush keeps it", 13, 13, CTRL_SHIFT, 13},
        {"Shift on 2", 2, 2, SHIFT, 8},
        {"Shift on 41", 41, 41, SHIFT, 32},
        {"Shift on another brush smooths", 13, 13, SHIFT, ActionSmooth},
        {"Ctrl on 1 inverts", 1, 1, CTRL, 5},
        {"Ctrl on 17 pairs", 17, 17, CTRL, 16},
        {"Ctrl on 35 pairs", 35, 35, CTRL, 36},
        {"Ctrl on 42", 42, 42, CTRL, 45},
        {"Ctrl on a brush without a pair", 13, 13, CTRL, 13},
        {"no key: the selected brush", 13, ActionSmooth, {}, 13},
        {"the cut plane over a tube with Ctrl places a point", ActionCutPlane, ActionCutPlane, CTRL, ActionPlacePoint,
         false, SelectPatch, [](ActionVariantInput& in) { in.pickedElementKind = ElementKindTube; }},
        {"the cut plane over a tube without Ctrl",
         ActionCutPlane,
         ActionPlacePoint,
         {},
         ActionCutPlane,
         false,
         SelectElement,
         [](ActionVariantInput& in) { in.pickedElementKind = ElementKindTube; }},
        {"nothing while the button is down", 2, 2, SHIFT, 2, false, 0,
         [](ActionVariantInput& in) { in.buttonDown = true; }},
    };
    for (const Row& row : rows) {
        const ActionVariant got = run(row);
        // EXPECT rather than ASSERT lets the remaining checks and rows run after a mismatch; the
        // streamed name is what tells the failing row apart, so keep names distinct.
        EXPECT_EQ(got.current, row.expected) << row.name;
        EXPECT_EQ(got.ctrlVariant, row.ctrlVariant) << row.name;
        EXPECT_EQ(got.selectionLevel, row.selectionLevel) << row.name;
    }
}

} // namespace
} // namespace tav::test
