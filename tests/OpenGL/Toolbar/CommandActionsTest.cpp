// The history, key-frame, playback, simulation, framing and stroke-option buttons, pressed as the
// toolbar's callbacks queue them and run after the frame, over the program's history, animation,
// scene and a main view that only holds settings.

#include "Animation/Animation.h"
#include "Communicate.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/HistorySteps.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/UISimulationActions.h"
#include "OpenGL/View/GLView.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/ScenePhysics.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// A command that counts what the history did with it.
struct CountingCommand : Command {
    // The log is kept by reference because the history takes over the command itself; the test
    // then reads the calls from its own vector.
    explicit CountingCommand(std::vector<std::string>& log, int number) : log(log), number(number) {}
    void undo() override
    {
        log.push_back("undo " + std::to_string(number));
        Command::undo();
    }
    void redo() override
    {
        log.push_back("redo " + std::to_string(number));
        Command::redo();
    }
    std::vector<std::string>& log;
    int number;
};

class CommandActionsTest : public SceneEditTest {
protected:
    // The toolbar's actions work on the program's scene, so the fixture edits that instance
    // instead of one of its own.
    CommandActionsTest() : SceneEditTest(Scene::instance()) {}

    void SetUp() override
    {
        SceneEditTest::SetUp();
        // The buttons must exist before a test reaches for them. Asking for them before the queue
        // is cleared also drops anything their construction may have queued.
        UI::instance();
        uiActionQueue.clear();
        // The actions reach the camera, the light and the picks through this global, so it must
        // point at the fixture's view before a button is pressed.
        mainView = &view;
        view.Width = 1600;
        view.Height = 900;
        Animation::instance().clear();
        Animation::instance().looping = false;
    }
    void TearDown() override
    {
        // Run first, while mainView is still set, because actions left over from a test may use
        // the view.
        runDeferredActions();
        mainView = nullptr;
        Animation::instance().clear();
        UI& ui = UI::instance();
        // Each of these is the button its radio group starts with. The check is quiet for the
        // button itself, but the one it replaces is still notified and may queue its handler.
        for (uiButton* first : std::initializer_list<uiButton*>{ui.AnimatePause, ui.DrawStroke, ui.RadiusUniform})
            first->setChecked(true, false);
        // Drops the handlers queued by the resets above. They would otherwise run in the next
        // test, and this is why the two modes are then set by hand.
        uiActionQueue.clear();
        drawMode = DrawStroke;
        radiusProfile = RadiusUniform;
        SceneEditTest::TearDown();
    }

    // A click only queues the callback; runDeferredActions then runs what is queued. Actions
    // queued during that run wait for the next one.
    static void press(uiButton* button)
    {
        button->click();
        runDeferredActions();
    }
    // Five counting commands done, as edits leave them.
    void pushFive()
    {
        // Leaves the history at index 4, with command number i at index i, so a logged number is
        // also a position.
        for (int i = 0; i < 5; ++i)
            history.pushCommand(std::make_unique<CountingCommand>(log, i));
        log.clear();
    }
    // A unit cube's instance box centred at `centre`, `side` wide: a bone draws one.
    Tool* addBone(const dvec3& centre, double side)
    {
        Tool* bone = scene.root->addChild(new TypedTool(Tool::TypeBone, Shared<Element>()));
        // Only the transform is set. The pivot keeps its zero translation, so a later recentring
        // can be read directly from it. A bone of side 2 at (3, 1, 1) spans 2 to 4 in x.
        bone->transform = transform(scale(side, side, side), centre);
        return bone;
    }

    GLView view;
    std::vector<std::string> log;
};

// ---- history ------------------------------------------------------------------------------------

TEST_F(CommandActionsTest, ClearAllHistoryDropsEveryCommandUndoingNoneAndKeepsRecording)
{
    for (int i = 0; i < 3; ++i)
        history.pushCommand(std::make_unique<CountingCommand>(log, i));
    // Undoes command 2 and leaves it in the history as a step that could be redone. The clear must
    // therefore drop done and undone commands alike, with one historyPop for each of the three.
    history.moveTo(1);
    log.clear();
    QSignalSpy pops(&Communicate::instance(), &Communicate::historyPop);
    press(UI::instance().ClearAllHistory);
    EXPECT_EQ(pops.size(), 3);
    EXPECT_TRUE(history.commands.empty());
    // The index names the last command done, and -1 means that none is.
    EXPECT_EQ(history.index, -1);
    EXPECT_TRUE(history.enabled && history.recording) << "later edits are recorded at once";
    EXPECT_TRUE(log.empty()) << "nothing undone";
}

