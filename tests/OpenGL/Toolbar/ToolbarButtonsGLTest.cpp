// The toolbar's buttons pressed with the pointer on a headless GUI, their deferred handlers run from
// the queue after the frame as the viewport runs them: the symmetry toggles' exclusions with the six
// states handed to the view, the brush options' start, the paint channels that queue nothing, and
// one table of the edge cases of the file, VR, tool, brush, render, view, simulation, playback and
// drawing buttons.

#include "Animation/Animation.h"
#include "Communicate.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/UIBrushActions.h"
#include "OpenGL/Toolbar/UIRenderActions.h"
#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Settings.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Support/GLGuiFrameFixture.h"
#include "TextHelpers.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// pickEntry multiplies by this pitch, so it must equal the height of one popup row. With another
// value the computed point drifts down the list and lands on a neighbouring entry.
constexpr float POPUP_ICON_SIDE = 36.0f;

// The buttons, the tool selection and the action queue are shared by the whole process, while the
// view belongs to the fixture. SetUp swaps in the view and copies the selection, and TearDown puts
// both back. Button checks are not restored here, so a test that changes them has to reset them
// itself.
class ToolbarButtonsTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        // The interface is created before the queue is cleared, so nothing left from building it
        // can be run by the first runDeferredActions of a test.
        UI::instance();
        savedView = mainView;
        mainView = &view;
        savedActions = ActStruct::instance();
        uiActionQueue.clear();
        message();
    }
    void TearDown() override
    {
        // mainView must stop pointing at the fixture's view here, because that view is destroyed
        // with the fixture.
        mainView = savedView;
        ActStruct::instance() = savedActions;
        uiActionQueue.clear();
        GLGuiFrameTest::TearDown();
    }

    static UI& ui() { return UI::instance(); }

    // A press and a release at the point, a frame each after one that moved the pointer there, with
    // `draw` drawing at the panel's top left.
    void pressAt(ImVec2 at, const std::function<void()>& draw)
    {
        // The GUI sees a click as a change between frames: one frame to hover, one with the button
        // down, one with it up. The handler is at most queued by then, so a test that checks its
        // effect calls runDeferredActions afterwards.
        pointer = at;
        frame(draw);
        down = true;
        frame(draw);
        down = false;
        frame(draw);
    }
    // The button drawn on its own in the toolbar's plain form, pressed near its top left corner.
    void press(uiButton* button)
    {
        pressAt(ImVec2(4, 8), [button] { button->drawButton("", ButtonStylePlain, true); });
    }
    // The menu's face pressed and released at once.
    void pressFace(uiBase* menu)
    {
        // What a short press does depends on the menu: the file, transform target, add-to and
        // draw-mode menus open their popup, while the insert menu applies its current item.
        pressAt(ImVec2(8, 8), [menu] { menu->draw(true); });
    }
    // Held on the face past the hold time, then released: the popup is open.
    void holdFace(uiBase* menu)
    {
        const auto draw = [menu] { menu->draw(true); };
        pointer = ImVec2(8, 8);
        frame(draw);
        down = true;
        // These frames together must outlast the hold time. If they did not, the release would
        // count as a short click and no popup would be open for the assertion below.
        for (int i = 0; i < 20; ++i)
            frame(draw);
        down = false;
        frame(draw);
        ASSERT_FALSE(ImGui::GetCurrentContext()->OpenPopupStack.empty());
    }
    // Entry i of the open popup of icon entries pressed.
    void pickEntry(uiBase* menu, int i)
    {
        // This guards the back() call below, which is invalid on an empty stack. A failed fatal
        // assertion leaves only this helper, and the calling test carries on.
        ASSERT_FALSE(ImGui::GetCurrentContext()->OpenPopupStack.empty());
        const ImVec2 start = ImGui::GetCurrentContext()->OpenPopupStack.back().Window->DC.CursorStartPos;
        // The click goes to the middle of the entry, measured from where the popup's content
        // starts. Entry 3 is 18 to the right and 36 * 3.5 = 126 down.
        pressAt(ImVec2(start.x + POPUP_ICON_SIDE / 2, start.y + POPUP_ICON_SIDE * (float(i) + 0.5f)),
                [menu] { menu->draw(true); });
    }
    // The on-screen message, which is gone afterwards.
    static std::string message()
    {
        const std::string shown = Communicate::instance().takeMessage(0.0f);
        // The result of this second call is dropped on purpose. Its huge argument uses up the
        // message, so a later check for an empty text can't pick up an old one.
        Communicate::instance().takeMessage(1e9f);
        return shown;
    }

    GLView view;
    GLView* savedView = nullptr;
    ActStruct savedActions = ActStruct::instance();
};

