// The main window's handlers of the signal bus, its event filter and its close: refused while
// work is running, asking before objects are lost, and leaving no tool, element or shader behind.

#include "MainWindow/mainwindow.h"
#include "ActionsBlocked.h"
#include "Communicate.h"
#include "GamepadMonitor.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include "Scene/SceneFixtures.h"
#include "Support/FrameWait.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

// Answers the next question box with `answer` and notes that one was asked.
class QuestionAnswerer : public QObject {
public:
    // The timer is what lets a test answer a modal box: close() blocks in the box's own event
    // loop, which still delivers timeouts, so every 20 ms the lambda looks for an active message
    // box. The answerer must therefore exist before the call that asks.
    explicit QuestionAnswerer(QMessageBox::StandardButton answer) : answer(answer)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                // The box must offer `answer` as a standard button, since button() returns null
                // for one it lacks. The click ends the box's event loop, and the blocked caller
                // goes on.
                box->button(this->answer)->click();
            }
        });
        timer.start();
    }

    QMessageBox::StandardButton answer;
    // Stays empty as long as no box was found, so it also tells whether a question was asked at
    // all.
    QString text;
    QTimer timer;
};

int resetVelocityClicks = 0;
void countResetVelocities() { ++resetVelocityClicks; }

TEST(MainWindowTest, AClosingIsRefusedWhileWorkRunsAndClosesPopupsInstead)
{
    MainWindow window;
    ImGuiContext* gui = ImGui::CreateContext();
    // NewFrame() needs a display size and a built font atlas; asking for the texture data below
    // builds it. Without an ini name ImGui neither reads nor writes a settings file.
    ImGui::GetIO().DisplaySize = ImVec2(100, 100);
    ImGui::GetIO().IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    enum Refusal { Blocked, Interacting, Popup };
    for (Refusal refusal : {Blocked, Interacting, Popup}) {
        SCOPED_TRACE(refusal);
        // Both globals start each pass at the opposite of what is expected below, so one pass
        // can't succeed on what the pass before it left.
        closePopupRequest = false;
        startWindowState = StartWindowOpen;
        if (refusal == Blocked)
            blockAllActions(true, "Loading");
        if (refusal == Interacting)
            window.viewport()->mainViewOfWidget()->interacting = 2;
        if (refusal == Popup) {
            // A popup can only be opened inside a frame. It stays open in this context, which is
            // why this case comes last in the loop.
            ImGui::NewFrame();
            ImGui::OpenPopup("Menu");
            ImGui::EndFrame();
        }
        EXPECT_FALSE(window.close());
        EXPECT_NE(window.viewport(), nullptr);
        EXPECT_TRUE(closePopupRequest);
        EXPECT_EQ(startWindowState, StartWindowClosing);
        // Lifts this pass's reason for refusing, so that the next pass is refused by its own
        // reason alone.
        blockAllActions(false, "");
        window.viewport()->mainViewOfWidget()->interacting = 0;
    }
    ImGui::DestroyContext(gui);
    closePopupRequest = false;
}

TEST(MainWindowTest, ClosingAsksBeforeObjectsAreLostAndLeavesNothingBehind)
{
    {
        MainWindow window;
        window.showMaximized();
        waitForFrames(window.viewport(), 3);
        History::instance().recording = false;
        Scene::instance().root->addChild(newTool());
        History::instance().recording = true;
        // A tool held by a tool box goes with the window too.
        toolViewOfKind(ToolViewItem)->activeTool = newTool();
        // So do the shared primitive meshes and the rounded box's program, made on first use.
        window.viewport()->makeCurrent();
        ASSERT_NE(BoxRounded::instance().enableShader(), nullptr);
        {
            // This scope ends before the second answerer is made: both timers running together
            // could press No in the box that is meant to get Yes.
            QuestionAnswerer no(QMessageBox::No);
            EXPECT_FALSE(window.close());
            EXPECT_EQ(no.text, "Unsaved information will be lost!\n\nExit?");
        }
        ASSERT_NE(window.viewport(), nullptr) << "No keeps the program running";
        EXPECT_EQ(Scene::instance().root->children.size(), 1u);
        waitForFrames(window.viewport(), 2);

        QuestionAnswerer yes(QMessageBox::Yes);
        EXPECT_TRUE(window.close());
        EXPECT_EQ(window.viewport(), nullptr);
        EXPECT_EQ(toolViewOfKind(ToolViewItem)->activeTool, nullptr);
    }
    // Counted outside the block, after the window's destructor has run as well as its close. The
    // counts are static, so an object left by an earlier test in the same process would show up
    // here too.
    EXPECT_EQ(Tool::COUNT, 0);
    EXPECT_EQ(Element::COUNT, 0);
    EXPECT_EQ(Shader::COUNT, 0);
}

TEST(MainWindowTest, AnEmptySceneClosesWithoutAQuestion)
{
    MainWindow window;
    window.showMaximized();
    waitForFrames(window.viewport(), 3);
    // Should a question appear after all, No makes close() return false and the test fails instead
    // of hanging in the box.
    QuestionAnswerer answerer(QMessageBox::No);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(answerer.text.isEmpty());
    EXPECT_EQ(Tool::COUNT, 0);
    EXPECT_EQ(Shader::COUNT, 0);
}