TEST_F(CommandActionsTest, UndoAndRedoStepOnceWithinTheHistory)
{
    struct Case {
        int index;
        bool undo;
        int after;
        std::vector<std::string> ran;
    };
    // Undo runs the command at the index and then steps down, redo runs the one after it: from 3,
    // redo runs command 4 and ends at 4. At either end, 4 for redo and -1 for undo, nothing runs
    // and the index stays.
    for (const Case& c : {Case{4, true, 3, {"undo 4"}}, Case{3, false, 4, {"redo 4"}}, Case{4, false, 4, {}},
                          Case{0, true, -1, {"undo 0"}}, Case{-1, true, -1, {}}, Case{-1, false, 0, {"redo 0"}}}) {
        SCOPED_TRACE(std::to_string(c.index) + (c.undo ? " undo" : " redo"));
        resetHistory();
        pushFive();
        history.moveTo(c.index);
        // moveTo undoes commands on its way, all five for index -1, and those entries must not be
        // taken for the step's own.
        log.clear();
        if (c.undo)
            historyUndoStep();
        else
            historyRedoStep();
        EXPECT_EQ(history.index, c.after);
        EXPECT_EQ(log, c.ran);
    }
}

// The headset's gesture can step with nothing to undo: the views catch up all the same. With the
// history off nothing happens at all.
TEST_F(CommandActionsTest, AStepAtTheStartStillMarksTheToolViewsButNotWithTheHistoryOff)
{
    // Registers the view of each toolbox, so that the step has views to mark.
    for (uiToolBox* box : UI::instance().toolBoxes)
        toolViewsByKind[box->view->kind] = box->view;
    // Clears the marks despite its name, so that a later changed flag, or a pending render count
    // of exactly 1, can only come from the step.
    const auto markViews = [] {
        for (auto& [kind, toolView] : toolViewsByKind) {
            toolView->changed = false;
            toolView->pendingRenders = 0;
        }
    };
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "history on" : "history off");
        markViews();
        // Any non-null tool will do here: a step with the history on drops the second pick, and
        // with it off the pick must survive.
        view.secondPick.tool = scene.root.get();
        history.enabled = enabled;
        press(UI::instance().Undo);
        history.enabled = true;
        for (auto& [kind, toolView] : toolViewsByKind) {
            EXPECT_EQ(toolView->changed, enabled) << kind;
            EXPECT_EQ(toolView->pendingRenders, enabled ? 1 : 0) << kind;
        }
        EXPECT_EQ(view.secondPick.tool, enabled ? nullptr : scene.root.get());
    }
    history.recording = false;
    markViews();
    historyRedoStep();
    history.recording = true;
    EXPECT_FALSE(toolViewsByKind.begin()->second->changed) << "recording off counts as off";
}

// ---- animation ----------------------------------------------------------------------------------

TEST_F(CommandActionsTest, StartAndEndSelectTheFirstAndLastKeyOrNone)
{
    UI& ui = UI::instance();
    Animation& animation = Animation::instance();
    // Without keys there is nothing to select, so both buttons must leave the index at -1 rather
    // than 0.
    press(ui.AnimateStart);
    EXPECT_EQ(animation.current, -1);
    press(ui.AnimateEnd);
    EXPECT_EQ(animation.current, -1);

    // Key i stores the camera at x = i, so the camera's position later tells which key was
    // applied.
    for (int i = 0; i < 5; ++i) {
        view.camera.position = dvec3(i, 0, 0);
        press(ui.AddKeyFrame);
    }
    ASSERT_EQ(animation.keys.size(), 5u);
    // Starts halfway into the middle key with the camera away from all keys, so that the new
    // index, the reset time and the camera jump each show.
    animation.current = 2;
    animation.timeInKey = 0.5;
    view.camera.position = dvec3(9, 9, 9);
    press(ui.AnimateStart);
    EXPECT_EQ(animation.current, 0);
    EXPECT_EQ(animation.timeInKey, 0.0);
    EXPECT_EQ(view.camera.position, dvec3(0, 0, 0)) << "the camera jumps to the key";
    press(ui.AnimateEnd);
    EXPECT_EQ(animation.current, 4);
    EXPECT_EQ(view.camera.position, dvec3(4, 0, 0));
}

