/*
 * Checks how setAction carries codes through the fields that remember earlier ones, which signals
 * it emits on the way, and how codes sort into groups, families and names. The state lives in one
 * ActStruct for the whole process and in the global creationMode, so the fixture resets both
 * before a test. Transitions are checked as chains of calls in which the state carries over,
 * predicates and names by sweeping a range of codes. `selected` and `current` are often set apart
 * on purpose, to show which of the two a method reads. Checks that need untouched state or expect
 * an abort run in a child process.
 */
#include "Scene/Base/Action.h"

#include "Communicate.h"
#include "OpenGL/ToolViews/ToolView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tav::ActStruct;

// The singleton persists across tests: every test starts from the creation state.
class ActionTest : public ::testing::Test {
protected:
    // The fields are written after the setAction call, not before, because setAction itself
    // changes several of them. They are assigned directly, which emits no signals.
    void SetUp() override
    {
        act.selected = 87; // not 100, so the setAction below emits nothing
        act.setAction(87);
        act.current = 87;
        act.lastTool = 87;
        act.lastToolNot95 = 87;
        act.alternateAddMode = 0;
        act.previous = 87;
        act.frameAction = 87;
        act.toggleTarget = 87;
        act.lastNonTool = 24;
        act.selectionLevel = 0;
        tav::creationMode = 0;
    }
    // creationMode is a plain global that other tests can read, so it is not left at a kind set
    // here.
    void TearDown() override { tav::creationMode = 0; }

    ActStruct& act = ActStruct::instance();
    Communicate& bus = Communicate::instance();
};

// Builds a set from ranges with both ends included: {87, 87} adds one code, {182, 196} adds
// fifteen.
std::set<int> codes(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> result;
    for (auto [first, last] : ranges)
        for (int code = first; code <= last; ++code)
            result.insert(code);
    return result;
}

// Runs in a child process that has not touched the action state before, so it sees the state
// exactly as the singleton's creation leaves it.
TEST(ActionCreationTest, FieldsAfterCreation)
{
    // The threadsafe style starts the test program anew for the child, while a plain fork would
    // inherit the singleton as earlier tests left it. The test also stays off the ActionTest
    // fixture, whose SetUp would overwrite the fields. EXPECT_EXIT matches against stderr, which
    // is why the child prints there and flushes before _exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ActStruct& created = ActStruct::instance();
            std::fprintf(stderr,
                         "current %d selected %d lastTool %d lastToolNot95 %d alternateAddMode %d "
                         "previous %d frameAction %d toggleTarget %d lastNonTool %d selectionLevel %d "
                         "group %d\n",
                         created.current, created.selected, created.lastTool, created.lastToolNot95,
                         created.alternateAddMode, created.previous, created.frameAction, created.toggleTarget,
                         created.lastNonTool, created.selectionLevel, created.actionGroup());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "current 87 selected 87 lastTool 87 lastToolNot95 87 alternateAddMode 0 previous 87 "
        "frameAction 87 toggleTarget 87 lastNonTool 24 selectionLevel 0 group 2");
}

// One call of setAction with the state expected after it. The last two fields count the signals of
// that call alone, not a running total.
struct Step {
    int code;
    int selected;
    int current;
    int previous;
    int lastTool;
    int lastToolNot95;
    int lastNonTool;
    int unpicks;
    int clearSelections;
};

