/*
 * Sets up the main window around its viewport, links the application's signal bus to the window's
 * slots and takes everything down again on close. Requests arrive as bus signals, and connectBus
 * decides which slot or helper answers each one. A close can't always happen at once: closeEvent
 * then only records the request, and resumeCloseRequest tries again after a drawn frame. An
 * accepted close deletes the viewport and sets glWidget to null, which is why many methods test it
 * first. Two helpers compare the count of logged problems before and after a piece of work and
 * open the log window if it grew.
 */
#include "MainWindow/mainwindow.h"

#include "ActionsBlocked.h"
#include "Assert.h"
#include "Communicate.h"
#include "MainWindow/MainWindowUi.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"
#include "SettingsFile.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

namespace {

// Trace mode shows the window half-transparent over a transparent background, so the user can trace
// what lies behind it.
double traceOpacity(bool on) { return on ? (tav::Rendering::instance().BackgroundColor.w + 1.0) * 0.5 : 1.0; }

// The placement actions that go on with a newly chosen tool, by their toolbar buttons.
const char* placementButton(int32_t action)
{
    switch (action) {
    // Two actions share this button, so the button alone does not tell which one was chosen.
    case 87:
    case 95: return "Insert";
    case 91: return "PlaceCenter";
    case 92: return "PlaceEnds";
    case 93: return "InsertPaint";
    case 94: return "Multiply";
    case 165: return "DistributeOnSurface";
    // Null tells onToolViewChanged that the last action does not carry over to a new tool.
    default: return nullptr;
    }
}

void lockBrushSize()
{
    if (tav::mainView)
        tav::mainView->lockBrushSize();
    // The flag is written directly, without a click, because the view has already been locked
    // above.
    if (uiButton* lock = UI::instance().button("LockSizeWithZoom"))
        lock->checked = true;
}

void markToolViewsChanged()
{
    for (tav::ToolView* toolView : tav::allToolViews)
        toolView->markChanged();
}

void setTurntable(bool v)
{
    if (tav::mainView)
        tav::mainView->turntable = v;
}

// Ends a tool box's pick: the active box has its button unchecked and becomes the current one.
// The code before the pick comes back only while the pick is still selected: a selector that ends
// the pick, or a palette opened from a box, keeps the code it chose.
void endToolBoxPick()
{
    uiToolBox::activeToolBox(true);
    tav::ActStruct& actions = tav::ActStruct::instance();
    if (actions.selected == tav::ActionPick)
        actions.setAction(actions.previous);
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    glWidget = new GLWidget(this);
    title = "VANDRELIS";
    ui = new MainWindowUi;

    // Shift+F10 itself is handled by event(); the shortcut only claims the key combination.
    auto* resetVelocities = new QShortcut(QKeySequence("SHIFT+F10"), this);
    resetVelocities->setContext(Qt::WindowShortcut);
    // Invisible until the viewport has drawn (ShowWindow).
    setWindowOpacity(0.0);

    // Creates the layout that receives the viewport below, and sets a default title that the next
    // line replaces.
    ui->setupUi(this);
    setWindowTitle(title);
    ui->horizontalLayout_2->addWidget(glWidget);
    // Must come before the frame cap is applied, which uses the loaded switch.
    loadSettings();
    // Switching twice leaves the loaded switch in force with the timer started or stopped for it.
    glWidget->setCAP_FPS(!CAP_FPS);
    glWidget->setCAP_FPS(!CAP_FPS);
    UI::instance().updateRecentFiles();
    connectBus();
    // Queued: the close deletes the viewport, which must not happen inside its own frame.
    connect(glWidget, &QOpenGLWidget::frameSwapped, this, &MainWindow::resumeCloseRequest, Qt::QueuedConnection);
}

// The handlers run directly in the emitting thread (all their emitters are on the GUI thread); the
// window as their context drops them with the window. The block handler runs on the GUI thread
// whichever thread emits.
void MainWindow::connectBus()
{
    Communicate& bus = Communicate::instance();
    connect(&bus, &Communicate::ShowWindow, this, &MainWindow::ShowWindow);
    connect(&bus, &Communicate::StartScene, this, &MainWindow::StartScene);
    connect(&bus, &Communicate::LockBrushSize, this, lockBrushSize, Qt::DirectConnection);
    connect(&bus, &Communicate::signalUpdateViews, this, markToolViewsChanged, Qt::DirectConnection);
    // With a BackgroundColor.w of 0 the window gets opacity 0.5, with 0.5 it gets 0.75; switching
    // trace mode off gives 1.0.
    connect(
        &bus, &Communicate::trace_mode, this, [this](bool v) { setWindowOpacity(traceOpacity(v)); },
        Qt::DirectConnection);
    connect(&bus, &Communicate::turntable, this, setTurntable, Qt::DirectConnection);
    connect(&bus, &Communicate::tool_load, this, &MainWindow::tool_load);
    connect(&bus, &Communicate::DoneThread, this, &MainWindow::FinalizeThread);
    connect(&bus, &Communicate::NewScene, this, &MainWindow::NewScene);
    connect(&bus, &Communicate::OpenScene, this, &MainWindow::OpenScene);
    connect(&bus, &Communicate::LoadScene, this, &MainWindow::LoadScene);
    connect(&bus, &Communicate::LoadTool, this, &MainWindow::LoadTool);
    connect(&bus, &Communicate::LoadCustomTools, this, &MainWindow::LoadCustomTools);
    connect(&bus, &Communicate::SaveScene, this, &MainWindow::SaveScene);
    connect(&bus, &Communicate::SaveAsScene, this, &MainWindow::SaveAsScene);
    connect(&bus, &Communicate::SaveTextToFile, this, &MainWindow::SaveTextToFile);
    connect(&bus, &Communicate::CopyTextToClipboard, this, &MainWindow::CopyTextToClipboard);
    connect(&bus, &Communicate::OpenURL, this, &MainWindow::OpenURL);
    connect(&bus, &Communicate::RenderToFile, this, &MainWindow::RenderToFile);
    connect(&bus, &Communicate::AddCustomTools, this, &MainWindow::AddCustomTools);
    connect(&bus, &Communicate::AddAssets, this, &MainWindow::AddAssets);
    connect(&bus, &Communicate::RefreshCustomTools, this, &MainWindow::RefreshCustomTools);
    connect(&bus, &Communicate::RefreshAssets, this, &MainWindow::RefreshAssets);
    connect(&bus, &Communicate::ClearCustomTools, this, &MainWindow::ClearCustomTools);
    connect(&bus, &Communicate::ClearAssets, this, &MainWindow::ClearAssets);
    connect(&bus, &Communicate::CommonDelete, this, &MainWindow::CommonDelete);
    connect(&bus, &Communicate::ShaderLayerLoad, this, &MainWindow::ShaderLayerLoad);
    connect(&bus, &Communicate::ShaderLayerSave, this, &MainWindow::ShaderLayerSave);
    connect(&bus, &Communicate::ShaderLayerDelete, this, &MainWindow::ShaderLayerDelete);
    connect(&bus, &Communicate::ShaderLayerMoveUp, this, &MainWindow::ShaderLayerMoveUp);
    connect(&bus, &Communicate::ShaderLayerMoveDown, this, &MainWindow::ShaderLayerMoveDown);
    connect(&bus, &Communicate::ObjectShaderLoad, this, &MainWindow::ObjectShaderLoad);
    connect(&bus, &Communicate::ObjectShaderSave, this, &MainWindow::ObjectShaderSave);
    connect(&bus, &Communicate::KeyframeDelete, this, &MainWindow::KeyframeDelete);
    connect(&bus, &Communicate::SoundsOpen, this, &MainWindow::SoundsOpen);
    connect(&bus, &Communicate::TexturesOpen, this, &MainWindow::TexturesOpen);
    connect(&bus, &Communicate::IncludesOpen, this, &MainWindow::IncludesOpen);
    // Qt calls slots in the order they were connected. This one must stay ahead of
    // blockAllActions, because it compares the new value with the actionsBlocked of before.
    connect(&bus, &Communicate::BlockAllActions, this, [this](bool v) { showProblemsOfBlockedWork(v); });
    connect(&bus, &Communicate::BlockAllActions, this, blockAllActions);
    // The sender is the tool view, not the bus, so the disconnect in closeEvent leaves this link
    // in place; the slot returns early once there is no active tool.
    connect(tav::toolViewOfKind(tav::ToolViewTool), &tav::ToolView::hasChanged, this, &MainWindow::onToolViewChanged);
    connect(&bus, &Communicate::unpick, this, endToolBoxPick, Qt::DirectConnection);
}

// Remembers the problem count when a block begins and compares it when the block ends: 3 before
// and 5 after opens the log, 3 and 3 leaves it alone.
void MainWindow::showProblemsOfBlockedWork(bool blocking)
{
    // A signal that repeats the current state is dropped. Otherwise a second start during a block
    // would overwrite the first count and hide the problems logged in between.
    if (!glWidget || blocking == actionsBlocked)
        return;
    if (blocking)
        problemsBeforeBlock = glWidget->loggedProblems();
    else if (glWidget->loggedProblems() > problemsBeforeBlock)
        glWidget->openLogWindow();
}

// Covers only what is logged before fileStep returns; work that the step leaves running in the
// background is not counted. The step runs even without a viewport, and glWidget is tested again
// afterwards because a close during the step would set it to null.
void MainWindow::runShowingProblems(const std::function<void()>& fileStep)
{
    const int before = glWidget ? glWidget->loggedProblems() : 0;
    fileStep();
    if (glWidget && glWidget->loggedProblems() > before)
        glWidget->openLogWindow();
}

void MainWindow::ShowWindow()
{
    // Ends the invisible state set in the constructor. With the window as its context, the timer
    // is dropped if the window is destroyed within the 200 ms.
    QTimer::singleShot(200, this, [this] { setWindowOpacity(1.0); });
}

// Lets the user go on placing with a newly chosen tool. If the last action was 91, the
// "PlaceCenter" button is checked and action 91 is set again; an action without a placement button
// changes nothing.
void MainWindow::onToolViewChanged()
{
    const tav::ToolView* toolBox = tav::toolViewOfKind(tav::ToolViewTool);
    if (!toolBox || !toolBox->activeTool)
        return;
    tav::ActStruct& actions = tav::ActStruct::instance();
    // Copied first, so that setAction below gets this value even if checking the button changes
    // lastTool.
    const int32_t placement = actions.lastTool;
    const char* id = placementButton(placement);
    uiButton* button = id ? UI::instance().button(id) : nullptr;
    if (!button)
        return;
    button->setChecked(true, true);
    actions.setAction(placement);
}

bool MainWindow::event(QEvent* e)
{
    // Qt sends this event before it looks for a matching shortcut. It is not accepted here and
    // still goes on to the base class. The modifier test asks only for Shift, so Ctrl+Shift+F10
    // resets the velocities too.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier))
            if (uiButton* reset = UI::instance().button("ResetVelocities"))
                reset->click();
    } else if (e->type() == QEvent::ToolTip || e->type() == QEvent::ToolTipChange) {
        // Returning true ends the handling here, so QMainWindow never shows a Qt tooltip of its
        // own.
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QMainWindow::event(e);
}

// Closing deletes the viewport and the tools, so it waits for blocked work, for an interaction in
// the main view and for open popups.
bool MainWindow::closeMustWait() const
{
    const tav::GLView* view = glWidget ? glWidget->mainViewOfWidget() : nullptr;
    return actionsBlocked || (view && view->interacting) || tav::openPopupCount() > 0;
}

// Runs after each swapped frame, as a queued call. Such a call can still arrive after the viewport
// is gone, hence the test of glWidget.
void MainWindow::resumeCloseRequest()
{
    if (closePending && glWidget && !closeMustWait())
        close();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (closeMustWait()) {
        // Asks the popups and the start window to close, then refuses this event. The request
        // stays pending until a later frame finds nothing left to wait for.
        tav::closePopupRequest = true;
        tav::startWindowState = tav::StartWindowClosing;
        closePending = true;
        e->ignore();
        return;
    }
    // Cleared before the question, so that after a "No" the next frame does not start the close
    // again.
    closePending = false;
    // An empty scene closes without a question. Any answer but Yes, including dismissing the box,
    // keeps the window open.
    if (!tav::Rendering::instance().isSceneEmpty()
        && QMessageBox::question(this, "VANDRELIS", "Unsaved information will be lost!\n\nExit?",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
            != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    // Comes before the history is cleared, so that whatever the finished action records there is
    // cleared with the rest.
    if (glWidget)
        glWidget->mainViewOfWidget()->finishPendingAction();
    saveSettings();
    tav::History& history = tav::History::instance();
    history.notify = false;
    history.clear();
    // Cuts all receivers off the bus, so signals emitted during the teardown below no longer reach
    // the window's slots.
    Communicate::instance().disconnect();
    tav::ToolsPanel::instance().clearCustomTools();
    for (tav::ToolView* toolView : tav::allToolViews) {
        // The view's pointer and that of the toolbox slot of the same kind are both reset, so
        // neither is left pointing to a deleted tool.
        delete toolView->activeTool;
        toolView->activeTool = nullptr;
        if (tav::ToolBoxSlot* slot = tav::toolBoxSlot(toolView->kind))
            slot->tool = nullptr;
    }
    // Deleted here instead of being left to its Qt parent, because the counts below are checked
    // while the window still exists.
    delete glWidget;
    glWidget = nullptr;
    // By now the history, the custom tools, the active tools and the viewport have been released.
    // A count above zero means that something still holds an object, so new owners of tools,
    // elements or shaders must let go of them before this point.
    TAV_ASSERT(tav::Tool::COUNT == 0);
    TAV_ASSERT(tav::Element::COUNT == 0);
    TAV_ASSERT(tav::Shader::COUNT == 0);
    e->accept();
}

// Frees only the struct of pointers; the widgets it names belong to the window's Qt object tree.
MainWindow::~MainWindow() { delete ui; }
