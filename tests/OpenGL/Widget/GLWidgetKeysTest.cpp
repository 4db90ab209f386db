// The viewport's keyboard shortcuts with key events sent to a real widget that was never shown:
// the shortcut table's view values, the GUI zoom's bounds, Ctrl+Z during and outside an
// interaction, the keys the GUI holds, Escape, a blocked interface, an open object menu, the
// function keys' entries and Tab.

#include "OpenGL/Widget/GLWidget.h"

#include "ActionsBlocked.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tav::test {
namespace {

class GLWidgetKeysTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        keyboardState.clear();
        keyboardState.guiTextInput = false;
        actionsBlocked = false;
        menuOpen = false;
        drawMode = DrawStroke;
        startWindowState = savedStartWindow;
        ShaderLayerMouseMode = savedPointerMode;
        ActStruct::instance().setAction(savedSelected);
    }

    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, modifiers, text);
        QCoreApplication::sendEvent(&widget, &e);
    }
    GLView& view() { return *widget.mainViewOfWidget(); }

    GLWidget widget{nullptr};

private:
    uint8_t savedStartWindow = startWindowState;
    int32_t savedPointerMode = ShaderLayerMouseMode;
    int32_t savedSelected = ActStruct::instance().selected;
};

TEST_F(GLWidgetKeysTest, TheShortcutTableSetsTheViewsValues)
{
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<int()> value;
        int expected;
    };
    GLView& v = view();
    v.transformFrame = 0;
    v.rotationSymmetryCount = 1;
    v.chainLevels = 1;
    const Row rows[] = {
        {"D: same depth", Qt::Key_D, Qt::NoModifier, [&] { return v.drawProjection; }, 1},
        {"N: normal plane", Qt::Key_N, Qt::NoModifier, [&] { return v.drawProjection; }, 3},
        {"Shift+N: the normal", Qt::Key_N, Qt::ShiftModifier, [&] { return v.drawProjection; }, 5},
        {"O: the object", Qt::Key_O, Qt::NoModifier, [&] { return v.drawProjection; }, 2},
        {"T: tangent plane", Qt::Key_T, Qt::NoModifier, [&] { return v.drawProjection; }, 4},
        {"E from element: object", Qt::Key_E, Qt::NoModifier, [&] { return v.transformFrame; }, 1},
        {"E from object: element", Qt::Key_E, Qt::NoModifier, [&] { return v.transformFrame; }, 0},
        {"Ctrl+F: world", Qt::Key_F, Qt::ControlModifier, [&] { return v.transformFrame; }, 2},
        {"Ctrl+Shift+F: screen", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, [&] { return v.transformFrame; },
         3},
        {"{ keeps at least one copy", Qt::Key_BraceLeft, Qt::ShiftModifier, [&] { return v.rotationSymmetryCount; }, 1},
        {"} adds a copy", Qt::Key_BraceRight, Qt::ShiftModifier, [&] { return v.rotationSymmetryCount; }, 2},
        {"Shift+I hides the information", Qt::Key_I, Qt::ShiftModifier, [&] { return int(v.showInfo); }, 0},
        {"M: continuous pointer for the layers", Qt::Key_M, Qt::NoModifier, [] { return ShaderLayerMouseMode; },
         ShaderLayerMouseContinuous},
        {"M again: manual", Qt::Key_M, Qt::NoModifier, [] { return ShaderLayerMouseMode; }, ShaderLayerMouseManual},
    };
    ShaderLayerMouseMode = ShaderLayerMouseManual;
    for (const Row& row : rows) {
        key(row.key, row.modifiers);
        EXPECT_EQ(row.value(), row.expected) << row.name;
    }
    // The chain of the Base action, never below one level.
    ActStruct::instance().current = ActionBase;
    key(Qt::Key_BracketLeft);
    EXPECT_EQ(v.chainLevels, 1);
    key(Qt::Key_BracketRight);
    EXPECT_EQ(v.chainLevels, 2);
}