TEST_F(CommandActionsTest, AKeyIsAddedAfterTheCurrentOneAndSetWithoutOneIsAdded)
{
    UI& ui = UI::instance();
    Animation& animation = Animation::instance();
    press(ui.AddKeyFrame);
    EXPECT_EQ(animation.current, 0) << "the first key";
    for (int i = 1; i < 3; ++i) {
        view.camera.position = dvec3(i, 0, 0);
        press(ui.AddKeyFrame);
    }
    // The keys hold x = 0, 1 and 2. Adding after index 1 puts the new key at 2, makes it current
    // and pushes the old third key to 3.
    animation.current = 1;
    view.camera.position = dvec3(7, 0, 0);
    press(ui.AddKeyFrame);
    ASSERT_EQ(animation.keys.size(), 4u);
    EXPECT_EQ(animation.current, 2);
    EXPECT_EQ(animation.keys[2].camera.position, dvec3(7, 0, 0));

    // Keys, but none current (as a file may leave them): the camera is added, no key overwritten.
    animation.current = -1;
    view.camera.position = dvec3(8, 0, 0);
    press(ui.SetKeyFrame);
    ASSERT_EQ(animation.keys.size(), 5u);
    // The insertion after index -1 lands at 0, in front of the old first key, which moves to index
    // 1 with its camera unchanged.
    EXPECT_EQ(animation.current, 0);
    EXPECT_EQ(animation.keys[0].camera.position, dvec3(8, 0, 0));
    EXPECT_EQ(animation.keys[1].camera.position, dvec3(0, 0, 0));
    // With one current, it takes the camera.
    view.camera.position = dvec3(5, 0, 0);
    press(ui.SetKeyFrame);
    EXPECT_EQ(animation.keys.size(), 5u);
    EXPECT_EQ(animation.keys[0].camera.position, dvec3(5, 0, 0));
}

// The clear pauses through AnimatePause: checked at once, Play's and Pause's handlers after the next
// frame, in that order, leaving playback stopped.
TEST_F(CommandActionsTest, ClearAnimationWhilePlayingStopsAndQueuesPlayThenPause)
{
    UI& ui = UI::instance();
    Animation& animation = Animation::instance();
    for (int i = 0; i < 3; ++i)
        press(ui.AddKeyFrame);
    press(ui.AnimatePlay);
    ASSERT_TRUE(animation.playing);

    ui.ClearAnimation->click();
    // Runs the clear itself. The check of AnimatePause inside it queues further handlers, and
    // these stay in the queue after this run.
    runDeferredActions();
    EXPECT_TRUE(animation.keys.empty());
    EXPECT_EQ(animation.current, -1);
    EXPECT_EQ(animation.timeInKey, 0.0);
    EXPECT_FALSE(animation.playing);
    EXPECT_TRUE(ui.AnimatePause->checked);
    EXPECT_FALSE(ui.AnimatePlay->checked);
    ASSERT_EQ(uiActionQueue.size(), 2u) << "for the next frame";
    // Play's handler is queued because Play loses its check, and the old button is notified before
    // the new one. Pause's handler comes last and so decides the final state.
    EXPECT_EQ(uiActionQueue[0], &uiActionAnimatePlay);
    EXPECT_EQ(uiActionQueue[1], &uiActionAnimatePause);
    runDeferredActions();
    EXPECT_FALSE(animation.playing);
}

// ---- simulation ---------------------------------------------------------------------------------

TEST_F(CommandActionsTest, EitherSimulateButtonRunsOrStopsTheSimulationAndTheOtherFollows)
{
    UI& ui = UI::instance();
    ScenePhysics& physics = ScenePhysics::instance();
    for (uiButton* pressed : std::initializer_list<uiButton*>{ui.Simulate, ui.SimulateText}) {
        uiButton* other = pressed == ui.Simulate ? static_cast<uiButton*>(ui.SimulateText) : ui.Simulate;
        // Off comes before on, so each button's round ends with the simulation running and both
        // buttons checked.
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(pressed == ui.Simulate ? "icon" : "text") + (on ? " on" : " off"));
            // Set beforehand so that the press can be seen to clear it, whether the simulation
            // starts or stops.
            physics.exclusionsApplied = true;
            // Written to the fields directly, so no callback runs. The click then flips the
            // pressed button to the wanted state, and its action has to bring the other one along.
            pressed->checked = !on;
            other->checked = !on;
            press(pressed);
            EXPECT_EQ(gPhysicsRunning, on);
            EXPECT_EQ(other->checked, on);
            EXPECT_FALSE(physics.exclusionsApplied);
        }
    }
}

