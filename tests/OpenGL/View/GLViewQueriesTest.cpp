// The view's small queries: idle and mouse-inside state, selection and pick levels, whether an
// action works on linked duplicates, the id masks of the highlight passes, and the conversions.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"

#include <string>

namespace tav::test {
namespace {

// selectionLevel(false) gives back the insertion level, except that InsertIntoWorld reads as
// InsertIntoScene. selectionLevel(true) gives InsertIntoParent whatever the insertion level.
// pickLevel() gives the transform frame, unless the insertion level is InsertIntoWorld, which
// turns any of the frames tried here into WorldFrame.
TEST(GLViewQueriesTest, SelectionLevelReadsWorldAsSceneAndPickLevelTakesWorldWhenInsertingThere)
{
    // The selection and forced columns are the results of selectionLevel(false) and
    // selectionLevel(true); pick is the result of pickLevel().
    struct Case {
        int32_t insertion, frame;
        int32_t selection, forced, pick;
    };
    const Case cases[] = {
        {InsertIntoWorld, ObjectFrame, InsertIntoScene, InsertIntoParent, WorldFrame},
        {InsertIntoWorld, ScreenFrame, InsertIntoScene, InsertIntoParent, WorldFrame},
        {InsertIntoScene, ElementFrame, InsertIntoScene, InsertIntoParent, ElementFrame},
        {InsertIntoParent, ScreenFrame, InsertIntoParent, InsertIntoParent, ScreenFrame},
        {InsertIntoChild, ObjectFrame, InsertIntoChild, InsertIntoParent, ObjectFrame},
    };
    GLView view;
    // The defaults have to be checked before the loop, which overwrites both fields on this same
    // view.
    EXPECT_EQ(view.insertionLevel, InsertIntoChild);
    EXPECT_EQ(view.transformFrame, ObjectFrame);
    for (const Case& c : cases) {
        view.insertionLevel = c.insertion;
        view.transformFrame = c.frame;
        EXPECT_EQ(view.selectionLevel(false), c.selection) << c.insertion << " " << c.frame;
        EXPECT_EQ(view.selectionLevel(true), c.forced) << c.insertion << " " << c.frame;
        EXPECT_EQ(view.pickLevel(), c.pick) << c.insertion << " " << c.frame;
    }
}

// The left and top edges belong to the view and the right and bottom edges do not: at a width of
// 640, x = 639.5 is inside and x = 640 is outside.
TEST(GLViewQueriesTest, TheMouseIsInsideOnTheHalfOpenViewRectangleWithFocusAndNoGui)
{
    struct Case {
        float x, y;
        uint8_t focusLost, pointerElsewhere;
        bool inside;
    };
    // Each row expected to be outside breaks exactly one condition, so a failing row points at the
    // check that went wrong.
    const Case cases[] = {
        {0, 0, 0, 0, true},       {639.5f, 479.5f, 0, 0, true}, {640, 10, 0, 0, false}, {10, 480, 0, 0, false},
        {-0.5f, 10, 0, 0, false}, {10, -1, 0, 0, false},        {10, 10, 1, 0, false},  {10, 10, 0, 1, false},
    };
    // pointerState is shared by the whole program. The expectations below do not leave the test
    // when they fail, so the assignment at the end still puts it back.
    const PointerState saved = pointerState;
    GLView view;
    view.Width = 640;
    view.Height = 480;
    for (const Case& c : cases) {
        pointerState.current = vec2(c.x, c.y);
        view.focusLost = c.focusLost;
        view.pointerElsewhere = c.pointerElsewhere;
        EXPECT_EQ(view.isMouseInside(), c.inside) << c.x << ", " << c.y;
    }
    // The last row left pointerElsewhere set, so this also shows that a view can be idle while the
    // mouse is not inside it. Only interacting changes between the two idle checks.
    EXPECT_TRUE(view.isIdle());
    view.interacting = 2;
    EXPECT_FALSE(view.isIdle());
    pointerState = saved;
}

// The six bytes are three pairs, one per button: the earlier state, then the current one. {1, 0}
// is a release, while {0, 1} is a press and {1, 1} a held button. One released pair is enough, as
// in {1, 1, 0, 1, 1, 0}, where only the third button went up.
TEST(GLViewQueriesTest, AButtonIsReleasedWhenItWasDownAndIsUp)
{
    const PointerState saved = pointerState;
    const std::pair<std::array<uint8_t, 6>, bool> cases[] = {
        {{0, 0, 0, 0, 0, 0}, false}, {{1, 1, 1, 1, 1, 1}, false}, {{0, 1, 0, 0, 0, 0}, false},
        {{1, 0, 0, 0, 0, 0}, true},  {{0, 0, 1, 0, 0, 0}, true},  {{1, 1, 0, 1, 1, 0}, true},
    };
    for (const auto& [buttons, released] : cases) {
        pointerState.buttons = buttons;
        EXPECT_EQ(anyButtonReleased(), released) << int(buttons[0]) << int(buttons[1]) << int(buttons[2])
                                                 << int(buttons[3]) << int(buttons[4]) << int(buttons[5]);
    }
    pointerState = saved;
}

TEST(GLViewQueriesTest, UnpackColorReadsRedFromTheLowestByte)
{
    // From the lowest byte up, 0x80ffff00 holds 00, ff, ff, 80: red 0, green 1, blue 1 and alpha
    // 128/255. Red and blue differ here, so swapping their order would fail.
    const vec4 c = unpackColor(0x80ffff00u);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 1.0f);
    EXPECT_EQ(c.z, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 128.0f / 255.0f);
    // Alpha comes from the top byte and has no opaque default: 0x000000ff is full red with alpha
    // 0.
    EXPECT_EQ(unpackColor(0x000000ffu), vec4(1, 0, 0, 0));
    EXPECT_EQ(unpackColor(0xff000000u), vec4(0, 0, 0, 1));
}

// The program-wide state the queries read, restored after each test.
class ViewActionStateTest : public SceneTest {
protected:
    // The restore sits in TearDown because it also runs after a failed assertion. Keys and the
    // menu flag are reset to a neutral state instead of being put back to saved values.
    void TearDown() override
    {
        ActStruct::instance().current = savedAction;
        ActStruct::instance().selectionLevel = savedSelection;
        Rendering::instance().Groups = savedGroups;
        Scene::instance().pickedTool = savedPicked;
        keyboardState.clear();
        menuOpen = false;
        SceneTest::TearDown();
    }