// The six symmetry buttons in the order mirror x, y, z, rotation x, y, z.
std::array<uiButton*, 6> symmetryButtons()
{
    // The order is relied on by the test below: indices 0 to 2 are compared with the view's mirror
    // states and 3 to 5, less three, with its rotation states.
    UI& u = UI::instance();
    return {u.MirrorSymmetryX,   u.MirrorSymmetryY,   u.MirrorSymmetryZ,
            u.RotationSymmetryX, u.RotationSymmetryY, u.RotationSymmetryZ};
}

// A button switched on unchecks those it cannot be combined with; switched off it changes no
// other. Either way the view receives all six states, its count kept.
TEST_F(ToolbarButtonsTest, ASymmetryToggleExcludesWhatItCannotCombineWithAndSendsAllSixStates)
{
    using States = std::array<bool, 6>;
    // Both arrays and the pressed index follow the order of symmetryButtons, so pressed 4 is
    // rotation y.
    struct Case {
        States before;
        int pressed;
        States after;
    };
    // A rotation switched on keeps only the mirror of its own axis and drops the other mirrors and
    // rotations. A mirror switched on drops the rotations about the other two axes. In the third
    // row, pressing index 5 clears mirrors x and y and rotations x and y, which leaves indices 2
    // and 5 set.
    const std::vector<Case> cases = {
        {{1, 0, 0, 0, 1, 0}, 0, {0, 0, 0, 0, 1, 0}}, // mirror x off keeps rotation y
        {{0, 0, 0, 0, 1, 0}, 0, {1, 0, 0, 0, 0, 0}}, // on again it drops rotation y
        {{1, 1, 1, 1, 1, 0}, 5, {0, 0, 1, 0, 0, 1}}, // rotation z keeps mirror z alone
        {{0, 0, 0, 1, 0, 1}, 1, {0, 1, 0, 0, 0, 0}}, // mirror y drops rotations z and x
        {{1, 1, 1, 1, 0, 1}, 4, {0, 1, 0, 0, 1, 0}}, // rotation y keeps mirror y
        {{1, 1, 1, 0, 1, 1}, 3, {1, 0, 0, 1, 0, 0}}, // rotation x keeps mirror x
        {{0, 0, 0, 1, 1, 0}, 2, {0, 0, 1, 0, 0, 0}}, // mirror z drops rotations x and y
        {{1, 0, 1, 0, 0, 1}, 2, {1, 0, 0, 0, 0, 1}}, // mirror z off: no other changes
    };
    const std::array<uiButton*, 6> buttons = symmetryButtons();
    // The count is set once before the loop and checked after each case, so a handler that
    // replaced it while sending the six states would be noticed.
    view.rotationSymmetryCount = 5;
    for (const Case& c : cases) {
        // The checks are written directly instead of through setChecked, so setting up a case
        // neither triggers the exclusions nor queues a handler.
        for (size_t i = 0; i < 6; ++i)
            buttons[i]->checked = c.before[i];
        // Stale states in the view: the handler sends every state again.
        view.mirrorSymmetry = {2, 2, 2};
        // Two equals neither false nor true, so a state that the handler failed to send stays at 2
        // and fails the comparison below.
        view.rotationSymmetry = {2, 2, 2};
        press(buttons[size_t(c.pressed)]);
        runDeferredActions();
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(buttons[i]->checked, c.after[i]) << "case " << &c - cases.data() << ", button " << i;
            const uint8_t sent = i < 3 ? view.mirrorSymmetry[i] : view.rotationSymmetry[i - 3];
            EXPECT_EQ(sent, c.after[i]) << "case " << &c - cases.data() << ", view " << i;
        }
        EXPECT_EQ(view.rotationSymmetryCount, 5);
    }
    for (uiButton* button : buttons)
        button->checked = false;
    view.setSymmetry({}, {}, 6);
}

