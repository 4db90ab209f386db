/*
 * Drives a real main window through its load and save dialogs and puts the program's global state
 * back between tests. A timer polls for the modal dialog on top and hands it to the front of a
 * queue of answers, so a test queues its answers before it triggers the action that opens the
 * dialogs. Loads are then waited for by running the event loop until the global block lifts. The
 * live scene, the history and the pending load data are shared by the whole process, so the
 * teardown resets them and checks that no load left anything behind.
 */
#include "MainWindow/SceneLoadFixtures.h"

#include "DataFolder.h"
#include "Memory/Shared.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace tav::test {

ModalAnswers::ModalAnswers()
{
    timer.setInterval(20);
    // A modal dialog holds up the test's own code in a nested event loop, but timers still fire
    // there, so the answer comes from this tick.
    connect(&timer, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (answers.empty()) {
            // A dialog nobody expected would wait for ever.
            ADD_FAILURE() << "an unexpected dialog: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        // An answer that returns false stays at the front and is tried again at the next tick, 20
        // ms later; the answers behind it wait, so the order is kept.
        if (answers.front()(modal))
            answers.pop_front();
    });
    timer.start();
}

ModalAnswers::~ModalAnswers() { EXPECT_TRUE(answers.empty()) << answers.size() << " dialogs did not open"; }

ModalAnswers::Answer ModalAnswers::file(const QString& path, QString* startFolder)
{
    return [path, startFolder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        // Written when the dialog opens, not when the answer is made: the caller's string must
        // live until then.
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return true;
        }
        dialog->selectFile(path);
        // QFileDialog makes accept() protected while QDialog has it public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
}

ModalAnswers::Answer ModalAnswers::replaceOrAppend(bool saveFirst, const QString& button)
{
    return [saveFirst, button](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        // File dialogs and message boxes are QDialogs too, so the first cast alone would let them
        // through.
        if (!dialog || qobject_cast<QFileDialog*>(modal) || qobject_cast<QMessageBox*>(modal))
            return false;
        dialog->findChild<QCheckBox*>()->setChecked(saveFirst);
        for (QPushButton* push : dialog->findChildren<QPushButton*>())
            if (push->text() == button) {
                // A user's click: the press alone must leave the question open, or the release
                // would fall through to the view under it.
                QTest::mousePress(push, Qt::LeftButton);
                EXPECT_TRUE(dialog->isVisible()) << "the question closed at the press";
                QTest::mouseRelease(push, Qt::LeftButton);
            }
        return true;
    };
}

ModalAnswers::Answer ModalAnswers::message(int standardButton, QString* text)
{
    return [standardButton, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        // The box must hold this standard button, as button() gives null for one it lacks.
        box->button(QMessageBox::StandardButton(standardButton))->click();
        return true;
    };
}

void waitUntilUnblocked()
{
    processEventsUntil([] { return !actionsBlocked; });
    QCoreApplication::processEvents();
}

Unblocks::Unblocks() : spy(&Communicate::instance(), &Communicate::BlockAllActions) {}

int Unblocks::count() const
{
    int unblocks = 0;
    // Emissions of true, false, true, false count as 2: only those with false add one.
    for (const QList<QVariant>& arguments : spy)
        unblocks += !arguments.at(0).toBool();
    return unblocks;
}

void SceneLoadTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    settingsFilePath = path("vandrelis.xml");
    window.resize(windowSize);
    window.show();
    waitForFrames(viewport(), 3);
    ASSERT_GE(viewport()->paintedFrames(), 3);
}

void SceneLoadTest::clearLiveScene()
{
    Scene::instance().clearScene(false);
    GLView* view = viewport()->mainViewOfWidget();
    view->clearPick();
    view->currentPick.reset();
}

void SceneLoadTest::TearDown()
{
    // A load still under way must finish first, or it could work on the scene being cleared below.
    waitUntilUnblocked();
    History& history = History::instance();
    history.enabled = true;
    history.recording = true;
    history.clearCommands();
    clearLiveScene();
    ToolsPanel::instance().clearCustomTools();
    for (ToolView* view : allToolViews) {
        // The toolbox slot is emptied along with the view's pointer, so that neither keeps the
        // address of a deleted tool.
        delete view->activeTool;
        view->activeTool = nullptr;
        if (ToolBoxSlot* slot = toolBoxSlot(view->kind))
            slot->tool = nullptr;
    }
    gSceneFilePath.clear();
    settingsFilePath.clear();
    EXPECT_TRUE(toolBoxEntries.empty());
    EXPECT_EQ(PendingPayloads::instance().stream(PayloadKind::ViewCamera), nullptr);
}

Tool* SceneLoadTest::addCube()
{
    Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
    Scene::instance().root->addChild(cube);
    return cube;
}

std::string SceneLoadTest::saveLiveScene(const std::string& name)
{
    const std::string file = path(name);
    viewport()->makeCurrent();
    EXPECT_TRUE(Scene::instance().saveScene(file));
    return file;
}

size_t SceneLoadTest::toolsInFile(const std::string& file)
{
    // Declared before the scene, so it is destroyed after it: the history stays paused while the
    // scratch scene is filled and while it is torn down.
    const RecordingPause pause;
    std::unique_ptr<Scene> scene = newScene();
    const LoadResult result = loadScene(*scene, file);
    // Loading fills these process-wide stores even for a scratch scene; left full, they would fail
    // the checks in TearDown.
    toolBoxEntries.clear();
    PendingPayloads::instance().closeChunkStreams();
    // A truncated file still counts the tools read from it; 0 means either a failed load or a
    // scene without tools.
    return result == LoadResult::Failed ? 0 : scene->root->children.size();
}

} // namespace tav::test