    // These initialisers run when the fixture is constructed, before the test body changes the
    // state. GoogleTest builds a new fixture for each test, so the values are read afresh each
    // time.
    int32_t savedAction = ActStruct::instance().current;
    int32_t savedSelection = ActStruct::instance().selectionLevel;
    bool savedGroups = Rendering::instance().Groups;
    Tool* savedPicked = Scene::instance().pickedTool;
};

// Two conditions combine as an exclusive or: Alt counting (held, no menu open, not blocked), and a
// rotation with a hit on a marked tool. Either alone links the duplicates; both together cancel,
// as in "alt rotating a marked tool".
TEST_F(ViewActionStateTest, LinkedDuplicatesFollowAltAndFlipForARotationOfAMarkedTool)
{
    struct Case {
        const char* name;
        bool alt, menu, block, hit, marked;
        int32_t action;
        bool linked;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, false, ActionObjectMove, false},
        {"alt", true, false, false, false, false, ActionObjectMove, true},
        {"alt with a menu open", true, true, false, false, false, ActionObjectMove, false},
        {"alt blocked", true, false, true, false, false, ActionObjectMove, false},
        {"alt over a plain tool", true, false, false, true, false, ActionObjectRotate, true},
        {"rotating a marked tool", false, false, false, true, true, ActionObjectRotate, true},
        {"alt rotating a marked tool", true, false, false, true, true, ActionObjectRotate, false},
        {"alt moving a marked tool", true, false, false, true, true, ActionObjectMove, true},
        {"a marked tool without a hit", false, false, false, false, true, ActionObjectRotate, false},
    };
    Tool* tool = addToRoot();
    GLView view;
    for (const Case& c : cases) {
        keyboardState.keys[KeyAlt].current = c.alt;
        menuOpen = c.menu;
        view.linkedOptionBlock = c.block;
        view.currentPick.hit = c.hit;
        // Only the mark bit changes and the tool's other flags stay. The cast is needed because
        // the bit operations promote the 16-bit flags to int.
        tool->flags = uint16_t(c.marked ? tool->flags | Tool::FlagGearMark : tool->flags & ~Tool::FlagGearMark);
        Scene::instance().pickedTool = tool;
        ActStruct::instance().current = c.action;
        EXPECT_EQ(view.computeToolOptionFlag(), c.linked) << c.name;
        // The result is also stored on the view, which is what the frozen case below relies on.
        EXPECT_EQ(view.linkedOption, c.linked) << c.name;
    }