TEST_F(CommandActionsTest, SimulateOneFrameStartsOneStepOnlyWhenStopped)
{
    UI& ui = UI::instance();
    ScenePhysics& physics = ScenePhysics::instance();
    gPhysicsRunning = false;
    ui.Simulate->checked = false;
    press(ui.SimulateOneFrame);
    EXPECT_TRUE(gPhysicsRunning);
    EXPECT_TRUE(physics.singleStep);
    EXPECT_FALSE(ui.Simulate->checked) << "the buttons stay";
    // Lowered by hand while gPhysicsRunning is still true. If the second press did not look at
    // that flag first, it would raise singleStep again.
    physics.singleStep = false;
    press(ui.SimulateOneFrame);
    EXPECT_FALSE(physics.singleStep) << "a running simulation is left alone";
    // gPhysicsRunning is still true here, so the check is put back to agree with it for later
    // tests.
    ui.Simulate->checked = true;
}

// ---- framing ------------------------------------------------------------------------------------

TEST_F(CommandActionsTest, ViewAllOnAnEmptySceneTakesTheViewsAspect)
{
    // Stale values, each different from the expected result, so that every reset by ViewAll is
    // visible. With nothing to measure, the radius becomes 1600 / 900, about 1.78, and the centre
    // the origin.
    scene.centre = dvec3(5, 5, 5);
    view.camera.position = dvec3(1, 2, 3);
    view.camera.scale = 4.0;
    press(UI::instance().ViewAll);
    EXPECT_EQ(scene.centre, dvec3());
    EXPECT_NEAR(scene.radius, 1600.0 / 900.0, 1e-12);
    EXPECT_EQ(view.camera.position, dvec3());
    EXPECT_EQ(view.camera.scale, 1.0);
    EXPECT_TRUE(history.commands.empty());
}

// A view with no pixels on a side has no aspect: framing leaves everything as it was.
TEST_F(CommandActionsTest, AViewWithoutPixelsOnASideFramesNothing)
{
    addBone(dvec3(3, 1, 1), 2.0);
    // Drops whatever adding the bone recorded, so that the empty history at the end speaks for the
    // buttons alone.
    resetHistory();
    // Both sides have to be tested: a width of 0 would give an aspect of 0, and a height of 0 a
    // division by zero.
    for (const auto& size : {std::pair{0, 900}, std::pair{1600, 0}})
        for (uiButton* button : std::initializer_list<uiButton*>{UI::instance().ViewAll, UI::instance().FitAll}) {
            view.Width = size.first;
            view.Height = size.second;
            // Radius and scale are set again before each press, so every combination of size and
            // button is judged on its own.
            scene.radius = 7.0;
            view.camera.scale = 4.0;
            press(button);
            EXPECT_EQ(scene.radius, 7.0);
            EXPECT_EQ(view.camera.scale, 4.0);
            EXPECT_TRUE(std::isfinite(scene.radius));
        }
    EXPECT_TRUE(history.commands.empty());
}