// "Pressure" and "Curves" start checked; a view keeps its own flags until a click hands it a state.
TEST_F(ToolbarButtonsTest, PressureAndCurvesStartCheckedWhileTheViewKeepsItsFlags)
{
    // These read the shared interface as earlier tests left it, so a test that toggles one of
    // these buttons must put it back.
    EXPECT_TRUE(ui().PressureSensitiveSize->checked);
    EXPECT_TRUE(ui().SnapToCurves->checked);
    for (uiButton* off : {ui().LockSizeWithZoom, ui().SnapToAxes, ui().SnapToGrid, ui().SnapToSymmetry})
        EXPECT_FALSE(off->checked) << off->id;
    // The flag is made to disagree with the checked button. If the queue or the grid toggle handed
    // over every snap flag, it would turn to 1 and the checks below would fail.
    view.snapToCurves = 0;
    runDeferredActions();
    EXPECT_EQ(view.snapToCurves, 0) << "nothing is queued at start";
    press(ui().SnapToGrid);
    runDeferredActions();
    EXPECT_EQ(view.snapToGrid, 1);
    EXPECT_EQ(view.snapToCurves, 0) << "each toggle hands over its own flag";
    // The second press tests switching off and also returns the shared button to its unchecked
    // start.
    press(ui().SnapToGrid);
    runDeferredActions();
    EXPECT_EQ(view.snapToGrid, 0);
}

// The colour's and the light's "Red" are separate buttons; no channel switch queues a handler.
TEST_F(ToolbarButtonsTest, ThePaintChannelSwitchesOnlyFlipTheirOwnCheck)
{
    UI& u = ui();
    const std::vector<uiTextButton*> channels = {u.UseColor,     u.UseLight,     u.UseAlpha, u.UseThickness,
                                                 u.UseRoughness, u.UseMetalness, u.colorR,   u.colorG,
                                                 u.colorB,       u.lightR,       u.lightG,   u.lightB};
    for (uiTextButton* button : channels)
        button->checked = false;
    press(u.colorR);
    EXPECT_TRUE(u.colorR->checked);
    EXPECT_FALSE(u.lightR->checked);
    EXPECT_EQ(u.colorR->id, u.lightR->id) << "the same id, told apart by the member";
    // colorR enters this loop checked from the press above and the others unchecked, so both
    // directions of the flip are covered.
    for (uiTextButton* button : channels) {
        const bool before = button->checked;
        press(button);
        EXPECT_NE(button->checked, before) << button->text;
        // The queue is examined without running it first, so being empty means that the press
        // itself queued nothing.
        EXPECT_TRUE(uiActionQueue.empty()) << button->text;
    }
    for (uiTextButton* button : channels)
        button->checked = false;
}