// The rows form one chain, so a new row changes what the rows after it expect. `previous` takes
// the code being left unless that is 100. lastNonTool takes it when it lies outside 87 … 200.
// lastTool takes the new code if it is a tool code, and lastToolNot95 does the same except for 95.
// unpick marks a change from 100 to another code; clear_selection marks a family code whose
// `previous` is outside the family.
TEST_F(ActionTest, SetActionSequence)
{
    const Step steps[] = {
        // code sel  cur  prev lastT not95 nonT unpick clear
        {40, 40, 40, 87, 87, 87, 24, 0, 0},      // from an object action: lastNonTool stays
        {91, 91, 91, 40, 91, 91, 40, 0, 0},      // a tool code; 40 becomes lastNonTool
        {95, 95, 95, 91, 95, 91, 40, 0, 0},      // 95 leaves lastToolNot95 alone
        {100, 100, 100, 95, 95, 91, 40, 0, 0},   // into Pick
        {5, 5, 5, 95, 95, 91, 40, 1, 0},         // out of Pick: unpick; previous skips 100
        {110, 110, 110, 5, 95, 91, 5, 0, 1},     // into the 108 family
        {112, 112, 112, 110, 95, 91, 5, 0, 0},   // within the family
        {116, 116, 116, 112, 95, 91, 5, 0, 0},   // ScaleY is outside the family
        {110, 110, 110, 116, 95, 91, 5, 0, 1},   // into the family again
        {100, 100, 100, 110, 95, 91, 5, 0, 0},   //
        {100, 100, 100, 110, 95, 91, 5, 0, 0},   // 100 again: no unpick
        {110, 110, 110, 110, 95, 91, 5, 1, 0},   // previous is still 110: no clear_selection
        {100, 100, 100, 110, 95, 91, 5, 0, 0},   //
        {40, 40, 40, 110, 95, 91, 5, 1, 0},      // lastNonTool not taken from 100
        {187, 187, 187, 40, 187, 187, 40, 0, 0}, // a CSG placement is a tool code
        {82, 82, 82, 187, 187, 187, 40, 0, 0},   // any code is accepted
        {24, 24, 24, 82, 187, 187, 82, 0, 0},    // 82 lies outside 87 … 200
        {201, 201, 201, 24, 187, 187, 24, 0, 0}, //
        {87, 87, 87, 201, 87, 87, 201, 0, 0},    //
        {108, 108, 108, 87, 87, 87, 201, 0, 1},  // Pose
        {123, 123, 123, 108, 87, 87, 201, 0, 0}, // CopyRotateScale
        {117, 117, 117, 123, 87, 87, 201, 0, 0}, //
        {118, 118, 118, 117, 87, 87, 201, 0, 1}, // CopyPose from ScaleZ
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("setAction(" + std::to_string(step.code) + ")");
        // Made afresh for every row, so that the counts start at zero for each call.
        QSignalSpy unpicks(&bus, &Communicate::unpick);
        QSignalSpy clearSelections(&bus, &Communicate::clear_selection);
        act.setAction(step.code);
        EXPECT_EQ(act.selected, step.selected);
        EXPECT_EQ(act.current, step.current);
        EXPECT_EQ(act.previous, step.previous);
        EXPECT_EQ(act.lastTool, step.lastTool);
        EXPECT_EQ(act.lastToolNot95, step.lastToolNot95);
        EXPECT_EQ(act.lastNonTool, step.lastNonTool);
        EXPECT_EQ(unpicks.size(), step.unpicks);
        EXPECT_EQ(clearSelections.size(), step.clearSelections);
        // setAction leaves these two alone throughout the chain; they keep the value from SetUp.
        EXPECT_EQ(act.toggleTarget, 87);
        EXPECT_EQ(act.frameAction, 87);
    }
}

TEST_F(ActionTest, ClearSelectionTestReadsTheStateAfterTheUnpickReceiver)
{
    // The main window's unpick receiver selects the previous code again, directly, while
    // setAction is still running; the clear_selection test that follows sees its result.
    act.setAction(110);
    // Leaves 110 in `previous` with 100 selected, so the call with 5 below emits unpick and the
    // receiver goes back to 110.
    act.setAction(100);
    // A direct connection runs the receiver inside the emit, in the middle of setAction; a queued
    // one would run only after the call had returned. It has to be disconnected below, because the
    // lambda captures this test and the bus outlives it.
    const QMetaObject::Connection connection = QObject::connect(
        &bus, &Communicate::unpick, &bus, [this] { act.setAction(act.previous); }, Qt::DirectConnection);
    // Created after the two calls above, since going from 87 to 110 already emits clear_selection
    // once.
    QSignalSpy clearSelections(&bus, &Communicate::clear_selection);
    act.setAction(5);
    QObject::disconnect(connection);
    EXPECT_EQ(act.selected, 110);
    EXPECT_EQ(act.previous, 5);
    // One from the receiver's setAction (5 → 110), one from the outer test reading 110 after 5.
    EXPECT_EQ(clearSelections.size(), 2);
}