TEST_F(GLWidgetKeysTest, TheGuiZoomStaysBetweenOneAndFour)
{
    widget.uiScale = 1.0f;
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(widget.uiScale, 1.0f);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(widget.uiScale, 1.0f / 1.75f);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(widget.uiScale, 0.25f);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(widget.uiScale, 1.0f);
}

TEST_F(GLWidgetKeysTest, CtrlZDuringAnInteractionTakesBackAPointInsteadOfUndoing)
{
    view().interacting = 2;
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(keyboardState.strokeUndoPressed);
    keyboardState.clearEvents();
    view().interacting = 0;
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(keyboardState.strokeUndoPressed);
}

// While the GUI holds the keyboard the keys become its text and no shortcut fires; the key is
// still noted as the last one.
TEST_F(GLWidgetKeysTest, WhileTheGuiHoldsTheKeysLettersAreText)
{
    keyboardState.guiTextInput = true;
    view().drawProjection = 2;
    key(Qt::Key_D, Qt::NoModifier, "d");
    key(Qt::Key_T, Qt::ShiftModifier, "T");
    EXPECT_EQ(widget.typedText, "dT");
    EXPECT_EQ(view().drawProjection, 2);
    EXPECT_EQ(widget.lastKey, Qt::Key_T);
}

// Escape cancels and lets the kept pick go in every state; a blocked interface or an open object
// menu runs no shortcut; any key closes the start window.
TEST_F(GLWidgetKeysTest, EscapeWorksInEveryStateAndShortcutsOnlyWhenFree)
{
    startWindowState = StartWindowOpen;
    view().secondPick.kind = 5;
    actionsBlocked = true;
    key(Qt::Key_Escape);
    EXPECT_TRUE(keyboardState.escapePressed);
    EXPECT_EQ(view().secondPick.kind, 0);
    view().drawProjection = 2;
    key(Qt::Key_T);
    EXPECT_EQ(view().drawProjection, 2) << "blocked";
    EXPECT_EQ(startWindowState, StartWindowOpen) << "a blocked interface keeps the start window";
    actionsBlocked = false;
    menuOpen = true;
    key(Qt::Key_Return);
    EXPECT_TRUE(keyboardState.enterPressed);
    key(Qt::Key_T);
    EXPECT_EQ(view().drawProjection, 2) << "the object menu is open";
    EXPECT_EQ(startWindowState, StartWindowClosing);
    menuOpen = false;
    key(Qt::Key_T);
    EXPECT_EQ(view().drawProjection, 4);
}

// F1 to F5 select the tool entries of the selected action's set while the view is idle; Shift+L
// presses the brush lock.
TEST_F(GLWidgetKeysTest, FunctionKeysSelectTheToolEntries)
{
    UI& ui = UI::instance();
    ActStruct::instance().setAction(ActionInsert);
    ui.button("Insert")->setChecked(true, false);
    view().interacting = 1;
    key(Qt::Key_F2);
    EXPECT_FALSE(ui.button("PlaceEnds")->isChecked()) << "not while interacting";
    view().interacting = 0;
    key(Qt::Key_F2);
    EXPECT_TRUE(ui.button("PlaceEnds")->isChecked());
    EXPECT_FALSE(ui.button("Insert")->isChecked());
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(ui.button("PlaceCenter")->isChecked());

    uiButton* lock = ui.button("LockSizeWithZoom");
    const bool locked = lock->checked;
    const bool brushLocked = brushSizeLocked;
    key(Qt::Key_L, Qt::ShiftModifier);
    EXPECT_NE(lock->checked, locked);
    runDeferredActions();
    EXPECT_NE(brushSizeLocked, brushLocked) << "the toggle reaches the view's lock";
    lock->setChecked(locked, false);
    brushSizeLocked = brushLocked;
}