// Each case presses as a user does and runs the queue after the frame.
TEST_F(ToolbarButtonsTest, TheButtonsEdgeCasesThroughClicksAndTheQueue)
{
    UI& u = ui();
    Rendering& rendering = Rendering::instance();
    // The whole queue is compared, so an extra handler, a missing one or a changed order fails.
    const auto queued = [](std::initializer_list<UIAction> expected) {
        return std::deque<UIAction>(expected) == uiActionQueue;
    };
    // The looked-up selector is dereferenced at once, so the id passed in must belong to a known
    // tool.
    const auto handlerOf = [](const char* id) { return uiToolSelectorFor(id)->handler; };
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The cases run in this order on one view and one interface, and several assert what an
    // earlier one left behind, such as Insert being checked. Each therefore ends by restoring what
    // later cases need. A failed ASSERT returns from its lambda early and skips that restoring, so
    // failures in later cases may only be a consequence.
    const std::vector<Case> cases = {
        {"three recent files show Recent0 to Recent2 only",
         [&] {
             const std::deque<std::string> saved = recentFiles;
             recentFiles = {"/scenes/a.tvs", "/scenes/b.tvs", "/scenes/c.tvs"};
             u.updateRecentFiles();
             pressFace(u.fileMenu);
             EXPECT_TRUE(u.fileMenu->popupOpen);
             for (size_t i = 0; i < u.recentFileButtons.size(); ++i) {
                 EXPECT_EQ(u.recentFileButtons[i]->hidden, i >= 3) << i;
                 // Only three paths exist, so reading recentFiles for a hidden button would run
                 // past the end.
                 if (i < 3)
                     EXPECT_EQ(u.recentFileButtons[i]->name, recentFiles[i]);
             }
             // The request takes effect while the menu is drawn, so a further frame is needed to
             // close the popup before the next case looks at the popup stack.
             closePopupRequest = true;
             frame([&] { u.fileMenu->draw(true); });
             recentFiles = saved;
             u.updateRecentFiles();
         }},
        {"Help opens its address and shows it as the message",
         [&] {
             QSignalSpy urls(&Communicate::instance(), &Communicate::OpenURL);
             press(u.Help);
             // The message is there right after the press, while the OpenURL signal is sent only
             // once the queue runs. The two checks that follow pin down that order.
             EXPECT_EQ(message(), camelCaseToWords(u.Help->name));
             EXPECT_TRUE(urls.isEmpty()) << "after the frame";
             runDeferredActions();
             ASSERT_EQ(urls.size(), 1);
             EXPECT_EQ(urls.first().at(0).value<std::string>(), u.Help->name);
             EXPECT_EQ(u.Help->name.rfind("https://", 0), 0u);
         }},
        {"OculusOn and OculusOff never stay checked",
         [&] {
             VR_STRUCT& headset = VR_STRUCT::instance();
             const bool saved = headset.requested;
             // Pressing OculusOff sets the request and pressing OculusOn clears it, the reverse of
             // what the names suggest. Starting from false makes both presses change the flag.
             headset.requested = false;
             press(u.OculusOff);
             EXPECT_FALSE(u.OculusOff->checked);
             runDeferredActions();
             EXPECT_TRUE(headset.requested);
             press(u.OculusOn);
             EXPECT_FALSE(u.OculusOn->checked);
             runDeferredActions();
             EXPECT_FALSE(headset.requested);
             headset.requested = saved;
         }},
        {"a tool clicked during a gesture is checked but the code stays",
         [&] {
             ActStruct::instance().setAction(ActionInsert);
             // A nonzero value stands for a running gesture. The click still moves the check from
             // Insert to Move, but the queued handler then leaves the selected action alone and
             // shows no message.
             view.interacting = 1;
             press(u.Move);
             EXPECT_TRUE(u.Move->checked);
             EXPECT_FALSE(u.Insert->checked);
             runDeferredActions();
             EXPECT_EQ(ActStruct::instance().selected, ActionInsert);
             EXPECT_EQ(message(), "");
             view.interacting = 0;
             u.Insert->setChecked(true, false);
             // The next case asserts that Move is the menu's face, so it is set explicitly.
             // Clearing the queue afterwards discards any handlers queued by the restoring.
             u.transformMenu->current = u.Move;
             uiActionQueue.clear();
         }},
        {"Rotate from the transform menu while Insert is checked ends at 110",
         [&] {
             ActStruct::instance().setAction(ActionInsert);
             ASSERT_TRUE(u.Insert->checked);
             ASSERT_EQ(u.transformMenu->current, u.Move);
             holdFace(u.transformMenu);
             EXPECT_TRUE(uiActionQueue.empty()) << "the release after the hold clicks nothing";
             pickEntry(u.transformMenu, 3);
             // The group unchecks Insert with notification; Move, the face replaced, was not checked.
             EXPECT_TRUE(queued({handlerOf("Insert"), handlerOf("Rotate")}));
             // The order decides the result: Insert's handler runs first and Rotate's last, so the
             // selection and the message are those of Rotate.
             runDeferredActions();
             EXPECT_EQ(ActStruct::instance().selected, ActionObjectRotate);
             EXPECT_EQ(message(), camelCaseToWords("Assemble : Rotate"));
             EXPECT_EQ(u.transformMenu->current, u.Rotate);
             u.Insert->setChecked(true, false);
             u.transformMenu->current = u.Move;
             uiActionQueue.clear();
         }},
        {"a short click on a menu face applies its item again",
         [&] {
             ASSERT_TRUE(u.Insert->checked);
             // The action is moved away from the checked button, so the check below can pass only
             // if clicking the already checked item runs its handler again.
             ActStruct::instance().setAction(ActionCSGUnion);
             pressFace(u.insertMenu);
             runDeferredActions();
             EXPECT_EQ(ActStruct::instance().selected, ActionInsert);
             EXPECT_EQ(message(), camelCaseToWords("Assemble : Insert"));
         }},
        {"during a gesture the transform target changes, the add-to level does not",
         [&] {
             view.interacting = 1;
             pressFace(u.transformTargetMenu);
             pickEntry(u.transformTargetMenu, 2);
             // The gesture flag stays set while both queues run. The transform handler ignores it
             // and switches to the pivot, whereas the add-to handler leaves the level at
             // InsertIntoChild although its button is checked.
             runDeferredActions();
             EXPECT_EQ(view.transformMode, TransformPivot);
             pressFace(u.addToMenu);
             pickEntry(u.addToMenu, 3);
             EXPECT_TRUE(u.AddToWorld->checked);
             runDeferredActions();
             EXPECT_EQ(view.insertionLevel, InsertIntoChild);
             view.interacting = 0;
             u.ObjectPivot->setChecked(true, false);
             u.AddToChild->setChecked(true, false);
             uiActionQueue.clear();
             // The queue was just cleared, so no handler will return the view to this mode and it
             // is assigned directly.
             view.transformMode = TransformObject;
         }},
        {"RelativeToChild unchecked gives mode 4, checked again 3",
         [&] {
             ASSERT_TRUE(u.RelativeToChild->checked);
             press(u.RelativeToChild);
             runDeferredActions();
             EXPECT_EQ(view.frameMode, 4);
             press(u.RelativeToChild);
             runDeferredActions();
             EXPECT_EQ(view.frameMode, 3);
         }},
        {"a reload with NORMALS while MatCap is checked ends at 3 after 5",
         [&] {
             u.RenderMatCap->setChecked(true, false);
             uiActionQueue.clear();
             rendering.RenderStyle = Rendering::NORMALS;
             std::vector<int32_t> styles;
             // The style is recorded at each update signal, because checking only the final value
             // would miss the intermediate step: unchecking MatCap first applies MATCAP, then
             // NORMALS follows.
             const QMetaObject::Connection noted =
                 QObject::connect(&Communicate::instance(), &Communicate::signalUpdateViews,
                                  [&] { styles.push_back(rendering.RenderStyle); });
             u.syncCheckStates();
             EXPECT_TRUE(u.RenderNormals->checked);
             runDeferredActions();
             // The connected lambda writes to the local styles vector by reference, so it must be
             // disconnected before this case returns and the vector is gone.
             QObject::disconnect(noted);
             EXPECT_EQ(styles, (std::vector<int32_t>{Rendering::MATCAP, Rendering::NORMALS}));
             rendering.RenderStyle = Rendering::MATCAP;
             u.RenderMatCap->setChecked(true, false);
             uiActionQueue.clear();
         }},
        {"Wireframe switched on over SolidWire",
         [&] {
             rendering.SolidWire = true;
             rendering.Wireframe = false;
             u.SolidWire->checked = true;
             u.Wireframe->checked = false;
             QSignalSpy updates(&Communicate::instance(), &Communicate::signalUpdateViews);
             press(u.Wireframe);
             runDeferredActions();
             EXPECT_TRUE(rendering.Wireframe);
             EXPECT_FALSE(rendering.SolidWire);
             EXPECT_FALSE(u.SolidWire->checked);
             // Two settings change, yet a single update is sent.
             EXPECT_EQ(updates.size(), 1);
             rendering.Wireframe = false;
             u.Wireframe->checked = false;
         }},
        {"ViewAll frames a 1920 x 1080 view by 1920 / 1080",
         [&] {
             view.Width = 1920;
             view.Height = 1080;
             view.camera.position = dvec3(1, 2, 3);
             press(u.ViewAll);
             EXPECT_FALSE(u.ViewAll->checked);
             runDeferredActions();
             Scene& scene = Scene::instance();
             // The radius is copied before the bounds are computed again, since that call may
             // overwrite it. Equal values show that the button used the same ratio, about 1.78;
             // integer division would have given 1.
             const double radius = scene.radius;
             Box box;
             computeSceneBounds(scene, box, 1920.0 / 1080.0, false);
             EXPECT_DOUBLE_EQ(radius, scene.radius);
             EXPECT_EQ(view.camera.position, dvec3()) << "the camera back at the origin";
         }},
        {"the quick bar's and the Physics page's Simulate go in step",
         [&] {
             gPhysicsRunning = true;
             // Both buttons start in step with the running flag. Each is then pressed once, so the
             // synchronisation is tested in both directions.
             u.Simulate->checked = u.SimulateText->checked = true;
             press(u.Simulate);
             runDeferredActions();
             EXPECT_FALSE(gPhysicsRunning);
             EXPECT_FALSE(u.SimulateText->checked);
             press(u.SimulateText);
             runDeferredActions();
             EXPECT_TRUE(gPhysicsRunning);
             EXPECT_TRUE(u.Simulate->checked);
         }},
        {"the checked tab clicked stays checked; while a load blocks, Physics alone does not switch",
         [&] {
             u.CreateTab->setChecked(true, false);
             press(u.CreateTab);
             EXPECT_TRUE(u.CreateTab->checked);
             EXPECT_TRUE(uiActionQueue.empty());
             actionsBlocked = true;
             press(u.PhysicsTab);
             EXPECT_TRUE(u.CreateTab->checked);
             press(u.RenderTab);
             EXPECT_TRUE(u.RenderTab->checked);
             // TearDown does not reset this flag, so it has to be cleared here or later cases
             // would run as if a load were still going on.
             actionsBlocked = false;
             u.CreateTab->setChecked(true, false);
         }},
        {"AnimateStart and AnimateEnd without keys",
         [&] {
             Animation& animation = Animation::instance();
             const std::deque<AnimationKey> keys = animation.keys;
             animation.keys.clear();
             view.camera.position = dvec3(4, 5, 6);
             for (uiButton* button : {static_cast<uiButton*>(u.AnimateStart), static_cast<uiButton*>(u.AnimateEnd)}) {
                 // Reset for each button, so the -1 expected below comes from this press and not
                 // from the previous one.
                 animation.current = 0;
                 press(button);
                 EXPECT_FALSE(button->checked);
                 runDeferredActions();
                 EXPECT_EQ(animation.current, -1) << button->id;
                 EXPECT_EQ(view.camera.position, dvec3(4, 5, 6)) << button->id;
             }
             animation.keys = keys;
         }},
        {"DrawStroke to DrawFree in the draw-mode menu ends at mode 1",
         [&] {
             ASSERT_TRUE(u.DrawStroke->checked);
             drawMode = DrawStroke;
             // A leftover spline mode is planted so that the change to 0 by the handler for
             // DrawFree can be seen.
             view.gesture.splineMode = 1;
             pressFace(u.drawModeMenu);
             pickEntry(u.drawModeMenu, 1);
             // The previous selection once, the new one after it.
             EXPECT_TRUE(queued({uiActionDrawStroke, uiActionDrawFree}));
             runDeferredActions();
             EXPECT_EQ(drawMode, DrawFree);
             EXPECT_EQ(view.gesture.splineMode, 0);
             EXPECT_EQ(u.drawModeMenu->current, u.DrawFree);
             u.DrawStroke->setChecked(true, false);
             uiActionQueue.clear();
             drawMode = DrawStroke;
         }},
        {"Groups switched off while option 3 is off emits nothing",
         [&] {
             // The option is already off while its button is checked. The press unchecks the
             // button, and the handler finds nothing to change, so no view update is sent.
             rendering.Groups = false;
             u.Groups->checked = true;
             QSignalSpy updates(&Communicate::instance(), &Communicate::signalUpdateViews);
             press(u.Groups);
             runDeferredActions();
             EXPECT_FALSE(u.Groups->checked);
             EXPECT_FALSE(rendering.Groups);
             EXPECT_TRUE(updates.isEmpty());
             rendering.Groups = true;
             u.Groups->checked = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        // A handler left in the queue is reported against the case that left it. The queue and the
        // message are then emptied so that it can't disturb the next case.
        EXPECT_TRUE(uiActionQueue.empty());
        uiActionQueue.clear();
        message();
    }
}

} // namespace
} // namespace tav::test