// From a tool code the toggle goes to lastNonTool, here from 91 to 40. From a code that is not a
// tool it goes to toggleTarget, whatever tool was used last: 40 leads to 87, and 31 leads to 95
// once the target has been changed.
TEST_F(ActionTest, ToggleToolAction)
{
    act.setAction(40);
    act.setAction(91);
    EXPECT_EQ(act.previous, 40);
    EXPECT_EQ(act.lastNonTool, 40);
    EXPECT_EQ(act.lastTool, 91);
    act.toggleToolAction();
    EXPECT_EQ(act.selected, 40);
    act.toggleToolAction();
    EXPECT_EQ(act.selected, 87); // toggleTarget, not 91
    act.toggleTarget = 95;
    act.setAction(31);
    act.toggleToolAction();
    EXPECT_EQ(act.selected, 95);
}

TEST_F(ActionTest, RestoreSelectedAction)
{
    act.setAction(31);
    // Written directly so that `current` parts from the selection. The restore must copy the
    // selected 31 back over it and set selectionLevel to 0.
    act.current = 84;
    act.selectionLevel = 3;
    act.restoreSelectedAction();
    EXPECT_EQ(act.current, 31);
    EXPECT_EQ(act.selected, 31);
    EXPECT_EQ(act.selectionLevel, 0);
}

// 82 and 84 are groups of their own, 87 to 200 is group 2 and 0 to 80 is group 3. The rows hold
// both ends of each range.
TEST_F(ActionTest, Groups)
{
    const struct {
        int code;
        int group;
    } groups[] = {{82, 0}, {84, 1}, {87, 2}, {150, 2}, {200, 2}, {0, 3}, {40, 3}, {80, 3}};
    for (const auto& row : groups) {
        act.current = row.code;
        EXPECT_EQ(act.actionGroup(), row.group) << row.code;
    }
    const struct {
        int code;
        // 82 and 84 are absent here because selectedActionGroup has no group for them; the next
        // test expects it to abort on both.
        int group;
    } selectedGroups[] = {{87, 2}, {200, 2}, {0, 3}, {80, 3}};
    for (const auto& row : selectedGroups) {
        act.setAction(row.code);
        // By itself 84 would give group 1, so a method that read `current` would fail in every
        // row.
        act.current = 84; // selectedActionGroup looks at the selection only
        EXPECT_EQ(act.selectedActionGroup(), row.group) << row.code;
    }
}

// Takes the codes just outside the groups, such as 81, 86 and 201, and some far from them. In the
// threadsafe style each child runs the test again up to its own EXPECT_DEATH, so the assignment
// before it is repeated there. The message is a regular expression, hence the escaped dot.
TEST_F(ActionTest, GroupOutsideTheGroupsIsAnInternalError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "Assertion failed: 0, file Scene/Base/Action\\.cpp";
    for (int code : {81, 83, 85, 86, 201, -1, 1000}) {
        SCOPED_TRACE(code);
        act.current = code;
        EXPECT_DEATH(act.actionGroup(), message);
    }
    // 82 and 84 are in this list but not in the one above: they are valid for `current`, not for
    // the selection.
    for (int code : {81, 82, 84, 86, 201, -1}) {
        SCOPED_TRACE(code);
        act.selected = code;
        EXPECT_DEATH(act.selectedActionGroup(), message);
    }
}