TEST_F(GLWidgetKeysTest, TabCyclesTheDrawnControlPointTypeWhileDrawing)
{
    ActStruct::instance().setAction(ActionDraw);
    drawMode = DrawControl;
    view().interacting = 2;
    view().controlPointType = 2;
    key(Qt::Key_Tab);
    EXPECT_TRUE(keyboardState.tabPressed);
    EXPECT_EQ(view().controlPointType, 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(view().controlPointType, 1);
    view().interacting = 0;
}

// Shift+Tab over a gear mirrors its radii about 1; twice gives them back as one history step.
TEST_F(GLWidgetKeysTest, ShiftTabFlipsTheHoveredGearsProfile)
{
    Gear gear(12, 0.5f, 0.7f, 0.9f, 0.2f, 0.0f, mat34(), mat34(), Material());
    view().currentPick.tool = &gear;
    History& history = History::instance();
    history.clearCommands();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(gear.innerRadius, 1.5f);
    EXPECT_FLOAT_EQ(gear.middleRadius, 1.3f);
    EXPECT_FLOAT_EQ(gear.outerRadius, 1.1f);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NEAR(gear.innerRadius, 0.5f, 1e-6f);
    EXPECT_NEAR(gear.outerRadius, 0.9f, 1e-6f);
    EXPECT_EQ(history.count(), 1);
    view().currentPick.tool = nullptr;
    history.clearCommands();
}

// Tab over an SDF tool steps its operation around, passing over Intersect (5); Ctrl+Tab steps its
// blend around its three kinds, recorded.
TEST_F(GLWidgetKeysTest, TabStepsTheHoveredSDFToolsOperationAndCtrlTabItsBlend)
{
    SDFTool tool{SDFPrimitive(), mat34(), mat34(), Material()};
    view().currentPick.tool = &tool;
    const std::pair<uint8_t, uint8_t> steps[] = {{0, 1}, {3, 4}, {4, 6}, {8, 0}};
    for (const auto& [from, to] : steps) {
        tool.primitive.operation = from;
        key(Qt::Key_Tab);
        EXPECT_EQ(tool.primitive.operation, to) << int(from);
    }
    History& history = History::instance();
    history.clearCommands();
    tool.primitive.blend = 1;
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tool.primitive.blend, 2);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tool.primitive.blend, 0);
    EXPECT_EQ(tool.primitive.operation, 0) << "Ctrl leaves the operation";
    ASSERT_GE(history.count(), 1);
    history.moveTo(history.index - 1);
    EXPECT_EQ(tool.primitive.blend, 1);
    view().currentPick.tool = nullptr;
    history.clearCommands();
}

// Ctrl+Tab over a gear makes it the gear new gears mesh with, until it is gone.
TEST_F(GLWidgetKeysTest, CtrlTabChoosesTheMeshingReferenceGear)
{
    {
        Gear gear(12, 0.5f, 0.7f, 0.9f, 0.2f, 0.0f, mat34(), mat34(), Material());
        view().currentPick.tool = &gear;
        key(Qt::Key_Tab);
        EXPECT_EQ(Gear::meshingReference, nullptr);
        key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Gear::meshingReference, &gear);
        view().currentPick.tool = nullptr;
    }
    EXPECT_EQ(Gear::meshingReference, nullptr);
}

// While the Tool box's tool is placed, Tab turns it a quarter about z, or gives an SDF tool its
// next operation.
TEST_F(GLWidgetKeysTest, TabWhilePlacingTurnsTheToolOrStepsItsOperation)
{
    ToolView* box = UI::instance().toolBoxTool->view;
    ASSERT_EQ(box, toolViewOfKind(ToolViewTool));
    Tool* held = box->activeTool;
    Tool plain{Shared<Element>(), mat34(), mat34(), Material()};
    SDFTool sdf{SDFPrimitive(), mat34(), mat34(), Material()};
    ActStruct::instance().setAction(ActionInsert);
    view().interacting = 2;

    box->activeTool = &plain;
    box->camera.orientation = dmat3();
    key(Qt::Key_Tab);
    EXPECT_EQ(box->camera.orientation, quarterTurnZ);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(box->camera.orientation, dmat3()) << "four quarter turns";

    box->activeTool = &sdf;
    key(Qt::Key_Tab);
    EXPECT_EQ(sdf.primitive.operation, 1);
    EXPECT_EQ(box->camera.orientation, dmat3());

    view().interacting = 0;
    box->activeTool = held;
    History::instance().clearCommands();
}

} // namespace
} // namespace tav::test