    // Frozen while an interaction runs.
    keyboardState.keys[KeyAlt].current = 1;
    tool->flags &= uint16_t(~Tool::FlagGearMark);
    view.interacting = 1;
    // Alt is down on an unmarked tool with no menu or block, so a fresh computation would give
    // true. Getting the stored 0 back proves that nothing is recomputed during an interaction.
    view.linkedOption = 0;
    EXPECT_FALSE(view.computeToolOptionFlag());
}

// The alternate visual needs transparent content and is switched off only by L without Shift while
// the gui does not hold the keys. Shift or gui text input makes the L key count for nothing.
TEST_F(ViewActionStateTest, TheTransparentLayersAreReadAfterTransparentContentUnlessLIsHeld)
{
    struct Case {
        const char* name;
        bool transparent, guiKeys, l, shift;
        bool alternate;
    };
    const Case cases[] = {
        {"no transparent content", false, false, false, false, false},
        {"no transparent content, gui keys", false, true, false, false, false},
        {"transparent content", true, false, false, false, true},
        {"L held", true, false, true, false, false},
        {"L with Shift", true, false, true, true, true},
        {"Shift alone", true, false, false, true, true},
        {"L while the gui holds the keys", true, true, true, false, true},
    };
    // The fixture keeps no copy of this field, so the test saves it and puts it back itself.
    const bool savedGuiKeys = keyboardState.guiTextInput;
    GLView view;
    for (const Case& c : cases) {
        // The second entry is always the opposite of the first, so reading the wrong entry would
        // turn the expected results around.
        view.transparentContent = {c.transparent, !c.transparent};
        keyboardState.guiTextInput = c.guiKeys;
        keyboardState.keys['L'].current = c.l;
        keyboardState.keys[KeyShift].current = c.shift;
        EXPECT_EQ(view.usesAlternateVisual(), c.alternate) << c.name;
    }
    keyboardState.guiTextInput = savedGuiKeys;
}