TEST(MainWindowTest, TheBusHandlersReachTheViewTheToolBoxesAndTheActions)
{
    MainWindow window;
    Communicate& bus = Communicate::instance();
    GLView* view = window.viewport()->mainViewOfWidget();

    emit bus.turntable(true);
    EXPECT_TRUE(view->turntable);
    emit bus.turntable(false);
    EXPECT_FALSE(view->turntable);

    // The lock flag and the button start out unlocked together, so the signal has to change both.
    brushSizeLocked = false;
    UI::instance().button("LockSizeWithZoom")->checked = false;
    emit bus.LockBrushSize();
    EXPECT_TRUE(brushSizeLocked);
    EXPECT_TRUE(UI::instance().button("LockSizeWithZoom")->checked);
    brushSizeLocked = false;

    ToolView* item = toolViewOfKind(ToolViewItem);
    const uint8_t renders = item->pendingRenders;
    item->changed = false;
    emit bus.signalUpdateViews();
    // The cast makes the expected value wrap as the 8-bit counter does: from 255, renders + 1 is
    // the int 256, which becomes 0.
    EXPECT_EQ(item->pendingRenders, uint8_t(renders + 1));
    EXPECT_TRUE(item->changed);

    // Picking into the Axis box: the unpick ends it and brings the previous action back.
    ActStruct& actions = ActStruct::instance();
    // The order matters: 24 has to be the action before 100 for the unpick to bring it back.
    actions.setAction(24);
    actions.setAction(100);
    uiToolBox* axis = UI::instance().toolBoxAxis;
    axis->buttons[2]->setChecked(true, false);
    // Cleared first, so that finding the Axis view here afterwards proves the handler set it.
    currentToolView = nullptr;
    emit bus.unpick();
    EXPECT_FALSE(axis->buttons[2]->checked);
    EXPECT_EQ(currentToolView, axis->view);
    EXPECT_EQ(actions.selected, 24);
}

TEST(MainWindowTest, AWorkersEmissionsReachTheGuiThreadInOrder)
{
    MainWindow window;
    QThread* worker = QThread::create([] {
        Communicate& bus = Communicate::instance();
        emit bus.LogInfo("first", 0);
        emit bus.BlockAllActions(true, "Loading");
        emit bus.LogInfo("second", 1);
    });
    worker->start();
    // Waiting blocks this thread without running its event loop, so the worker's emissions stay
    // queued until processEvents() below delivers them.
    worker->wait();
    delete worker;
    EXPECT_FALSE(actionsBlocked) << "nothing runs on the worker";
    QCoreApplication::processEvents();
    // The log puts the newest line first: "second", sent with level 1, stands as [w] above
    // "first", sent with level 0.
    EXPECT_TRUE(window.viewport()->log().startsWith("[w] second\n i  first\n"));
    EXPECT_TRUE(actionsBlocked);
    EXPECT_EQ(blockTitle, "Loading");
    blockAllActions(false, "");
}

TEST(MainWindowTest, ShiftF10ResetsTheVelocitiesAndToolTipsNeverShow)
{
    MainWindow window;
    UI::instance().button("ResetVelocities")->callback = countResetVelocities;
    resetVelocityClicks = 0;
    QKeyEvent shiftF10(QEvent::ShortcutOverride, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(&window, &shiftF10);
    // F10 without Shift goes through the same path and must not count, so the total stays at 1.
    QKeyEvent f10(QEvent::ShortcutOverride, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(&window, &f10);
    EXPECT_EQ(resetVelocityClicks, 1);
    UI::instance().button("ResetVelocities")->callback = nullptr;

    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_TRUE(QApplication::sendEvent(&window, &tip));
    // A new event starts out accepted, so false means it was expressly ignored on its way,
    // although sendEvent() reported it as handled.
    EXPECT_FALSE(tip.isAccepted());
}

TEST(MainWindowTest, ANewToolGoesOnWithThePlacementInProgress)
{
    MainWindow window;
    ToolView* toolBox = toolViewOfKind(ToolViewTool);
    ActStruct& actions = ActStruct::instance();
    // Leaves 95 as the action before 24. The first emission, with no tool in the box, must keep
    // 24; the second, with one, must go back to 95.
    actions.setAction(95);
    actions.setAction(24);
    UI::instance().button("PlaceEnds")->setChecked(true, false);
    emit toolBox->hasChanged(0);
    EXPECT_FALSE(UI::instance().button("Insert")->checked) << "an empty Tool box changes nothing";
    EXPECT_EQ(actions.selected, 24);

    Tool* tool = newTool();
    toolBox->activeTool = tool;
    emit toolBox->hasChanged(0);
    EXPECT_TRUE(UI::instance().button("Insert")->checked);
    EXPECT_EQ(actions.selected, 95);
    // Emptied before the delete, so the box isn't left pointing at a tool that the test itself
    // frees.
    toolBox->activeTool = nullptr;
    delete tool;
}

TEST(MainWindowTest, WithoutAGamepadTheMonitorStaysIdle)
{
    // The spy comes before the monitor so that it also catches what the constructor might log.
    QSignalSpy logs(&Communicate::instance(), &Communicate::LogInfo);
    GamepadMonitor monitor(nullptr);
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_EQ(gamepadInput.leftX, 0.0f);
    EXPECT_EQ(gamepadInput.currentButtons, 0);
}

} // namespace
} // namespace tav::test