TEST_F(ActionTest, PredicatesAreExactSets)
{
    using CodePredicate = std::function<bool(int)>;
    // A predicate can have a form that takes a code, a form that reads `current`, or both. The
    // lambdas for `current` ignore their argument, so the loop can call both forms alike.
    const struct {
        const char* name;
        std::set<int> set;
        CodePredicate ofCode;    // the predicate of an explicit code, or null
        CodePredicate ofCurrent; // the predicate of `current`, or null
    } predicates[] = {
        {"isAction182To196", codes({{182, 196}}), nullptr, [&](int) { return act.isAction182To196(); }},
        {"isAction87Family", codes({{87, 87}, {93, 93}, {169, 170}, {182, 186}}), nullptr,
         [&](int) { return act.isAction87Family(); }},
        {"isAction91Family", codes({{91, 91}, {173, 174}, {192, 196}}), nullptr,
         [&](int) { return act.isAction91Family(); }},
        {"isAction92Family", codes({{92, 92}, {171, 172}, {187, 191}}), nullptr,
         [&](int) { return act.isAction92Family(); }},
        {"isActionColumn0",
         {32, 40, 43, 46},
         [&](int c) { return act.isActionColumn0(c); },
         [&](int) { return act.isActionColumn0(); }},
        {"isActionColumn1",
         {41, 44, 47},
         [&](int c) { return act.isActionColumn1(c); },
         [&](int) { return act.isActionColumn1(-1); }},
        {"isActionColumn2",
         {42, 45, 48},
         [&](int c) { return act.isActionColumn2(c); },
         [&](int) { return act.isActionColumn2(-1); }},
        {"isAction32Or40To48", codes({{32, 32}, {40, 48}}), [&](int c) { return act.isAction32Or40To48(c); },
         [&](int) { return act.isAction32Or40To48(-1); }},
        {"isDeformerAction",
         {0, 1, 2, 8, 9, 11, 12, 13, 15},
         [&](int c) { return act.isDeformerAction(c); },
         [&](int) { return act.isDeformerAction(-1); }},
        {"isStampAction",
         {20, 21, 22, 23},
         [&](int c) { return act.isStampAction(c); },
         [&](int) { return act.isStampAction(-1); }},
        {"isToolAction", codes({{87, 87}, {91, 95}, {165, 165}, {169, 174}, {182, 196}}),
         [](int c) { return ActStruct::isToolAction(c); }, nullptr},
        {"isAction108Family", codes({{108, 114}, {118, 123}}), [](int c) { return ActStruct::isAction108Family(c); },
         nullptr},
    };
    for (const auto& predicate : predicates) {
        // Covers the codes outside the set as well as those in it, so a predicate that accepts one
        // code too many fails just like one that misses a code.
        for (int code = -300; code <= 300; ++code) {
            const bool expected = predicate.set.count(code) != 0;
            // For the predicates with both forms -1 is no code but the request to test `current`,
            // so it is left out here and checked after the loop.
            if (predicate.ofCode && code != -1) {
                // Runs before `current` is set to this code. Where both forms exist, `current`
                // still holds the code before it, so a form that read `current` by mistake would
                // fail at the edge of its set: for isActionColumn1, code 41 would be judged as 40.
                EXPECT_EQ(predicate.ofCode(code), expected) << predicate.name << "(" << code << ")";
            }
            if (predicate.ofCurrent) {
                act.current = code;
                EXPECT_EQ(predicate.ofCurrent(code), expected) << predicate.name << " with current " << code;
            }
        }
    }
    // The -1 form tests `current` whatever `selected` is; the code forms ignore `current`.
    act.setAction(87);
    // 44 belongs to column 1 and the selected 87 to none. The -1 form must therefore be true,
    // while the explicit 42, a column 2 code, must be false in spite of `current`.
    act.current = 44;
    EXPECT_TRUE(act.isActionColumn1(-1));
    EXPECT_FALSE(act.isActionColumn1(42));
    EXPECT_FALSE(ActStruct::isToolAction(-1));
}