// A mask word of -1 goes with the matching id in the reference, and a word of 0 with 0. Assembling
// marks word 0 with the flag and, without groups, adds the item id 11 in word 1. Sculpting uses
// only the element id 13 in word 3, then two component words for a patch (21, 22) or one for a
// component (21).
TEST_F(ViewActionStateTest, HighlightMasksSelectTheObjectItemOrElementAndItsComponents)
{
    // componentMask holds the -1 words and componentReference the pick's component ids.
    struct Case {
        const char* name;
        int32_t action;
        bool groups;
        int32_t selection;
        IdMasks expected;
    };
    // All ids differ, so a wrong value in a result shows which word it was taken from.
    const std::array<int32_t, 4> ids = {5, 11, 12, 13};
    const std::array<int32_t, 3> component = {21, 22, 23};
    // The value 7 is neither an id nor a mask used here, so finding it afterwards means the array
    // was not written. The assemble rows expect zeros in the component arrays, which means those
    // are actively cleared, while idle and navigating leave all four arrays alone.
    const std::array<int32_t, 4> untouched = {7, 7, 7, 7};
    const Case cases[] = {
        {"assemble, groups",
         ActionObjectMove,
         true,
         SelectElement,
         {{SELECTED_ID, 0, 0, 0}, {SELECTED_ID, 0, 0, 0}, {}, {}}},
        {"assemble, items",
         ActionObjectMove,
         false,
         SelectElement,
         {{SELECTED_ID, -1, 0, 0}, {SELECTED_ID, 11, 0, 0}, {}, {}}},
        {"sculpt, element", ActionClay, true, SelectElement, {{0, 0, 0, -1}, {0, 0, 0, 13}, {}, {}}},
        {"sculpt, patch",
         ActionClay,
         true,
         SelectPatch,
         {{0, 0, 0, -1}, {0, 0, 0, 13}, {-1, -1, 0, 0}, {21, 22, 0, 0}}},
        {"sculpt, component",
         ActionClay,
         false,
         SelectComponent,
         {{0, 0, 0, -1}, {0, 0, 0, 13}, {-1, 0, 0, 0}, {21, 0, 0, 0}}},
        {"sculpt, all patches",
         ActionClay,
         true,
         SelectAllPatches,
         {{0, 0, 0, -1}, {0, 0, 0, 13}, untouched, untouched}},
        {"idle", ActionIdle, true, SelectPatch, {untouched, untouched, untouched, untouched}},
        {"navigating", ActionNavigate, true, SelectPatch, {untouched, untouched, untouched, untouched}},
    };
    for (const Case& c : cases) {
        ActStruct::instance().current = c.action;
        ActStruct::instance().selectionLevel = c.selection;
        Rendering::instance().Groups = c.groups;
        // The masks are refilled for each row, otherwise one row's output could pass for the next
        // row's untouched arrays.
        IdMasks masks{untouched, untouched, untouched, untouched};
        GLView::highlightIdMasks(SELECTED_ID, ids, component, masks);
        EXPECT_EQ(masks.objectMask, c.expected.objectMask) << c.name;
        EXPECT_EQ(masks.objectReference, c.expected.objectReference) << c.name;
        EXPECT_EQ(masks.componentMask, c.expected.componentMask) << c.name;
        EXPECT_EQ(masks.componentReference, c.expected.componentReference) << c.name;
    }
}

// The frame outlines the hovered tool by its SELECTED_ID marks and the transformed one by its
// HIGHLIGHTED_ID marks (as the layer passes draw them); swapping the flags outlines nothing.
TEST_F(ViewActionStateTest, TheSelectedAndHighlightedMasksCarryTheFlagOfTheirMarks)
{
    // With an object action and groups off, word 1 carries the item id 11 in both results, so the
    // two differ only in the flag of word 0.
    ActStruct::instance().current = ActionObjectMove;
    Rendering::instance().Groups = false;
    const std::array<int32_t, 4> ids = {5, 11, 12, 13};
    IdMasks selected, highlighted;
    GLView::selectedIdMasks(ids, {}, selected);
    GLView::highlightedIdMasks(ids, {}, highlighted);
    EXPECT_EQ(selected.objectMask, (std::array<int32_t, 4>{SELECTED_ID, -1, 0, 0}));
    EXPECT_EQ(selected.objectReference, (std::array<int32_t, 4>{SELECTED_ID, 11, 0, 0}));
    EXPECT_EQ(highlighted.objectMask, (std::array<int32_t, 4>{HIGHLIGHTED_ID, -1, 0, 0}));
    EXPECT_EQ(highlighted.objectReference, (std::array<int32_t, 4>{HIGHLIGHTED_ID, 11, 0, 0}));
}

} // namespace
} // namespace tav::test