// The recentre moves the top-level objects and the light as one step that undo takes back
// together; ViewAll moves nothing.
TEST_F(CommandActionsTest, FitAllRecentresAsOneUndoableStep)
{
    // Both boxes share the centre (3, 1, 1), so that is the scene's centre whatever their sizes,
    // and FitAll has to shift everything by (-3, -1, -1).
    Tool* bone = addBone(dvec3(3, 1, 1), 2.0);
    Tool* other = addBone(dvec3(3, 1, 1), 0.5);
    resetHistory();
    view.lightBasePosition = dvec3(1, 1, 1);
    const mat34 bonePivot = bone->pivot;
    press(UI::instance().ViewAll);
    EXPECT_EQ(bone->pivot, bonePivot);
    expectNear(scene.centre, dvec3(3, 1, 1), 1e-12, "centre");

    view.camera.scale = 3.0;
    press(UI::instance().FitAll);
    // Two tools and the light change, yet a single step may appear; otherwise one Undo would take
    // back only part of the move.
    const std::vector<std::string> steps = historyStepNames();
    EXPECT_EQ(steps, std::vector<std::string>{"Fit All"});
    for (Tool* moved : {bone, other})
        expectNear(moved->pivot.translation(), dvec3(-3, -1, -1), 1e-12, "moved");
    // The light gets the same shift as the tools: (1, 1, 1) minus (3, 1, 1) is (-2, 0, 0), which
    // keeps it in place relative to them.
    expectNear(view.lightBasePosition, dvec3(-2, 0, 0), 1e-12, "light");
    EXPECT_EQ(view.camera.scale, 1.0);
    EXPECT_EQ(scene.centre, dvec3());

    press(UI::instance().Undo);
    for (Tool* moved : {bone, other})
        EXPECT_EQ(moved->pivot.translation(), dvec3()) << "undone together";
    EXPECT_EQ(view.lightBasePosition, dvec3(1, 1, 1));
    press(UI::instance().Redo);
    for (Tool* moved : {bone, other})
        expectNear(moved->pivot.translation(), dvec3(-3, -1, -1), 1e-12, "redone");
    expectNear(view.lightBasePosition, dvec3(-2, 0, 0), 1e-12, "light redone");

    // Centred already: nothing moves, and no step is recorded.
    press(UI::instance().FitAll);
    EXPECT_EQ(history.commands.size(), 1u);
}

// ---- stroke options -----------------------------------------------------------------------------

std::vector<int32_t> reRunModes;
// Notes the draw mode at the moment the choice is repeated, which shows which radio handler was at
// work.
void noteReRun() { reRunModes.push_back(drawMode); }

// DrawSpline clicked while DrawStroke is checked: DrawStroke's handler runs first, each repeats the
// palette's last choice, and the spline mode stays.
TEST_F(CommandActionsTest, ADrawModeRadioRepeatsTheLastPaletteChoiceForTheOldAndTheNewMode)
{
    ToolsPanel& palette = ToolsPanel::instance();
    // Any entry that can be repeated will do. The palette is shared by the tests, so the entry's
    // own callback is kept and put back afterwards.
    uiToolButton* entry = *palette.reinvocableEntries.begin();
    const uiCallback entryCallback = entry->callback;
    entry->callback = noteReRun;
    palette.currentEntry = entry;
    reRunModes.clear();
    // Queues DrawStroke's handler and then DrawSpline's. Each sets its mode before repeating the
    // entry, hence the two recorded modes; in the reverse order drawMode would end as DrawStroke.
    UI::instance().DrawSpline->click();
    ASSERT_EQ(uiActionQueue.size(), 2u);
    runDeferredActions();
    entry->callback = entryCallback;
    palette.currentEntry = nullptr;
    EXPECT_EQ(reRunModes, (std::vector<int32_t>{DrawStroke, DrawSpline}));
    EXPECT_EQ(drawMode, DrawSpline);
    EXPECT_TRUE(UI::instance().toolBoxTool->buttons[uiToolBox::TOOL_SELECT]->checked);
    // Clears the check left by the repeated choice through the field, so that no callback runs and
    // later tests find the button unchecked.
    UI::instance().toolBoxTool->buttons[uiToolBox::TOOL_SELECT]->checked = false;
}

TEST_F(CommandActionsTest, ARadiusProfileWithoutAStrokeIsOnlyStored)
{
    // Without path points there is no stroke to reshape: the handlers may store the profile but
    // must neither create points nor record a step.
    view.pathPoints.clear();
    UI::instance().RadiusFadeOut->click();
    // RadiusUniform loses its check and is queued first, so RadiusFadeOut's handler runs last and
    // its profile remains.
    ASSERT_EQ(uiActionQueue.size(), 2u) << "the old profile's handler first";
    runDeferredActions();
    EXPECT_EQ(radiusProfile, RadiusFadeOut);
    EXPECT_TRUE(view.pathPoints.empty());
    EXPECT_TRUE(history.commands.empty());
}

} // namespace
} // namespace tav::test