TEST_F(ActionTest, NeedsPickedObject)
{
    // The values of creationMode for which code 95 needs a picked object. For the other codes in
    // the rows the result does not hang on creationMode.
    const std::set<int> kinds95 = {26, 28, 32, 33, 34, 35, 37, 38, 42, 43, 44, 45};
    const struct {
        int current;
        int creationMode;
        bool expected;
    } rows[] = {
        {87, 0, true},    {87, 27, true},  {89, 0, true},   {93, 1, true},   {169, 0, true},
        {170, 0, true},   {182, 0, true},  {186, 0, true},  {187, 0, false}, {88, 0, false},
        {90, 0, false},   {91, 26, false}, {92, 26, false}, {94, 26, false}, {96, 26, false},
        {100, 26, false}, {40, 26, false}, {95, 0, false},  {95, 1, false},  {95, 26, true},
        {95, 27, false},  {95, 36, false}, {95, 45, true},  {95, 46, false}, {95, 25, false},
    };
    // Several rows that expect false use creationMode 26, the value that makes 95 true, to show
    // that it does so for 95 and not for codes such as 91, 94 or 100.
    for (const auto& row : rows) {
        act.current = row.current;
        tav::creationMode = row.creationMode;
        EXPECT_EQ(act.needsPickedObject(), row.expected)
            << "current " << row.current << " creationMode " << row.creationMode;
    }
    act.current = 95;
    // Tries every value from -2 to 60, so that a kind added to or dropped from the method's set
    // shows up here.
    for (int kind = -2; kind <= 60; ++kind) {
        tav::creationMode = kind;
        EXPECT_EQ(act.needsPickedObject(), kinds95.count(kind) != 0) << kind;
    }
    // `current` decides, not `selected`.
    act.setAction(95);
    // With creationMode 0 a selected 95 would give false, so the true below can come only from
    // `current`.
    act.current = 87;
    tav::creationMode = 0;
    EXPECT_TRUE(act.needsPickedObject());
}

TEST_F(ActionTest, ActionNames)
{
    // Codes inside the two named ranges that have no name all the same, twelve in each range. A
    // code that gains a name must leave this list, and the count below changes with it.
    const std::set<int> unnamed = {10,  14,  33,  34,  39,  64,  68,  71,  72,  73,  74,  80,
                                   102, 107, 111, 124, 126, 127, 128, 129, 135, 136, 148, 149};
    int named = 0;
    // The sweep runs past both ends and through the gap from 81 to 86. Codes 82 and 84 lie in that
    // gap: they have a group but no name.
    for (int code = -5; code <= 210; ++code) {
        const bool inGroup = (code >= 0 && code <= 80) || (code >= 87 && code <= 200);
        const char* name = tav::actionName(code);
        if (!inGroup || unnamed.count(code) != 0) {
            EXPECT_EQ(name, nullptr) << code;
        } else {
            // Stops the test on null, because strlen on the next line must not be given a null
            // pointer.
            ASSERT_NE(name, nullptr) << code;
            EXPECT_GT(std::strlen(name), 0u) << code;
            ++named;
        }
    }
    // 69 names from 0 … 80 and 102 from 87 … 200, 171 together.
    EXPECT_EQ(named, (81 - 12) + (114 - 12)); // group 3 and group 2, each without 12 codes
    // A name does not identify a code: Move stands for 0 and 109, InsertPoint for 69 and 90,
    // PickMaterial for 49 and 134.
    const struct {
        int code;
        const char* name;
    } samples[] = {{0, "Move"},
                   {20, "AddStampCenter"},
                   {49, "PickMaterial"},
                   {79, "Pattern4"},
                   {87, "Insert"},
                   {90, "InsertPoint"},
                   {69, "InsertPoint"},
                   {95, "Draw"},
                   {100, "Pick"},
                   {106, "Base"},
                   {109, "Move"},
                   {134, "PickMaterial"},
                   {151, "MatchObjectsTransform"},
                   {187, "PlaceEndsCSGAdd"},
                   {196, "PlaceCenterCSGClip"},
                   {200, "AddAllCollisions"}};
    for (const auto& sample : samples) {
        ASSERT_NE(tav::actionName(sample.code), nullptr) << sample.code;
        EXPECT_STREQ(tav::actionName(sample.code), sample.name);
    }
}

} // namespace
